// RayTriangleTest on four triangles at once with SSE2, a batch of eight as two halves. Each lane
// repeats the scalar kernel's steps operation for operation, so sums keep their order
// ((x + y) + z) and every rejection is the same comparison, NaN included. The loads are
// unaligned ones, which cost nothing more on the aligned batches that the commands make.
// ray_triangle_x8.cpp is the same code, eight lanes wide: a change here belongs there too.
// A lane the scalar kernel would have rejected still runs the arithmetic, kept from dividing by
// 0 and from multiplying by a t out of range; with coordinates of finite but enormous size
// (beyond about 1e18) an overflow there may still meet a 0 and raise an invalid-operation flag
// that the scalar kernel does not.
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

__m128 Select(__m128 mask, __m128 ifSet, __m128 otherwise) {
  return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, otherwise));
}

Lanes3 Select(__m128 mask, const Lanes3& ifSet, const Lanes3& otherwise) {
  return {Select(mask, ifSet.x, otherwise.x), Select(mask, ifSet.y, otherwise.y),
          Select(mask, ifSet.z, otherwise.z)};
}

// The lanes where an edge of squared length edge2, short in the lanes isShort, puts the crossing
// beyond its capped band (v below minus its tolerance). The other lanes divide 0 by 1, so that
// no lane divides that the scalar kernel would not.
__m128 BeyondShortEdge(__m128 v, __m128 edge2, __m128 longest2, __m128 isShort) {
  const __m128 ratio =
      _mm_div_ps(_mm_and_ps(isShort, edge2), Select(isShort, longest2, _mm_set1_ps(1.0f)));
  const __m128 tolerance = _mm_min_ps(_mm_mul_ps(_mm_set1_ps(kShortEdgeBand), _mm_sqrt_ps(ratio)),
                                      _mm_set1_ps(HitEpsilon));
  return _mm_and_ps(isShort, _mm_cmplt_ps(v, Negate(tolerance)));
}

__m128 IsShortEdge(__m128 edge2, __m128 longest2, __m128 lanes) {
  return _mm_and_ps(lanes,
                    _mm_cmplt_ps(_mm_mul_ps(edge2, _mm_set1_ps(kShortEdgeRatioSquared)), longest2));
}

// Among the lanes undecided by HitEpsilon, the slivers whose crossing lies beyond a short edge's
// capped band or outside their longest edge's extent, as the scalar kernel judges them. Rarely
// needed, so kept out of line, with the vertices loaded again from the batch, from lane first on.
__attribute__((noinline)) __m128 SliversReject(const TriangleBatch& batch, int first,
                                               const Lanes3& h, __m128 ab, __m128 bc, __m128 ca,
                                               __m128 undecided) {
  const Lanes3 a = Load(batch.ax + first, batch.ay + first, batch.az + first);
  const Lanes3 b = Load(batch.bx + first, batch.by + first, batch.bz + first);
  const Lanes3 c = Load(batch.cx + first, batch.cy + first, batch.cz + first);
  const __m128 ab2 = Dot(Sub(b, a), Sub(b, a));
  const __m128 bc2 = Dot(Sub(c, b), Sub(c, b));
  const __m128 ca2 = Dot(Sub(a, c), Sub(a, c));
  const __m128 longest2 = _mm_max_ps(_mm_max_ps(ab2, bc2), ca2);
  const __m128 abShort = IsShortEdge(ab2, longest2, undecided);
  const __m128 bcShort = IsShortEdge(bc2, longest2, undecided);
  const __m128 caShort = IsShortEdge(ca2, longest2, undecided);
  const __m128 sliver = _mm_or_ps(_mm_or_ps(abShort, bcShort), caShort);
  if (_mm_movemask_ps(sliver) == 0) return sliver;

  const __m128 beyondShortEdge = _mm_or_ps(_mm_or_ps(BeyondShortEdge(ab, ab2, longest2, abShort),
                                                     BeyondShortEdge(bc, bc2, longest2, bcShort)),
                                           BeyondShortEdge(ca, ca2, longest2, caShort));
  const __m128 abLongest = _mm_cmpeq_ps(ab2, longest2);
  const __m128 bcLongest = _mm_cmpeq_ps(bc2, longest2);
  const Lanes3 p = Select(abLongest, a, Select(bcLongest, b, c));
  const Lanes3 q = Select(abLongest, b, Select(bcLongest, c, a));
  const __m128 along = Dot(Sub(h, p), Sub(q, p));
  const __m128 pastEnds =
      _mm_or_ps(_mm_cmplt_ps(along, _mm_set1_ps(-kShortEdgeBand)),
                _mm_cmpgt_ps(along, _mm_add_ps(longest2, _mm_set1_ps(kShortEdgeBand))));
  return _mm_and_ps(sliver, _mm_or_ps(beyondShortEdge, pastEnds));
}

// The lanes where h lies outside the edges: by HitEpsilon, or, among the candidates that
// HitEpsilon leaves undecided, outside a sliver's capped band or its longest edge's extent.
__m128 SpatialOutside(const TriangleBatch& batch, int first, const Lanes3& a, const Lanes3& b,
                      const Lanes3& c, const Lanes3& normal, const Lanes3& h, __m128 candidates) {
  const __m128 ab = SpatialEdgeValue(a, b, normal, h);
  const __m128 bc = SpatialEdgeValue(b, c, normal, h);
  const __m128 ca = SpatialEdgeValue(c, a, normal, h);
  const __m128 outside = _mm_or_ps(_mm_or_ps(LessThan(ab, -HitEpsilon), LessThan(bc, -HitEpsilon)),
                                   LessThan(ca, -HitEpsilon));
  const __m128 undecided = _mm_andnot_ps(outside, candidates);
  if (_mm_movemask_ps(undecided) == 0) return outside;
  return _mm_or_ps(outside, SliversReject(batch, first, h, ab, bc, ca, undecided));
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
__m128 Outside(const TriangleBatch& batch, int first, InsideTest form, const Lanes3& normal,
               const Lanes3& h, __m128 candidates) {
  const Lanes3 a = Load(batch.ax + first, batch.ay + first, batch.az + first);
  const Lanes3 b = Load(batch.bx + first, batch.by + first, batch.bz + first);
  const Lanes3 c = Load(batch.cx + first, batch.cy + first, batch.cz + first);
  if (form == InsideTest::SpatialEdgeTest) {
    return SpatialOutside(batch, first, a, b, c, normal, h, candidates);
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
  // The scalar kernel stops at a parallel den before it divides, and at a t out of range before
  // it multiplies by t, so no lane may raise x / 0, 0 / 0 or infinity * 0: a lane whose den is 0
  // divides by 1 instead (few batches have one, so the others divide at once), and a lane out
  // of range goes on with t = 0. Both are rejected anyway.
  __m128 divisor = den;
  const __m128 zeroDen = _mm_cmpeq_ps(den, _mm_setzero_ps());
  if (_mm_movemask_ps(zeroDen) != 0) {
    divisor = _mm_add_ps(den, _mm_and_ps(zeroDen, _mm_set1_ps(1.0f)));
  }
  const __m128 t = _mm_div_ps(Dot(Sub(a, s), normal), divisor);
  const __m128 outOfRange =
      _mm_or_ps(_mm_cmplt_ps(t, _mm_setzero_ps()), _mm_cmpgt_ps(t, _mm_set1_ps(1.0f)));
  const __m128 tOnSegment = _mm_andnot_ps(outOfRange, t);

  const Lanes3 step = {_mm_mul_ps(tOnSegment, d.x), _mm_mul_ps(tOnSegment, d.y),
                       _mm_mul_ps(tOnSegment, d.z)};
  __m128 q = _mm_mul_ps(step.x, step.x);
  q = _mm_add_ps(q, _mm_mul_ps(step.y, step.y));
  q = _mm_add_ps(q, _mm_mul_ps(step.z, step.z));
  // q > 0 is false for a NaN q, which is therefore rejected.
  const __m128 beyondStart = _mm_cmpgt_ps(q, _mm_setzero_ps());
  const __m128 farther = _mm_cmpgt_ps(q, _mm_set1_ps(best));

  const __m128 rejected = _mm_or_ps(_mm_or_ps(parallel, outOfRange), farther);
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
  const __m128 outside = Outside(batch, first, form, normal, h, candidates);
  return unsigned(_mm_movemask_ps(_mm_andnot_ps(outside, candidates)));
}

}  // namespace

unsigned RayTriangleTestX4(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                           InsideTest form, float best, BatchHits* hits) {
  static_assert(kBatchWidth == 8, "a batch is two halves of four lanes");
  const unsigned low = FourLanes(start, segment, batch, 0, form, best, hits);
  return low | FourLanes(start, segment, batch, 4, form, best, hits) << 4;
}
