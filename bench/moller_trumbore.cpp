// Moller-Trumbore as published: the determinant from the edge vectors and the segment, one
// reciprocal, then the barycentric rejections before the distance. Plain scalar floats, built
// with the kernel's flags in a file of its own, so that neither test is inlined into the loops.
#include "bench/moller_trumbore.h"

namespace {

constexpr float kEpsilon = 1.0e-6f;

Vec3f Sub(const Vec3f& p, const Vec3f& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }

Vec3f Cross(const Vec3f& u, const Vec3f& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

float Dot(const Vec3f& u, const Vec3f& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }

}  // namespace

bool MollerTrumboreSegment(const Vec3f& start, const Vec3f& segment, const Vec3f& a, const Vec3f& b,
                           const Vec3f& c, float tMax, float* t) {
  const Vec3f e1 = Sub(b, a);
  const Vec3f e2 = Sub(c, a);
  const Vec3f p = Cross(segment, e2);
  const float det = Dot(e1, p);
  if (det > -kEpsilon && det < kEpsilon) return false;
  const float inverseDet = 1.0f / det;

  const Vec3f s = Sub(start, a);
  const float u = Dot(s, p) * inverseDet;
  if (u < 0.0f || u > 1.0f) return false;

  const Vec3f q = Cross(s, e1);
  const float v = Dot(segment, q) * inverseDet;
  if (v < 0.0f || u + v > 1.0f) return false;

  const float along = Dot(e2, q) * inverseDet;
  if (along < 0.0f || along > tMax) return false;
  *t = along;
  return true;
}
