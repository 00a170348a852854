// Mirelo 1.0.0's kernels with SpatialEdgeTest, unchanged but for their names and for the 4-wide
// form running today's batches of eight as two halves: every edge rejects at v < -HitEpsilon, and
// the 4-wide form divides in every lane.
#include "bench/release_1_0_kernels.h"

#include <emmintrin.h>

#include <cmath>

namespace release_1_0 {
namespace {

Vec3f Sub(const Vec3f& p, const Vec3f& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }

Vec3f Cross(const Vec3f& u, const Vec3f& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

float Dot(const Vec3f& u, const Vec3f& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }

// The normal crossed with the edge points into the triangle, so a negative value means that h lies
// outside this edge; down to -HitEpsilon it is still admitted. The negated comparison also admits
// NaN, as EdgeRejects does by not rejecting it.
bool EdgeAdmits(const Vec3f& p, const Vec3f& q, const Vec3f& normal, const Vec3f& h) {
  return !(Dot(Cross(normal, Sub(q, p)), Sub(h, p)) < -HitEpsilon);
}

struct Lanes3 {
  __m128 x, y, z;
};

// Unaligned loads, so the arrays may start at any address and an offset of first needs no care.
Lanes3 Load(const float* x, const float* y, const float* z) {
  return {_mm_loadu_ps(x), _mm_loadu_ps(y), _mm_loadu_ps(z)};
}

Lanes3 Broadcast(const Vec3f& p) { return {_mm_set1_ps(p.x), _mm_set1_ps(p.y), _mm_set1_ps(p.z)}; }

Lanes3 Sub(const Lanes3& p, const Lanes3& q) {
  return {_mm_sub_ps(p.x, q.x), _mm_sub_ps(p.y, q.y), _mm_sub_ps(p.z, q.z)};
}

__m128 MulSub(__m128 a, __m128 b, __m128 c, __m128 d) {
  return _mm_sub_ps(_mm_mul_ps(a, b), _mm_mul_ps(c, d));
}

Lanes3 Cross(const Lanes3& u, const Lanes3& v) {
  return {MulSub(u.y, v.z, u.z, v.y), MulSub(u.z, v.x, u.x, v.z), MulSub(u.x, v.y, u.y, v.x)};
}

// Adds x and y first and then z, the order of the scalar Dot, because another order could round
// differently.
__m128 Dot(const Lanes3& u, const Lanes3& v) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(u.x, v.x), _mm_mul_ps(u.y, v.y)), _mm_mul_ps(u.z, v.z));
}

// -0.0f has the sign bit alone set, so this clears the sign of each lane, and Negate flips it.
__m128 Abs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
__m128 Negate(__m128 v) { return _mm_xor_ps(_mm_set1_ps(-0.0f), v); }

// The lanes' form of the scalar test's length == 0 rule: (4, 0, 2, 0) becomes (4, 1, 2, 1), which
// keeps the division by length defined.
__m128 OneWhereZero(__m128 v) {
  const __m128 zero = _mm_cmpeq_ps(v, _mm_setzero_ps());
  return _mm_or_ps(_mm_and_ps(zero, _mm_set1_ps(1.0f)), _mm_andnot_ps(zero, v));
}

__attribute__((always_inline)) inline __m128 EdgeRejects(const Lanes3& p, const Lanes3& q,
                                                         const Lanes3& normal, const Lanes3& h) {
  const __m128 v = Dot(Cross(normal, Sub(q, p)), Sub(h, p));
  return _mm_cmplt_ps(v, _mm_set1_ps(-HitEpsilon));
}

}  // namespace

bool RayTriangleTest(const Vec3f& start, const Vec3f& segment, const Vec3f& a, const Vec3f& b,
                     const Vec3f& c, float best, TriangleHit* hit) {
  const Vec3f n = Cross(Sub(b, a), Sub(c, a));
  float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // A triangle without area has a zero cross product. Dividing by 1 leaves its normal at zero, den
  // becomes 0, and the parallel test below rejects it without a division by zero.
  if (length == 0.0f) length = 1.0f;
  const Vec3f normal = {n.x / length, n.y / length, n.z / length};
  const float planeD = -(normal.x * a.x + normal.y * a.y + normal.z * a.z);
  const float den = Dot(normal, segment);
  if (std::fabs(den) < HitEpsilon) return false;
  const float t = Dot(Sub(a, start), normal) / den;
  if (t < 0.0f || t > 1.0f) return false;
  // The squared distance from the start to the hit: half way along (0, -10, 0) it is 25. The limit
  // best is compared with it, so best must be squared as well.
  float q = (t * segment.x) * (t * segment.x);
  q = q + (t * segment.y) * (t * segment.y);
  q = q + (t * segment.z) * (t * segment.z);
  // A hit at the start itself has q = 0 and does not count; written this way round, the test
  // rejects NaN too.
  if (!(q > 0.0f)) return false;
  // A triangle exactly as far away as best still passes, so the caller decides between equals.
  if (q > best) return false;
  const Vec3f h = {start.x + t * segment.x, start.y + t * segment.y, start.z + t * segment.z};
  // The single & evaluates all three edges without branching between them. The hit is written only
  // after they pass, so on a miss the caller's value is untouched.
  const bool inside =
      EdgeAdmits(a, b, normal, h) & EdgeAdmits(b, c, normal, h) & EdgeAdmits(c, a, normal, h);
  if (!inside) return false;
  *hit = {q, normal, planeD};
  return true;
}

namespace {

// Tests the triangles first to first + 3 of the batch and returns one bit for each, bit 0 for
// triangle first. Every lane goes through the scalar test's steps, with masks in place of its
// early returns.
unsigned FourLanes(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch, int first,
                   float best, BatchHits* hits) {
  const Lanes3 a = Load(batch.ax + first, batch.ay + first, batch.az + first);
  const Lanes3 e1 = Sub(Load(batch.bx + first, batch.by + first, batch.bz + first), a);
  const Lanes3 e2 = Sub(Load(batch.cx + first, batch.cy + first, batch.cz + first), a);
  const Lanes3 n = Cross(e1, e2);
  const __m128 length = OneWhereZero(_mm_sqrt_ps(Dot(n, n)));
  const Lanes3 normal = {_mm_div_ps(n.x, length), _mm_div_ps(n.y, length), _mm_div_ps(n.z, length)};
  const Lanes3 s = Broadcast(start);
  const Lanes3 d = Broadcast(segment);
  const __m128 den = Dot(normal, d);
  const __m128 parallel = _mm_cmplt_ps(Abs(den), _mm_set1_ps(HitEpsilon));
  // A lane with den = 0 yields infinity or NaN here; that does no harm, since its bit in parallel
  // removes it from the candidates.
  const __m128 t = _mm_div_ps(Dot(Sub(a, s), normal), den);
  const __m128 outOfRange =
      _mm_or_ps(_mm_cmplt_ps(t, _mm_setzero_ps()), _mm_cmpgt_ps(t, _mm_set1_ps(1.0f)));
  const Lanes3 step = {_mm_mul_ps(t, d.x), _mm_mul_ps(t, d.y), _mm_mul_ps(t, d.z)};
  __m128 q = _mm_mul_ps(step.x, step.x);
  q = _mm_add_ps(q, _mm_mul_ps(step.y, step.y));
  q = _mm_add_ps(q, _mm_mul_ps(step.z, step.z));
  const __m128 beyondStart = _mm_cmpgt_ps(q, _mm_setzero_ps());
  const __m128 farther = _mm_cmpgt_ps(q, _mm_set1_ps(best));
  const __m128 rejected = _mm_or_ps(_mm_or_ps(parallel, outOfRange), farther);
  // Keeps the lanes that are beyond the start and not rejected; the intrinsic inverts its first
  // operand, so the order of the two matters.
  const __m128 candidates = _mm_andnot_ps(rejected, beyondStart);
  // When no lane is left the edge tests are skipped and these four entries of hits keep their
  // former contents.
  if (_mm_movemask_ps(candidates) == 0) return 0;
  // All four lanes are stored, including those that missed or fail an edge test below, so only the
  // entries whose bit is set in the result mean anything.
  _mm_storeu_ps(hits->q + first, q);
  _mm_storeu_ps(hits->normalX + first, normal.x);
  _mm_storeu_ps(hits->normalY + first, normal.y);
  _mm_storeu_ps(hits->normalZ + first, normal.z);
  _mm_storeu_ps(hits->planeD + first,
                Negate(Dot(normal, Load(batch.ax + first, batch.ay + first, batch.az + first))));
  const Lanes3 h = {_mm_add_ps(s.x, step.x), _mm_add_ps(s.y, step.y), _mm_add_ps(s.z, step.z)};
  const Lanes3 va = Load(batch.ax + first, batch.ay + first, batch.az + first);
  const Lanes3 vb = Load(batch.bx + first, batch.by + first, batch.bz + first);
  const Lanes3 vc = Load(batch.cx + first, batch.cy + first, batch.cz + first);
  const __m128 outside =
      _mm_or_ps(_mm_or_ps(EdgeRejects(va, vb, normal, h), EdgeRejects(vb, vc, normal, h)),
                EdgeRejects(vc, va, normal, h));
  // Lanes 0 and 2 inside give the bits 0101, that is 5.
  return unsigned(_mm_movemask_ps(_mm_andnot_ps(outside, candidates)));
}

}  // namespace

unsigned RayTriangleTestX4(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                           float best, BatchHits* hits) {
  // The second half's bits move up by four, so bit i stands for triangle i of the batch: 5 from
  // the first half and 2 from the second give 5 + 32 = 37. Both halves use the same best, so
  // several bits can be set, and finding the nearest is left to the caller.
  return FourLanes(start, segment, batch, 0, best, hits) |
         FourLanes(start, segment, batch, 4, best, hits) << 4;
}

}  // namespace release_1_0
