// RayTriangleTest on eight triangles at once with AVX: RayTriangleTestX4's code
// (ray_triangle_x4.cpp) eight lanes wide, operation for operation, and so the scalar kernel's bits
// in every lane. Compiled with -mavx, unlike the rest of the DLL, so it must define nothing that
// another source could share: every helper has internal linkage, and no inline function of a header
// is used here (the linker would keep either copy of it, perhaps this one, which a processor
// without AVX could not run).
#include "picking/ray_triangle_x8.h"

#include <immintrin.h>

namespace {

struct Lanes3 {
  __m256 x, y, z;
};

// SSE's cmpltps and cmpgtps: ordered comparisons that signal on NaN, as those do.
__m256 Less(__m256 u, __m256 v) { return _mm256_cmp_ps(u, v, _CMP_LT_OS); }
__m256 Greater(__m256 u, __m256 v) { return _mm256_cmp_ps(u, v, _CMP_GT_OS); }

// Eight lanes as two loads of four: the commands store their batches four lanes at a time with
// SSE2, and a processor forwards a store to a load no wider than it, while one 8-lane load of two
// 4-lane stores still in flight must wait for both to reach the cache.
__m256 Load8(const float* lanes) {
  return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(lanes)), _mm_loadu_ps(lanes + 4),
                              1);
}

Lanes3 Load(const float* x, const float* y, const float* z) {
  return {Load8(x), Load8(y), Load8(z)};
}

Lanes3 Broadcast(const Vec3f& p) {
  return {_mm256_set1_ps(p.x), _mm256_set1_ps(p.y), _mm256_set1_ps(p.z)};
}

Lanes3 Sub(const Lanes3& p, const Lanes3& q) {
  return {_mm256_sub_ps(p.x, q.x), _mm256_sub_ps(p.y, q.y), _mm256_sub_ps(p.z, q.z)};
}

__m256 MulSub(__m256 a, __m256 b, __m256 c, __m256 d) {
  return _mm256_sub_ps(_mm256_mul_ps(a, b), _mm256_mul_ps(c, d));
}

Lanes3 Cross(const Lanes3& u, const Lanes3& v) {
  return {MulSub(u.y, v.z, u.z, v.y), MulSub(u.z, v.x, u.x, v.z), MulSub(u.x, v.y, u.y, v.x)};
}

__m256 Dot(const Lanes3& u, const Lanes3& v) {
  return _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u.x, v.x), _mm256_mul_ps(u.y, v.y)),
                       _mm256_mul_ps(u.z, v.z));
}

// |v| and -v: the sign bit cleared or flipped, as fabs and negation do.
__m256 Abs(__m256 v) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), v); }
__m256 Negate(__m256 v) { return _mm256_xor_ps(_mm256_set1_ps(-0.0f), v); }

// v, with 1 in the lanes where v is zero.
__m256 OneWhereZero(__m256 v) {
  const __m256 zero = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_EQ_OQ);
  return _mm256_or_ps(_mm256_and_ps(zero, _mm256_set1_ps(1.0f)), _mm256_andnot_ps(zero, v));
}

// v of edge p -> q, lane by lane. Always inlined: called, it takes its vertices by reference,
// so each must be stored first.
__attribute__((always_inline)) inline __m256 SpatialEdgeValue(const Lanes3& p, const Lanes3& q,
                                                              const Lanes3& normal,
                                                              const Lanes3& h) {
  const Lanes3 inward = Cross(normal, Sub(q, p));
  return Dot(inward, Sub(h, p));
}

__m256 LessThan(__m256 v, float bound) { return Less(v, _mm256_set1_ps(bound)); }

__m256 Select(__m256 mask, __m256 ifSet, __m256 otherwise) {
  return _mm256_or_ps(_mm256_and_ps(mask, ifSet), _mm256_andnot_ps(mask, otherwise));
}

Lanes3 Select(__m256 mask, const Lanes3& ifSet, const Lanes3& otherwise) {
  return {Select(mask, ifSet.x, otherwise.x), Select(mask, ifSet.y, otherwise.y),
          Select(mask, ifSet.z, otherwise.z)};
}

// The lanes where an edge of squared length edge2, short in the lanes isShort, puts the crossing
// beyond its capped band (v below minus its tolerance). The other lanes divide 0 by 1, so that
// no lane divides that the scalar kernel would not.
__m256 BeyondShortEdge(__m256 v, __m256 edge2, __m256 longest2, __m256 isShort) {
  const __m256 ratio =
      _mm256_div_ps(_mm256_and_ps(isShort, edge2), Select(isShort, longest2, _mm256_set1_ps(1.0f)));
  const __m256 tolerance =
      _mm256_min_ps(_mm256_mul_ps(_mm256_set1_ps(kShortEdgeBand), _mm256_sqrt_ps(ratio)),
                    _mm256_set1_ps(HitEpsilon));
  return _mm256_and_ps(isShort, Less(v, Negate(tolerance)));
}

__m256 IsShortEdge(__m256 edge2, __m256 longest2, __m256 lanes) {
  return _mm256_and_ps(
      lanes, Less(_mm256_mul_ps(edge2, _mm256_set1_ps(kShortEdgeRatioSquared)), longest2));
}

// Among the lanes undecided by HitEpsilon, the slivers whose crossing lies beyond a short edge's
// capped band or outside their longest edge's extent, as the scalar kernel judges them. Rarely
// needed, so kept out of line, with the vertices loaded again from the batch.
__attribute__((noinline)) __m256 SliversReject(const TriangleBatch& batch, const Lanes3& h,
                                               __m256 ab, __m256 bc, __m256 ca, __m256 undecided) {
  const Lanes3 a = Load(batch.ax, batch.ay, batch.az);
  const Lanes3 b = Load(batch.bx, batch.by, batch.bz);
  const Lanes3 c = Load(batch.cx, batch.cy, batch.cz);
  const __m256 ab2 = Dot(Sub(b, a), Sub(b, a));
  const __m256 bc2 = Dot(Sub(c, b), Sub(c, b));
  const __m256 ca2 = Dot(Sub(a, c), Sub(a, c));
  const __m256 longest2 = _mm256_max_ps(_mm256_max_ps(ab2, bc2), ca2);
  const __m256 abShort = IsShortEdge(ab2, longest2, undecided);
  const __m256 bcShort = IsShortEdge(bc2, longest2, undecided);
  const __m256 caShort = IsShortEdge(ca2, longest2, undecided);
  const __m256 sliver = _mm256_or_ps(_mm256_or_ps(abShort, bcShort), caShort);
  if (_mm256_movemask_ps(sliver) == 0) return sliver;

  const __m256 beyondShortEdge =
      _mm256_or_ps(_mm256_or_ps(BeyondShortEdge(ab, ab2, longest2, abShort),
                                BeyondShortEdge(bc, bc2, longest2, bcShort)),
                   BeyondShortEdge(ca, ca2, longest2, caShort));
  const __m256 abLongest = _mm256_cmp_ps(ab2, longest2, _CMP_EQ_OQ);
  const __m256 bcLongest = _mm256_cmp_ps(bc2, longest2, _CMP_EQ_OQ);
  const Lanes3 p = Select(abLongest, a, Select(bcLongest, b, c));
  const Lanes3 q = Select(abLongest, b, Select(bcLongest, c, a));
  const __m256 along = Dot(Sub(h, p), Sub(q, p));
  const __m256 pastEnds =
      _mm256_or_ps(Less(along, _mm256_set1_ps(-kShortEdgeBand)),
                   Greater(along, _mm256_add_ps(longest2, _mm256_set1_ps(kShortEdgeBand))));
  return _mm256_and_ps(sliver, _mm256_or_ps(beyondShortEdge, pastEnds));
}

// The lanes where h lies outside the edges: by HitEpsilon, or, among the candidates that
// HitEpsilon leaves undecided, outside a sliver's capped band or its longest edge's extent.
__m256 SpatialOutside(const TriangleBatch& batch, const Lanes3& a, const Lanes3& b, const Lanes3& c,
                      const Lanes3& normal, const Lanes3& h, __m256 candidates) {
  const __m256 ab = SpatialEdgeValue(a, b, normal, h);
  const __m256 bc = SpatialEdgeValue(b, c, normal, h);
  const __m256 ca = SpatialEdgeValue(c, a, normal, h);
  const __m256 outside =
      _mm256_or_ps(_mm256_or_ps(LessThan(ab, -HitEpsilon), LessThan(bc, -HitEpsilon)),
                   LessThan(ca, -HitEpsilon));
  const __m256 undecided = _mm256_andnot_ps(outside, candidates);
  if (_mm256_movemask_ps(undecided) == 0) return outside;
  return _mm256_or_ps(outside, SliversReject(batch, h, ab, bc, ca, undecided));
}

// The lanes where projected edge p -> q puts h outside: v > HitEpsilon.
__m256 HorizontalEdgeRejects(const Lanes3& p, const Lanes3& q, __m256 side, const Lanes3& h) {
  const __m256 px = _mm256_sub_ps(q.x, p.x);
  const __m256 pz = _mm256_sub_ps(q.z, p.z);
  const __m256 v =
      _mm256_mul_ps(side, MulSub(px, _mm256_sub_ps(h.z, p.z), pz, _mm256_sub_ps(h.x, p.x)));
  return Greater(v, _mm256_set1_ps(HitEpsilon));
}

__m256 HorizontalOutside(const Lanes3& a, const Lanes3& b, const Lanes3& c, const Lanes3& e1,
                         const Lanes3& e2, const Lanes3& h) {
  const __m256 k = MulSub(e1.z, e2.x, e1.x, e2.z);
  const __m256 side = _mm256_div_ps(k, OneWhereZero(Abs(k)));
  return _mm256_or_ps(
      _mm256_or_ps(HorizontalEdgeRejects(a, b, side, h), HorizontalEdgeRejects(b, c, side, h)),
      HorizontalEdgeRejects(c, a, side, h));
}

// The lanes whose crossing h lies outside the triangle's edges, from the vertices loaded anew.
__m256 Outside(const TriangleBatch& batch, InsideTest form, const Lanes3& normal, const Lanes3& h,
               __m256 candidates) {
  const Lanes3 a = Load(batch.ax, batch.ay, batch.az);
  const Lanes3 b = Load(batch.bx, batch.by, batch.bz);
  const Lanes3 c = Load(batch.cx, batch.cy, batch.cz);
  if (form == InsideTest::SpatialEdgeTest) {
    return SpatialOutside(batch, a, b, c, normal, h, candidates);
  }
  return HorizontalOutside(a, b, c, Sub(b, a), Sub(c, a), h);
}

struct BoxLanes {
  __m256 xLow, xHigh, zLow, zHigh;
};

// CrossingBox's edge test (crossing_box.cpp, where the argument stands), eight lanes wide. The
// corner is picked by whether side * ex and side * ez are below 0; where ex or ez is zero either
// corner gives the same v. A box that is a point (a vertical segment) has one corner.
template <bool kPoint>
__m256 EdgeRejectsBox(__m256 px, __m256 pz, __m256 qx, __m256 qz, __m256 kSign,
                      const BoxLanes& box) {
  const __m256 ex = _mm256_sub_ps(qx, px);
  const __m256 ez = _mm256_sub_ps(qz, pz);
  const __m256 zero = _mm256_setzero_ps();
  const __m256 hz =
      kPoint ? box.zLow : Select(Less(_mm256_xor_ps(kSign, ex), zero), box.zHigh, box.zLow);
  const __m256 hx =
      kPoint ? box.xLow : Select(Less(_mm256_xor_ps(kSign, ez), zero), box.xLow, box.xHigh);
  const __m256 w = _mm256_sub_ps(_mm256_mul_ps(ex, _mm256_sub_ps(hz, pz)),
                                 _mm256_mul_ps(ez, _mm256_sub_ps(hx, px)));
  return Greater(_mm256_xor_ps(kSign, w), _mm256_set1_ps(HitEpsilon));
}

template <bool kPoint>
unsigned SurelyOutsideEight(const TriangleBatch& batch, const CrossingBox& box) {
  const BoxLanes lanes = {_mm256_set1_ps(box.xLow), _mm256_set1_ps(box.xHigh),
                          _mm256_set1_ps(box.zLow), _mm256_set1_ps(box.zHigh)};
  const __m256 ax = Load8(batch.ax), az = Load8(batch.az);
  const __m256 bx = Load8(batch.bx), bz = Load8(batch.bz);
  const __m256 cx = Load8(batch.cx), cz = Load8(batch.cz);
  const __m256 largest =
      _mm256_max_ps(_mm256_max_ps(_mm256_max_ps(Abs(ax), Abs(az)), _mm256_max_ps(Abs(bx), Abs(bz))),
                    _mm256_max_ps(Abs(cx), Abs(cz)));
  const __m256 moderate = Less(largest, _mm256_set1_ps(kCrossingBoxLimit));
  const __m256 e1x = _mm256_sub_ps(bx, ax), e1z = _mm256_sub_ps(bz, az);
  const __m256 e2x = _mm256_sub_ps(cx, ax), e2z = _mm256_sub_ps(cz, az);
  const __m256 k = MulSub(e1z, e2x, e1x, e2z);
  const __m256 kSign = _mm256_and_ps(k, _mm256_set1_ps(-0.0f));
  const __m256 hasArea = _mm256_cmp_ps(k, _mm256_setzero_ps(), _CMP_NEQ_UQ);
  const __m256 rejects =
      _mm256_or_ps(_mm256_or_ps(EdgeRejectsBox<kPoint>(ax, az, bx, bz, kSign, lanes),
                                EdgeRejectsBox<kPoint>(bx, bz, cx, cz, kSign, lanes)),
                   EdgeRejectsBox<kPoint>(cx, cz, ax, az, kSign, lanes));
  return unsigned(_mm256_movemask_ps(_mm256_and_ps(_mm256_and_ps(moderate, hasArea), rejects)));
}

}  // namespace

unsigned SurelyOutsideX8(const TriangleBatch& batch, const CrossingBox& box) {
  const bool point = box.xLow == box.xHigh && box.zLow == box.zHigh;
  return point ? SurelyOutsideEight<true>(batch, box) : SurelyOutsideEight<false>(batch, box);
}

unsigned RayTriangleTestX8(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                           InsideTest form, float best, BatchHits* hits) {
  const Lanes3 a = Load(batch.ax, batch.ay, batch.az);
  const Lanes3 e1 = Sub(Load(batch.bx, batch.by, batch.bz), a);
  const Lanes3 e2 = Sub(Load(batch.cx, batch.cy, batch.cz), a);
  const Lanes3 n = Cross(e1, e2);
  const __m256 length = OneWhereZero(_mm256_sqrt_ps(Dot(n, n)));
  const Lanes3 normal = {_mm256_div_ps(n.x, length), _mm256_div_ps(n.y, length),
                         _mm256_div_ps(n.z, length)};

  const Lanes3 s = Broadcast(start);
  const Lanes3 d = Broadcast(segment);
  const __m256 den = Dot(normal, d);
  const __m256 parallel = Less(Abs(den), _mm256_set1_ps(HitEpsilon));
  // The scalar kernel stops at a parallel den before it divides, and at a t out of range before
  // it multiplies by t, so no lane may raise x / 0, 0 / 0 or infinity * 0: a lane whose den is 0
  // divides by 1 instead (few batches have one, so the others divide at once), and a lane out
  // of range goes on with t = 0. Both are rejected anyway.
  __m256 divisor = den;
  const __m256 zeroDen = _mm256_cmp_ps(den, _mm256_setzero_ps(), _CMP_EQ_OQ);
  if (_mm256_movemask_ps(zeroDen) != 0) {
    divisor = _mm256_add_ps(den, _mm256_and_ps(zeroDen, _mm256_set1_ps(1.0f)));
  }
  const __m256 t = _mm256_div_ps(Dot(Sub(a, s), normal), divisor);
  const __m256 outOfRange =
      _mm256_or_ps(Less(t, _mm256_setzero_ps()), Greater(t, _mm256_set1_ps(1.0f)));
  const __m256 tOnSegment = _mm256_andnot_ps(outOfRange, t);

  const Lanes3 step = {_mm256_mul_ps(tOnSegment, d.x), _mm256_mul_ps(tOnSegment, d.y),
                       _mm256_mul_ps(tOnSegment, d.z)};
  __m256 q = _mm256_mul_ps(step.x, step.x);
  q = _mm256_add_ps(q, _mm256_mul_ps(step.y, step.y));
  q = _mm256_add_ps(q, _mm256_mul_ps(step.z, step.z));
  // q > 0 is false for a NaN q, which is therefore rejected.
  const __m256 beyondStart = Greater(q, _mm256_setzero_ps());
  const __m256 farther = Greater(q, _mm256_set1_ps(best));

  const __m256 rejected = _mm256_or_ps(_mm256_or_ps(parallel, outOfRange), farther);
  const __m256 candidates = _mm256_andnot_ps(rejected, beyondStart);
  if (_mm256_movemask_ps(candidates) == 0) return 0;  // the inside test only when it can matter

  // The results go out before the inside test, which then loads the vertices again: hits may
  // alias the batch, so the compiler cannot hold them from the first loads, which in the 32-bit
  // build (eight vector registers) stored them all to the stack for every batch, while few
  // batches come this far.
  _mm256_storeu_ps(hits->q, q);
  _mm256_storeu_ps(hits->normalX, normal.x);
  _mm256_storeu_ps(hits->normalY, normal.y);
  _mm256_storeu_ps(hits->normalZ, normal.z);
  _mm256_storeu_ps(hits->planeD, Negate(Dot(normal, Load(batch.ax, batch.ay, batch.az))));
  const Lanes3 h = {_mm256_add_ps(s.x, step.x), _mm256_add_ps(s.y, step.y),
                    _mm256_add_ps(s.z, step.z)};
  const __m256 outside = Outside(batch, form, normal, h, candidates);
  return unsigned(_mm256_movemask_ps(_mm256_andnot_ps(outside, candidates)));
}
