// RayTriangleTest on the lanes of a batch, written once for every width over a lane type F
// (lanes.h): the 4-wide SSE2 kernel (ray_triangle_x4.cpp) and the 8-wide AVX kernel
// (ray_triangle_x8.cpp) are its instances. Each lane repeats the scalar kernel's steps operation
// for operation, so sums keep their order ((x + y) + z) and every rejection is the same
// comparison, NaN included. The loads are unaligned ones, which cost nothing more on the aligned
// batches that the commands make.
// The lanes decide every triangle themselves, slivers and thin ones included, but for the two
// whose normal's squared length overflows (edges beyond about 1e19), whose normal the scalar
// kernel scales first: a triangle whose own normal overflows, and a sliver whose sliver normal
// does. Those go to RayTriangleTest lane by lane (LanesOneByOne).
// A lane the scalar kernel would have rejected still runs the arithmetic, kept from dividing by
// 0 and from multiplying by a t out of range; with coordinates of finite but enormous size
// (beyond about 1e18) an overflow there may still meet a 0 and raise an invalid-operation flag
// that the scalar kernel does not.
#pragma once

#include "picking/lanes.h"
#include "picking/ray_triangle_x4.h"

namespace {

constexpr float kInfiniteLength = __builtin_inff();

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

// Whether an edge leaves h within the rounding floor of its line, or inside by HitEpsilon.
template <class F>
MaskOf<F> NearEdgeLine(F v, F edge2, F rounding2) {
  return (v >= -HitEpsilon) | (v * v <= rounding2 * edge2);
}

// The squared distance from h to the segment p -> q, its end points included; a lane whose
// edge has no positive length divides by 1 and measures from p.
template <class F>
F SegmentDistanceSquared(const Lanes3<F>& p, const Lanes3<F>& q, const Lanes3<F>& h) {
  const Lanes3<F> edge = Sub(q, p);
  const Lanes3<F> toH = Sub(h, p);
  const F edge2 = Dot(edge, edge);
  const MaskOf<F> positive = edge2 > 0.0f;
  F along = OnlyWhere(positive, Dot(toH, edge) / Select(positive, edge2, F(1.0f)));
  along = Select(along < 0.0f, F(0.0f), Select(along > 1.0f, F(1.0f), along));
  const Lanes3<F> off = {toH.x - along * edge.x, toH.y - along * edge.y, toH.z - along * edge.z};
  return Dot(off, off);
}

// SpatialEdgeTolerance: HitEpsilon, or less for a short edge; a lane whose edge is not short
// divides by 1 (its longest2 may be 0).
template <class F>
F EdgeTolerance(F edge2, F longest2, MaskOf<F> isShort) {
  const F capped = F(kShortEdgeBand) * Sqrt(edge2 / Select(isShort, longest2, F(1.0f)));
  return Select(isShort & (capped < HitEpsilon), capped, F(HitEpsilon));
}

// The squared lengths of a triangle's edges and which of them are short.
template <class F>
struct LaneEdges {
  F ab2, bc2, ca2, longest2;
  MaskOf<F> abShort, bcShort, caShort;
};

template <class F>
LaneEdges<F> EdgesOf(const Lanes3<F>& a, const Lanes3<F>& b, const Lanes3<F>& c) {
  LaneEdges<F> edges;
  edges.ab2 = Dot(Sub(b, a), Sub(b, a));
  edges.bc2 = Dot(Sub(c, b), Sub(c, b));
  edges.ca2 = Dot(Sub(a, c), Sub(a, c));
  edges.longest2 = Max(Max(edges.ab2, edges.bc2), edges.ca2);
  edges.abShort = IsShortEdge(edges.ab2, edges.longest2);
  edges.bcShort = IsShortEdge(edges.bc2, edges.longest2);
  edges.caShort = IsShortEdge(edges.ca2, edges.longest2);
  return edges;
}

// A sliver's short edge by its capped band, and its crossing within the extent of its longest
// edge, the first of ab, bc and ca of squared length longest2: the lanes either puts outside.
template <class F>
MaskOf<F> SliverCapRejects(const Lanes3<F>& a, const Lanes3<F>& b, const Lanes3<F>& c,
                           const LaneEdges<F>& e, F ab, F bc, F ca, const Lanes3<F>& h) {
  const MaskOf<F> beyondShortEdge =
      ((e.abShort & (ab < -EdgeTolerance(e.ab2, e.longest2, e.abShort))) |
       (e.bcShort & (bc < -EdgeTolerance(e.bc2, e.longest2, e.bcShort)))) |
      (e.caShort & (ca < -EdgeTolerance(e.ca2, e.longest2, e.caShort)));
  const MaskOf<F> abLongest = e.ab2 == e.longest2;
  const MaskOf<F> bcLongest = e.bc2 == e.longest2;
  const Lanes3<F> p = Select(abLongest, a, Select(bcLongest, b, c));
  const Lanes3<F> q = Select(abLongest, b, Select(bcLongest, c, a));
  const F along = Dot(Sub(h, p), Sub(q, p));
  const MaskOf<F> pastEnds = (along < -kShortEdgeBand) | (along > e.longest2 + F(kShortEdgeBand));
  return beyondShortEdge | pastEnds;
}

// The candidates whose crossing h lies inside the triangle by the scalar kernel's rule, all in
// the lanes: a crossing inside every edge of a triangle neither sliver nor thin at once; any
// other that no edge line leaves farther than the rounding floor when it lies within that floor
// of the triangle, or, inside the band of every edge and, for a sliver, within its capped band
// and its longest edge's extent, within the margin.
template <class F>
MaskOf<F> SpatialInside(const Lanes3<F>& a, const Lanes3<F>& b, const Lanes3<F>& c,
                        const LaneEdges<F>& e, MaskOf<F> sliver, const Lanes3<F>& normal,
                        const Lanes3<F>& h, F q, MaskOf<F> candidates) {
  const F ab = SpatialEdgeValue(a, b, normal, h);
  const F bc = SpatialEdgeValue(b, c, normal, h);
  const F ca = SpatialEdgeValue(c, a, normal, h);
  const MaskOf<F> allInside = ((ab >= 0.0f) & (bc >= 0.0f)) & (ca >= 0.0f);
  MaskOf<F> inside = AndNot(candidates & allInside, sliver);
  if (Any(inside)) {  // a thin triangle's normal may be tilted: its crossing is measured
    const Lanes3<F> n = Cross(Sub(b, a), Sub(c, a));
    inside = AndNot(inside, Dot(n, n) < F(kThinRatioSquared) * e.ab2 * e.ca2);
  }
  const MaskOf<F> outside = ((ab < -HitEpsilon) | (bc < -HitEpsilon)) | (ca < -HitEpsilon);
  const F scale = Max(Max(Abs(h.x), Abs(h.y)), Abs(h.z));
  const F rounding2 = F(kRoundingSquared) * (scale * scale + q);
  // Most crossings outside an edge lie far beyond its line: only the others are measured.
  const MaskOf<F> measured =
      AndNot(candidates, inside) &
      ((NearEdgeLine(ab, e.ab2, rounding2) & NearEdgeLine(bc, e.bc2, rounding2)) &
       NearEdgeLine(ca, e.ca2, rounding2));
  if (!Any(measured)) return inside;
  const F nearest2 = Min(Min(SegmentDistanceSquared(a, b, h), SegmentDistanceSquared(b, c, h)),
                         SegmentDistanceSquared(c, a, h));
  const MaskOf<F> withinFloor = nearest2 <= rounding2;
  const MaskOf<F> withinMargin = nearest2 <= F(kMarginRatioSquared) * e.longest2;
  const MaskOf<F> rejected = outside | (sliver & SliverCapRejects(a, b, c, e, ab, bc, ca, h));
  return inside | (measured & (withinFloor | AndNot(withinMargin, rejected)));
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

// The lanes whose crossing h lies outside the triangle's projected edges, from the vertices
// loaded anew.
template <class F>
MaskOf<F> HorizontalOutside(const TriangleBatch& batch, int first, const Lanes3<F>& h) {
  const Lanes3<F> a = VertexA<F>(batch, first);
  const Lanes3<F> b = VertexB<F>(batch, first);
  const Lanes3<F> c = VertexC<F>(batch, first);
  return HorizontalOutside(a, b, c, Sub(b, a), Sub(c, a), h);
}

// Where the segment s -> s + d crosses the plane through a of the given normal, as the cheap
// rejections judge it. The scalar kernel stops at a parallel den before it divides, and at a t
// out of range before it multiplies by t, so no lane may raise x / 0, 0 / 0 or infinity * 0: a
// lane whose den is 0 divides by 1 instead (few batches have one, so the others divide at once),
// and a lane out of range goes on with t = 0. Both are rejected anyway.
template <class F>
struct LaneCrossing {
  F t;                // 0 in a lane out of range
  Lanes3<F> step;     // t * d
  F q;                // the squared distance from s
  MaskOf<F> crosses;  // not parallel, t within [0, 1], q > 0 (false for a NaN q)
};

template <class F>
__attribute__((always_inline)) inline LaneCrossing<F> PlaneCrossing(const Lanes3<F>& s,
                                                                    const Lanes3<F>& d,
                                                                    const Lanes3<F>& a,
                                                                    const Lanes3<F>& normal) {
  const F den = Dot(normal, d);
  const MaskOf<F> parallel = Abs(den) < HitEpsilon;
  F divisor = den;
  const MaskOf<F> zeroDen = den == 0.0f;
  if (Any(zeroDen)) divisor = den + OnlyWhere(zeroDen, F(1.0f));
  const F t = Dot(Sub(a, s), normal) / divisor;
  const MaskOf<F> outOfRange = (t < 0.0f) | (t > 1.0f);
  LaneCrossing<F> crossing;
  crossing.t = ZeroWhere(outOfRange, t);
  crossing.step = {crossing.t * d.x, crossing.t * d.y, crossing.t * d.z};
  F q = crossing.step.x * crossing.step.x;
  q = q + crossing.step.y * crossing.step.y;
  q = q + crossing.step.z * crossing.step.z;
  crossing.q = q;
  crossing.crosses = AndNot(q > 0.0f, parallel | outOfRange);
  return crossing;
}

template <class F>
void StoreHits(BatchHits* hits, int first, F q, F bound, const Lanes3<F>& normal,
               const Lanes3<F>& a) {
  Store(hits->q + first, q);
  Store(hits->bound + first, bound);
  Store(hits->normalX + first, normal.x);
  Store(hits->normalY + first, normal.y);
  Store(hits->normalZ + first, normal.z);
  Store(hits->planeD + first, -Dot(normal, a));
}

// The candidates hit in space, from the vertices loaded anew; in *undecided the slivers left to
// RayTriangleTest. Out of line: few batches come this far.
//
// A sliver's float cross product has lost its short edge to rounding: its crossing is found again
// on the plane of its own normal, (q - p) x (r - q) for its short edge p -> q and third vertex r,
// and its hit stored anew. The one case left to RayTriangleTest is a sliver whose own normal's
// squared length overflows (edges beyond about 1e19), whose normal is scaled first, lane by lane.
template <class F>
__attribute__((noinline)) MaskOf<F> SpatialHit(const Vec3f& start, const Vec3f& segment,
                                               const TriangleBatch& batch, int first,
                                               Lanes3<F> normal, F t, F q, MaskOf<F> candidates,
                                               float best, BatchHits* hits, MaskOf<F>* undecided) {
  const Lanes3<F> a = VertexA<F>(batch, first);
  const Lanes3<F> b = VertexB<F>(batch, first);
  const Lanes3<F> c = VertexC<F>(batch, first);
  const Lanes3<F> s = Broadcast<F>(start);
  const Lanes3<F> d = Broadcast<F>(segment);
  const LaneEdges<F> e = EdgesOf(a, b, c);
  const MaskOf<F> sliver = candidates & ((e.abShort | e.bcShort) | e.caShort);
  if (Any(sliver)) {
    const Lanes3<F> p = Select(e.abShort, a, Select(e.bcShort, b, c));
    const Lanes3<F> q2 = Select(e.abShort, b, Select(e.bcShort, c, a));
    const Lanes3<F> r = Select(e.abShort, c, Select(e.bcShort, a, b));
    const Lanes3<F> n = Cross(Sub(q2, p), Sub(r, q2));
    const F rawLength = Sqrt(Dot(n, n));
    const F length = OneWhereZero(rawLength);
    const Lanes3<F> own = {n.x / length, n.y / length, n.z / length};
    const MaskOf<F> huge = sliver & (rawLength == F(kInfiniteLength));
    const LaneCrossing<F> again = PlaneCrossing(s, d, a, own);
    const F bound = Max(q, again.q);
    const MaskOf<F> kept = AndNot(again.crosses, bound > best);
    *undecided = *undecided | huge;
    candidates = AndNot(AndNot(candidates, AndNot(sliver, kept)), huge);
    normal = Select(sliver, own, normal);
    t = Select(sliver, again.t, t);
    q = Select(sliver, again.q, q);
    StoreHits(hits, first, q, Select(sliver, bound, q), normal, a);
  }
  const Lanes3<F> h = {s.x + t * d.x, s.y + t * d.y, s.z + t * d.z};
  return SpatialInside(a, b, c, e, sliver, normal, h, q, candidates);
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
  const F rawLength = Sqrt(Dot(n, n));
  const F length = OneWhereZero(rawLength);
  const Lanes3<F> normal = {n.x / length, n.y / length, n.z / length};

  const Lanes3<F> s = Broadcast<F>(start);
  const Lanes3<F> d = Broadcast<F>(segment);
  const LaneCrossing<F> crossing = PlaneCrossing(s, d, a, normal);
  const MaskOf<F> candidates = AndNot(crossing.crosses, crossing.q > best);
  // A triangle whose squared normal length overflows is left to RayTriangleTest in space: its
  // normal is scaled first, lane by lane.
  const bool spatial = form == InsideTest::SpatialEdgeTest;
  const MaskOf<F> huge = rawLength == F(kInfiniteLength);
  if (!Any(candidates)) {  // the inside test only when it can matter
    if (!spatial || !Any(huge)) return 0;
    return LanesOneByOne(start, segment, batch, first, form, best, LaneBits(huge), hits);
  }

  // The results go out before the inside test, which then loads the vertices again: hits may
  // alias the batch, so the compiler cannot hold them from the first loads, which in the 32-bit
  // build (eight vector registers) stored them all to the stack for every batch, while few
  // batches come this far.
  StoreHits(hits, first, crossing.q, crossing.q, normal, VertexA<F>(batch, first));
  if (!spatial) {
    const Lanes3<F> h = {s.x + crossing.step.x, s.y + crossing.step.y, s.z + crossing.step.z};
    return LaneBits(AndNot(candidates, HorizontalOutside(batch, first, h)));
  }
  MaskOf<F> undecided = huge;
  const MaskOf<F> inside = SpatialHit(start, segment, batch, first, normal, crossing.t, crossing.q,
                                      candidates, best, hits, &undecided);
  const unsigned hit = LaneBits(inside);
  const unsigned rare = LaneBits(undecided);
  if (rare == 0) return hit;
  return hit | LanesOneByOne(start, segment, batch, first, form, best, rare, hits);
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
  unsigned hit = 0;
  for (int first = 0; first < kBatchWidth; first += F::kWidth) {
    hit |= LanesHit<F>(start, segment, batch, first, form, best, hits) << first;
  }
  return hit;
}

}  // namespace
