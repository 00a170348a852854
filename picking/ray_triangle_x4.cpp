// RayTriangleTest on four triangles at once with SSE2, a batch of eight as two halves. Each lane
// repeats the scalar kernel's steps operation for operation, so sums keep their order
// ((x + y) + z) and every rejection is the same comparison, NaN included. The loads are
// unaligned ones, which cost nothing more on the aligned batches that the commands make.
// ray_triangle_x8.cpp is the same code, eight lanes wide: a change here belongs there too.
#include "picking/ray_triangle_x4.h"

#include <emmintrin.h>

namespace {

struct Lanes3 {
  __m128 x, y, z;
};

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

__m128 Dot(const Lanes3& u, const Lanes3& v) {
  return _mm_add_ps(_mm_add_ps(_mm_mul_ps(u.x, v.x), _mm_mul_ps(u.y, v.y)), _mm_mul_ps(u.z, v.z));
}

// |v| and -v: the sign bit cleared or flipped, as fabs and negation do.
__m128 Abs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }
__m128 Negate(__m128 v) { return _mm_xor_ps(_mm_set1_ps(-0.0f), v); }

// v, with 1 in the lanes where v is zero.
__m128 OneWhereZero(__m128 v) {
  const __m128 zero = _mm_cmpeq_ps(v, _mm_setzero_ps());
  return _mm_or_ps(_mm_and_ps(zero, _mm_set1_ps(1.0f)), _mm_andnot_ps(zero, v));
}

// v of edge p -> q, lane by lane. Always inlined: called, it takes its vertices by reference,
// so each must be stored first.
__attribute__((always_inline)) inline __m128 SpatialEdgeValue(const Lanes3& p, const Lanes3& q,
                                                              const Lanes3& normal,
                                                              const Lanes3& h) {
  const Lanes3 inward = Cross(normal, Sub(q, p));
  return Dot(inward, Sub(h, p));
}

__m128 LessThan(__m128 v, float bound) { return _mm_cmplt_ps(v, _mm_set1_ps(bound)); }

// The lanes of lanes in which edge p -> q, of squared length edge2 and with v at the crossing,
// is short and rejects the crossing beyond its capped band, outside the triangle or farther
// inwards than the third vertex r. Lanes where the edge is not short divide 0 by 1, so that no
// lane divides that the scalar kernel would not.
__m128 ShortEdgeRejects(const Lanes3& p, const Lanes3& q, const Lanes3& r, const Lanes3& normal,
                        __m128 v, __m128 edge2, __m128 longest2, __m128 lanes) {
  const __m128 isShort = _mm_and_ps(
      lanes, _mm_cmplt_ps(_mm_mul_ps(edge2, _mm_set1_ps(kShortEdgeRatioSquared)), longest2));
  if (_mm_movemask_ps(isShort) == 0) return isShort;
  const __m128 divisor =
      _mm_or_ps(_mm_and_ps(isShort, longest2), _mm_andnot_ps(isShort, _mm_set1_ps(1.0f)));
  const __m128 ratio = _mm_div_ps(_mm_and_ps(isShort, edge2), divisor);
  const __m128 tolerance = _mm_min_ps(_mm_mul_ps(_mm_set1_ps(kShortEdgeBand), _mm_sqrt_ps(ratio)),
                                      _mm_set1_ps(HitEpsilon));
  const __m128 farSide = _mm_add_ps(SpatialEdgeValue(p, q, normal, r), tolerance);
  const __m128 rejects = _mm_or_ps(_mm_cmplt_ps(v, Negate(tolerance)), _mm_cmpgt_ps(v, farSide));
  return _mm_and_ps(isShort, rejects);
}

// Among the lanes undecided by HitEpsilon, those with a short edge that rejects the crossing by
// its capped band, as the scalar kernel judges them. Rarely needed, so kept out of line: the
// vertices come again from the batch and the normal from hits, where they already are, from
// lane first on.
__attribute__((noinline)) __m128 ShortEdgesReject(const TriangleBatch& batch, const BatchHits& hits,
                                                  int first, __m128 ab, __m128 bc, __m128 ca,
                                                  __m128 undecided) {
  const Lanes3 a = Load(batch.ax + first, batch.ay + first, batch.az + first);
  const Lanes3 b = Load(batch.bx + first, batch.by + first, batch.bz + first);
  const Lanes3 c = Load(batch.cx + first, batch.cy + first, batch.cz + first);
  const Lanes3 normal = Load(hits.normalX + first, hits.normalY + first, hits.normalZ + first);
  const __m128 ab2 = Dot(Sub(b, a), Sub(b, a));
  const __m128 bc2 = Dot(Sub(c, b), Sub(c, b));
  const __m128 ca2 = Dot(Sub(a, c), Sub(a, c));
  const __m128 longest2 = _mm_max_ps(_mm_max_ps(ab2, bc2), ca2);
  return _mm_or_ps(_mm_or_ps(ShortEdgeRejects(a, b, c, normal, ab, ab2, longest2, undecided),
                             ShortEdgeRejects(b, c, a, normal, bc, bc2, longest2, undecided)),
                   ShortEdgeRejects(c, a, b, normal, ca, ca2, longest2, undecided));
}

// The lanes where h lies outside the edges: by HitEpsilon, or by the capped band of a short
// edge among the candidates that HitEpsilon leaves undecided.
__m128 SpatialOutside(const TriangleBatch& batch, const BatchHits& hits, int first, const Lanes3& a,
                      const Lanes3& b, const Lanes3& c, const Lanes3& normal, const Lanes3& h,
                      __m128 candidates) {
  const __m128 ab = SpatialEdgeValue(a, b, normal, h);
  const __m128 bc = SpatialEdgeValue(b, c, normal, h);
  const __m128 ca = SpatialEdgeValue(c, a, normal, h);
  const __m128 outside = _mm_or_ps(_mm_or_ps(LessThan(ab, -HitEpsilon), LessThan(bc, -HitEpsilon)),
                                   LessThan(ca, -HitEpsilon));
  const __m128 undecided = _mm_andnot_ps(outside, candidates);
  if (_mm_movemask_ps(undecided) == 0) return outside;
  return _mm_or_ps(outside, ShortEdgesReject(batch, hits, first, ab, bc, ca, undecided));
}

// The lanes where projected edge p -> q puts h outside: v > HitEpsilon.
__m128 HorizontalEdgeRejects(const Lanes3& p, const Lanes3& q, __m128 side, const Lanes3& h) {
  const __m128 px = _mm_sub_ps(q.x, p.x);
  const __m128 pz = _mm_sub_ps(q.z, p.z);
  const __m128 v = _mm_mul_ps(side, MulSub(px, _mm_sub_ps(h.z, p.z), pz, _mm_sub_ps(h.x, p.x)));
  return _mm_cmpgt_ps(v, _mm_set1_ps(HitEpsilon));
}

__m128 HorizontalOutside(const Lanes3& a, const Lanes3& b, const Lanes3& c, const Lanes3& e1,
                         const Lanes3& e2, const Lanes3& h) {
  const __m128 k = MulSub(e1.z, e2.x, e1.x, e2.z);
  const __m128 side = _mm_div_ps(k, OneWhereZero(Abs(k)));
  return _mm_or_ps(
      _mm_or_ps(HorizontalEdgeRejects(a, b, side, h), HorizontalEdgeRejects(b, c, side, h)),
      HorizontalEdgeRejects(c, a, side, h));
}

// The lanes whose crossing h lies outside the triangle's edges, from the vertices loaded anew.
__m128 Outside(const TriangleBatch& batch, const BatchHits& hits, int first, InsideTest form,
               const Lanes3& normal, const Lanes3& h, __m128 candidates) {
  const Lanes3 a = Load(batch.ax + first, batch.ay + first, batch.az + first);
  const Lanes3 b = Load(batch.bx + first, batch.by + first, batch.bz + first);
  const Lanes3 c = Load(batch.cx + first, batch.cy + first, batch.cz + first);
  if (form == InsideTest::SpatialEdgeTest) {
    return SpatialOutside(batch, hits, first, a, b, c, normal, h, candidates);
  }
  return HorizontalOutside(a, b, c, Sub(b, a), Sub(c, a), h);
}

// Lanes first to first + 3 of the batch; the lanes hit as bits, lane first in bit 0.
unsigned FourLanes(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch, int first,
                   InsideTest form, float best, BatchHits* hits) {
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
  // A parallel lane divides by den + 1, about 1, and a lane out of range goes on with t = 0:
  // the scalar kernel stops before both, so no lane may raise 0 / 0, x / 0 or infinity * 0.
  const __m128 divisor = _mm_add_ps(den, _mm_and_ps(parallel, _mm_set1_ps(1.0f)));
  const __m128 t = _mm_div_ps(Dot(Sub(a, s), normal), divisor);
  const __m128 outOfRange =
      _mm_or_ps(_mm_cmplt_ps(t, _mm_setzero_ps()), _mm_cmpgt_ps(t, _mm_set1_ps(1.0f)));
  const __m128 rejectedEarly = _mm_or_ps(parallel, outOfRange);
  const __m128 tOnSegment = _mm_andnot_ps(rejectedEarly, t);

  const Lanes3 step = {_mm_mul_ps(tOnSegment, d.x), _mm_mul_ps(tOnSegment, d.y),
                       _mm_mul_ps(tOnSegment, d.z)};
  __m128 q = _mm_mul_ps(step.x, step.x);
  q = _mm_add_ps(q, _mm_mul_ps(step.y, step.y));
  q = _mm_add_ps(q, _mm_mul_ps(step.z, step.z));
  // q > 0 is false for a NaN q, which is therefore rejected.
  const __m128 beyondStart = _mm_cmpgt_ps(q, _mm_setzero_ps());
  const __m128 farther = _mm_cmpgt_ps(q, _mm_set1_ps(best));

  const __m128 rejected = _mm_or_ps(rejectedEarly, farther);
  const __m128 candidates = _mm_andnot_ps(rejected, beyondStart);
  if (_mm_movemask_ps(candidates) == 0) return 0;  // the inside test only when it can matter

  // The results go out before the inside test, which then loads the vertices again: hits may
  // alias the batch, so the compiler cannot hold them from the first loads, which in the 32-bit
  // build (eight vector registers) stored them all to the stack for every batch, while few
  // batches come this far.
  _mm_storeu_ps(hits->q + first, q);
  _mm_storeu_ps(hits->normalX + first, normal.x);
  _mm_storeu_ps(hits->normalY + first, normal.y);
  _mm_storeu_ps(hits->normalZ + first, normal.z);
  _mm_storeu_ps(hits->planeD + first,
                Negate(Dot(normal, Load(batch.ax + first, batch.ay + first, batch.az + first))));
  const Lanes3 h = {_mm_add_ps(s.x, step.x), _mm_add_ps(s.y, step.y), _mm_add_ps(s.z, step.z)};
  const __m128 outside = Outside(batch, *hits, first, form, normal, h, candidates);
  return unsigned(_mm_movemask_ps(_mm_andnot_ps(outside, candidates)));
}

}  // namespace

unsigned RayTriangleTestX4(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                           InsideTest form, float best, BatchHits* hits) {
  static_assert(kBatchWidth == 8, "a batch is two halves of four lanes");
  const unsigned low = FourLanes(start, segment, batch, 0, form, best, hits);
  return low | FourLanes(start, segment, batch, 4, form, best, hits) << 4;
}
