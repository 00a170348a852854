// The per-triangle segment test. Every named value is a 32-bit float between steps, so the
// 32-bit DLL (SSE math) and the native build give the same bits.
#include "picking/ray_triangle.h"

#include <cmath>

namespace {

Vec3f Sub(const Vec3f& p, const Vec3f& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }

Vec3f Cross(const Vec3f& u, const Vec3f& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

float Dot(const Vec3f& u, const Vec3f& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }

// v of an edge p -> q: the signed distance of h from the edge's line, positive on the
// triangle's side, times the edge's length.
float SpatialEdgeValue(const Vec3f& p, const Vec3f& q, const Vec3f& normal, const Vec3f& h) {
  const Vec3f inward = Cross(normal, Sub(q, p));
  return Dot(inward, Sub(h, p));
}

float Max(float u, float v) { return u > v ? u : v; }

bool EdgeAdmitsHorizontal(const Vec3f& p, const Vec3f& q, float side, const Vec3f& h) {
  const float px = q.x - p.x;
  const float pz = q.z - p.z;
  const float v = side * (px * (h.z - p.z) - pz * (h.x - p.x));
  return !(v > HitEpsilon);
}

bool IsShortEdge(float edge2, float longest2) { return edge2 * kShortEdgeRatioSquared < longest2; }

}  // namespace

// The division runs only for a short edge, whose longest2 is then positive.
float SpatialEdgeTolerance(float edge2, float longest2) {
  if (!IsShortEdge(edge2, longest2)) return HitEpsilon;
  const float capped = kShortEdgeBand * std::sqrt(edge2 / longest2);
  return capped < HitEpsilon ? capped : HitEpsilon;
}

// Both inside tests judge all three edges before combining the verdicts, which gives the same
// result as stopping at the first edge that rejects: an edge's few multiplications cost less
// than a branch on its verdict, which crossings near a triangle often mispredict.
bool SpatialEdgeTest(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& normal,
                     const Vec3f& h) {
  const float ab = SpatialEdgeValue(a, b, normal, h);
  const float bc = SpatialEdgeValue(b, c, normal, h);
  const float ca = SpatialEdgeValue(c, a, normal, h);
  // No tolerance is wider than HitEpsilon (a NaN v never rejects), so the edges' lengths are
  // needed only for a crossing that no edge rejects by it.
  if ((ab < -HitEpsilon) | (bc < -HitEpsilon) | (ca < -HitEpsilon)) return false;
  const float ab2 = Dot(Sub(b, a), Sub(b, a));
  const float bc2 = Dot(Sub(c, b), Sub(c, b));
  const float ca2 = Dot(Sub(a, c), Sub(a, c));
  const float longest2 = Max(Max(ab2, bc2), ca2);
  const bool abShort = IsShortEdge(ab2, longest2);
  const bool bcShort = IsShortEdge(bc2, longest2);
  const bool caShort = IsShortEdge(ca2, longest2);
  if (!(abShort | bcShort | caShort)) return true;
  // A sliver: its short edge by its capped band, and the crossing within the extent of its
  // longest edge, the first of ab, bc and ca of squared length longest2.
  const bool beyondShortEdge = (abShort && ab < -SpatialEdgeTolerance(ab2, longest2)) ||
                               (bcShort && bc < -SpatialEdgeTolerance(bc2, longest2)) ||
                               (caShort && ca < -SpatialEdgeTolerance(ca2, longest2));
  const Vec3f& p = ab2 == longest2 ? a : bc2 == longest2 ? b : c;
  const Vec3f& q = ab2 == longest2 ? b : bc2 == longest2 ? c : a;
  const float along = Dot(Sub(h, p), Sub(q, p));
  const bool pastEnds = (along < -kShortEdgeBand) | (along > longest2 + kShortEdgeBand);
  return !(beyondShortEdge | pastEnds);
}

bool HorizontalEdgeTest(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& h) {
  const Vec3f e1 = Sub(b, a);
  const Vec3f e2 = Sub(c, a);
  // The y component of the face normal: which way the projected triangle winds.
  const float k = e1.z * e2.x - e1.x * e2.z;
  float magnitude = std::fabs(k);
  if (magnitude == 0.0f) magnitude = 1.0f;
  const float side = k / magnitude;
  const bool ab = EdgeAdmitsHorizontal(a, b, side, h);
  const bool bc = EdgeAdmitsHorizontal(b, c, side, h);
  const bool ca = EdgeAdmitsHorizontal(c, a, side, h);
  return ab & bc & ca;
}

bool RayTriangleTest(const Vec3f& start, const Vec3f& segment, const Vec3f& a, const Vec3f& b,
                     const Vec3f& c, InsideTest form, float best, TriangleHit* hit) {
  const Vec3f e1 = Sub(b, a);
  const Vec3f e2 = Sub(c, a);
  const Vec3f n = Cross(e1, e2);

  float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length == 0.0f) length = 1.0f;  // a triangle without area keeps the zero normal
  const Vec3f normal = {n.x / length, n.y / length, n.z / length};
  const float planeD = -(normal.x * a.x + normal.y * a.y + normal.z * a.z);

  const float den = Dot(normal, segment);
  if (std::fabs(den) < HitEpsilon) return false;  // parallel, flat triangle or no segment

  const float t = Dot(Sub(a, start), normal) / den;
  if (t < 0.0f || t > 1.0f) return false;

  float q = (t * segment.x) * (t * segment.x);
  q = q + (t * segment.y) * (t * segment.y);
  q = q + (t * segment.z) * (t * segment.z);
  if (!(q > 0.0f)) return false;  // the start point itself, or not a number
  if (q > best) return false;

  const Vec3f h = {start.x + t * segment.x, start.y + t * segment.y, start.z + t * segment.z};
  const bool inside = form == InsideTest::SpatialEdgeTest ? SpatialEdgeTest(a, b, c, normal, h)
                                                          : HorizontalEdgeTest(a, b, c, h);
  if (!inside) return false;

  hit->q = q;
  hit->normal = normal;
  hit->planeD = planeD;
  return true;
}

NearestHit BeginNearestHit(const Vec3f& segment) {
  NearestHit search = {};
  search.best = segment.x * segment.x + segment.y * segment.y + segment.z * segment.z + 1.0f;
  return search;
}

void KeepHit(NearestHit* search, int index, const TriangleHit& hit) {
  search->best = hit.q;
  search->nearest = hit.q;
  search->polyNumber = index + 1;
  search->normal = hit.normal;
  search->planeD = hit.planeD;
}

bool OfferTriangle(NearestHit* search, int index, const Vec3f& start, const Vec3f& segment,
                   const Vec3f& a, const Vec3f& b, const Vec3f& c, InsideTest form) {
  TriangleHit hit;
  if (!RayTriangleTest(start, segment, a, b, c, form, search->best, &hit)) return false;
  KeepHit(search, index, hit);
  return true;
}

float NearestHitDistance(const NearestHit& search) { return std::sqrt(search.nearest); }
