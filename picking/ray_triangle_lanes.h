// RayTriangleTest on the lanes of a batch, written once for every width over a lane type F
// (lanes.h): the 4-wide SSE2 kernel (ray_triangle_x4.cpp) and the 8-wide AVX kernel
// (ray_triangle_x8.cpp) are its instances. Each lane repeats the scalar kernel's steps operation
// for operation, so sums keep their order ((x + y) + z) and every rejection is the same
// comparison, NaN included. The loads are unaligned ones, which cost nothing more on the aligned
// batches that the commands make.
// A lane the scalar kernel would have rejected still runs the arithmetic, so the lanes keep
// every value from overflowing where the scalar kernel would have stopped: a lane whose den is 0
// divides by 1, one whose t is out of range goes on with t = 0, the inside test sees the lanes
// that are no candidates, and the vast ones, as triangles at 0, and a batch whose segment's
// start or vector lies beyond 2^60 goes to the scalar kernel whole. So no lane raises an invalid
// operation or a division by zero that the scalar kernel does not.
// RayTriangleTest itself judges, lane by lane, what the lanes leave to it: in space, the thin
// triangles, those whose squared normal length overflows or is not a number, the vast ones, and
// the crossings that need measuring (SpatialInside).
#pragma once

#include "picking/lanes.h"
#include "picking/ray_triangle_x4.h"

namespace {

constexpr float kInfiniteLength = __builtin_inff();
constexpr float kLargestFloat = 3.40282347e38f;
// The lanes' own range (above): a segment within 2^60 of 0.
constexpr float kLaneSegmentLimit = 0x1p60f;

template <class F>
Lanes3<F> VertexA(const TriangleBatch& batch, int first) {
  return LoadLanes3<F>(batch.ax + first, batch.ay + first, batch.az + first);
}

template <class F>
Lanes3<F> VertexB(const TriangleBatch& batch, int first) {
  return LoadLanes3<F>(batch.bx + first, batch.by + first, batch.bz + first);
}

template <class F>
Lanes3<F> VertexC(const TriangleBatch& batch, int first) {
  return LoadLanes3<F>(batch.cx + first, batch.cy + first, batch.cz + first);
}

// v, with 1 in the lanes where v is zero.
template <class F>
F OneWhereZero(F v) {
  return Select(v == 0.0f, F(1.0f), v);
}

// v of edge p -> q, lane by lane. Always inlined: called, it takes its vertices by reference,
// so each must be stored first.
template <class F>
__attribute__((always_inline)) inline F SpatialEdgeValue(const Lanes3<F>& p, const Lanes3<F>& q,
                                                         const Lanes3<F>& normal,
                                                         const Lanes3<F>& h) {
  const Lanes3<F> inward = Cross(normal, Sub(q, p));
  return Dot(inward, Sub(h, p));
}

template <class F>
MaskOf<F> IsShortEdge(F edge2, F longest2) {
  return edge2 * kShortEdgeRatioSquared < longest2;
}

// Whether an edge leaves h inside by HitEpsilon, or near enough its line that h may lie within
// the rounding floor of the triangle (RayTriangleTest's NearEdgeLine).
template <class F>
MaskOf<F> NearEdgeLine(F v, F edge2, F screen2) {
  return (v >= -HitEpsilon) | (v * v <= Min(screen2, F(kLargestFloat)) * edge2);
}

// The candidates whose crossing h lies inside a triangle that is neither a sliver nor thin (no
// thin one is a candidate), by every edge; and in *undecided, the others that RayTriangleTest
// must judge lane by lane: the slivers, the crossings in the band, and those outside it but near
// enough every edge's line to lie within the rounding floor. The rest lie outside.
template <class F>
MaskOf<F> SpatialInside(Lanes3<F> a, Lanes3<F> b, Lanes3<F> c, const Lanes3<F>& normal, Lanes3<F> h,
                        F q, MaskOf<F> candidates, MaskOf<F>* undecided) {
  F ab2 = Dot(Sub(b, a), Sub(b, a));
  F bc2 = Dot(Sub(c, b), Sub(c, b));
  F ca2 = Dot(Sub(a, c), Sub(a, c));
  F longest2 = Max(Max(ab2, bc2), ca2);
  // A vast triangle's float edge values could overflow: RayTriangleTest judges it in double
  // precision, and here it goes on as a triangle at 0.
  const MaskOf<F> vast = candidates & (longest2 >= F(kVastEdgeSquared));
  if (Any(vast)) {
    candidates = AndNot(candidates, vast);
    a = OnlyWhere(candidates, a);
    b = OnlyWhere(candidates, b);
    c = OnlyWhere(candidates, c);
    h = OnlyWhere(candidates, h);
    ab2 = OnlyWhere(candidates, ab2);
    bc2 = OnlyWhere(candidates, bc2);
    ca2 = OnlyWhere(candidates, ca2);
    longest2 = OnlyWhere(candidates, longest2);
  }
  const F ab = SpatialEdgeValue(a, b, normal, h);
  const F bc = SpatialEdgeValue(b, c, normal, h);
  const F ca = SpatialEdgeValue(c, a, normal, h);
  const MaskOf<F> sliver = candidates & ((IsShortEdge(ab2, longest2) | IsShortEdge(bc2, longest2)) |
                                         IsShortEdge(ca2, longest2));
  const MaskOf<F> outside = ((ab < -HitEpsilon) | (bc < -HitEpsilon)) | (ca < -HitEpsilon);
  const MaskOf<F> allInside = ((ab >= 0.0f) & (bc >= 0.0f)) & (ca >= 0.0f);
  const MaskOf<F> inside = AndNot(candidates & allInside, sliver);
  MaskOf<F> judge = (AndNot(AndNot(candidates, inside), outside) | sliver) | vast;
  const MaskOf<F> outsideCandidates = AndNot(candidates & outside, sliver);
  if (Any(outsideCandidates)) {
    const F scale = Max(Max(Abs(h.x), Abs(h.y)), Abs(h.z));
    const F screen2 = FloorScreenSquared(scale * scale, q, longest2);
    const MaskOf<F> nearEveryLine =
        (NearEdgeLine(ab, ab2, screen2) & NearEdgeLine(bc, bc2, screen2)) &
        NearEdgeLine(ca, ca2, screen2);
    judge = judge | (outsideCandidates & nearEveryLine);
  }
  *undecided = judge;
  return inside;
}

// RayTriangleTest on the lanes given as bits, lane first in bit 0, one by one: the rare ones that
// the lanes' own test leaves to it. Fills hits for those hit and returns them.
__attribute__((noinline)) inline unsigned LanesOneByOne(const Vec3f& start, const Vec3f& segment,
                                                        const TriangleBatch& batch, int first,
                                                        InsideTest form, float best, unsigned lanes,
                                                        BatchHits* hits) {
  unsigned hit = 0;
  for (; lanes != 0; lanes &= lanes - 1) {
    const int lane = __builtin_ctz(lanes);
    const int i = first + lane;
    TriangleHit one;
    if (RayTriangleTest(start, segment, {batch.ax[i], batch.ay[i], batch.az[i]},
                        {batch.bx[i], batch.by[i], batch.bz[i]},
                        {batch.cx[i], batch.cy[i], batch.cz[i]}, form, best, &one)) {
      hits->q[i] = one.q;
      hits->normalX[i] = one.normal.x;
      hits->normalY[i] = one.normal.y;
      hits->normalZ[i] = one.normal.z;
      hits->planeD[i] = one.planeD;
      hits->bound[i] = one.bound;
      hit |= 1u << lane;
    }
  }
  return hit;
}

// The lanes where projected edge p -> q puts h outside: v > HitEpsilon.
template <class F>
MaskOf<F> HorizontalEdgeRejects(const Lanes3<F>& p, const Lanes3<F>& q, F side,
                                const Lanes3<F>& h) {
  const F px = q.x - p.x;
  const F pz = q.z - p.z;
  const F v = side * (px * (h.z - p.z) - pz * (h.x - p.x));
  return v > HitEpsilon;
}

template <class F>
MaskOf<F> HorizontalOutside(const Lanes3<F>& a, const Lanes3<F>& b, const Lanes3<F>& c,
                            const Lanes3<F>& e1, const Lanes3<F>& e2, const Lanes3<F>& h) {
  const F k = e1.z * e2.x - e1.x * e2.z;
  const F side = k / OneWhereZero(Abs(k));
  return (HorizontalEdgeRejects(a, b, side, h) | HorizontalEdgeRejects(b, c, side, h)) |
         HorizontalEdgeRejects(c, a, side, h);
}

// The vertices of the lanes, loaded anew, and their crossing, all 0 in the lanes that are no
// candidates: the scalar kernel measures no edge there.
template <class F>
struct InsideTestLanes {
  Lanes3<F> a, b, c, h;
};

template <class F>
Lanes3<F> OnlyWhere(MaskOf<F> m, const Lanes3<F>& p) {
  return {OnlyWhere(m, p.x), OnlyWhere(m, p.y), OnlyWhere(m, p.z)};
}

template <class F>
InsideTestLanes<F> CandidatesForInsideTest(const TriangleBatch& batch, int first,
                                           const Lanes3<F>& h, MaskOf<F> candidates) {
  return {OnlyWhere(candidates, VertexA<F>(batch, first)),
          OnlyWhere(candidates, VertexB<F>(batch, first)),
          OnlyWhere(candidates, VertexC<F>(batch, first)), OnlyWhere(candidates, h)};
}

// The lanes whose crossing h lies outside the triangle's projected edges.
template <class F>
MaskOf<F> HorizontalOutside(const TriangleBatch& batch, int first, const Lanes3<F>& h,
                            MaskOf<F> candidates) {
  const InsideTestLanes<F> lanes = CandidatesForInsideTest(batch, first, h, candidates);
  return HorizontalOutside(lanes.a, lanes.b, lanes.c, Sub(lanes.b, lanes.a), Sub(lanes.c, lanes.a),
                           lanes.h);
}

// The candidates hit in space, and in *undecided those left to RayTriangleTest. Out of line: few
// batches come this far.
template <class F>
__attribute__((noinline)) MaskOf<F> SpatialHit(const TriangleBatch& batch, int first,
                                               const Lanes3<F>& normal, const Lanes3<F>& h, F q,
                                               MaskOf<F> candidates, MaskOf<F>* undecided) {
  const InsideTestLanes<F> lanes = CandidatesForInsideTest(batch, first, h, candidates);
  return SpatialInside(lanes.a, lanes.b, lanes.c, normal, lanes.h, q, candidates, undecided);
}

// Lanes first to first + F::kWidth - 1 of the batch; the lanes hit as bits, lane first in bit 0.
template <class F>
__attribute__((always_inline)) inline unsigned LanesHit(const Vec3f& start, const Vec3f& segment,
                                                        const TriangleBatch& batch, int first,
                                                        InsideTest form, float best,
                                                        BatchHits* hits) {
  const Lanes3<F> a = VertexA<F>(batch, first);
  const Lanes3<F> e1 = Sub(VertexB<F>(batch, first), a);
  const Lanes3<F> e2 = Sub(VertexC<F>(batch, first), a);
  const Lanes3<F> n = Cross(e1, e2);
  const F n2 = Dot(n, n);
  // Left to RayTriangleTest in space: the thin triangles, whose true normal it forms in double
  // precision (the same thin test), and those whose squared normal length overflows or is not a
  // number (a vast one's cross product may overflow). Taken here, where e1 and e2 end.
  const bool spatial = form == InsideTest::SpatialEdgeTest;
  MaskOf<F> plain = n2 == n2;
  if (spatial) {
    const F d12 = Dot(e1, e2);
    plain = (n2 >= F(kThinRatioSquared) * n2 + (F(kThinRatioSquared) * d12) * d12) &
            (n2 <= F(kLargestFloat));
  }
  const F rawLength = Sqrt(n2);
  const F length = OneWhereZero(rawLength);
  const Lanes3<F> normal = {n.x / length, n.y / length, n.z / length};

  const Lanes3<F> s = Broadcast<F>(start);
  const Lanes3<F> d = Broadcast<F>(segment);
  const F den = Dot(normal, d);
  const MaskOf<F> parallel = Abs(den) < HitEpsilon;
  // The scalar kernel stops at a parallel den before it divides, and at a t out of range before
  // it multiplies by t, so no lane may raise x / 0, 0 / 0 or infinity * 0: a lane whose den is 0
  // divides by 1 instead (few batches have one, so the others divide at once), and a lane out
  // of range goes on with t = 0. Both are rejected anyway.
  F divisor = den;
  const MaskOf<F> zeroDen = den == 0.0f;
  if (Any(zeroDen)) divisor = den + OnlyWhere(zeroDen, F(1.0f));
  const F t = Dot(Sub(a, s), normal) / divisor;
  const MaskOf<F> outOfRange = (t < 0.0f) | (t > 1.0f);
  const F tOnSegment = ZeroWhere(outOfRange, t);

  const Lanes3<F> step = {tOnSegment * d.x, tOnSegment * d.y, tOnSegment * d.z};
  F q = step.x * step.x;
  q = q + step.y * step.y;
  q = q + step.z * step.z;
  // q > 0 is false for a NaN q, which is therefore rejected.
  const MaskOf<F> beyondStart = q > 0.0f;
  const MaskOf<F> farther = q > best;

  const MaskOf<F> rejected = (parallel | outOfRange) | farther;
  MaskOf<F> candidates = AndNot(beyondStart, rejected);
  unsigned rare = 0;
  if (spatial) {
    candidates = candidates & plain;
    rare = LaneBits(plain) ^ ((1u << F::kWidth) - 1);
  }
  if (!Any(candidates)) {  // the inside test only when it can matter
    if (rare == 0) return 0;
    return LanesOneByOne(start, segment, batch, first, form, best, rare, hits);
  }

  // The results go out before the inside test, which then loads the vertices again: hits may
  // alias the batch, so the compiler cannot hold them from the first loads, which in the 32-bit
  // build (eight vector registers) stored them all to the stack for every batch, while few
  // batches come this far.
  Store(hits->q + first, q);
  Store(hits->bound + first, q);
  Store(hits->normalX + first, normal.x);
  Store(hits->normalY + first, normal.y);
  Store(hits->normalZ + first, normal.z);
  Store(hits->planeD + first, -Dot(normal, VertexA<F>(batch, first)));
  const Lanes3<F> h = {s.x + step.x, s.y + step.y, s.z + step.z};
  unsigned hit = 0;
  if (spatial) {
    MaskOf<F> undecided;
    hit = LaneBits(SpatialHit(batch, first, normal, h, q, candidates, &undecided));
    rare |= LaneBits(undecided);
  } else {
    hit = LaneBits(AndNot(candidates, HorizontalOutside(batch, first, h, candidates)));
  }
  if (rare == 0) return hit;
  return hit | LanesOneByOne(start, segment, batch, first, form, best, rare, hits);
}

// Whether the lanes take on a segment: its start and vector within 2^60 of 0, not a number none.
inline bool SegmentInLaneRange(const Vec3f& start, const Vec3f& segment) {
  const float limit = kLaneSegmentLimit;
  return (__builtin_fabsf(start.x) < limit) & (__builtin_fabsf(start.y) < limit) &
         (__builtin_fabsf(start.z) < limit) & (__builtin_fabsf(segment.x) < limit) &
         (__builtin_fabsf(segment.y) < limit) & (__builtin_fabsf(segment.z) < limit);
}

// The lanes of the whole batch hit, as bits, lane 0 in bit 0: F::kWidth lanes at a time. Always
// inlined, with LanesHit, into the function of each width: GCC would rather call them than give
// that function their far larger stack frame.
template <class F>
__attribute__((always_inline)) inline unsigned BatchLanesHit(const Vec3f& start,
                                                             const Vec3f& segment,
                                                             const TriangleBatch& batch,
                                                             InsideTest form, float best,
                                                             BatchHits* hits) {
  static_assert(kBatchWidth % F::kWidth == 0, "a batch is whole groups of lanes");
  if (!SegmentInLaneRange(start, segment)) {  // the batch's own lanes, none of its padding
    return LanesOneByOne(start, segment, batch, 0, form, best, (1u << batch.count) - 1, hits);
  }
  unsigned hit = 0;
  for (int first = 0; first < kBatchWidth; first += F::kWidth) {
    hit |= LanesHit<F>(start, segment, batch, first, form, best, hits) << first;
  }
  return hit;
}

}  // namespace
