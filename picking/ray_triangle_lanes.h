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
// The lanes decide slivers and thin triangles themselves: a sliver's own normal and its crossing,
// a thin triangle's true normal formed in double precision, and the crossings measured against
// the rounding floor and the margin in double precision, as RayTriangleTest measures them.
// RayTriangleTest itself judges, lane by lane, only what the lanes leave to it, in space: a
// triangle whose squared normal length overflows or is not a number (unless thin) and a sliver
// whose own normal's does, whose normal it scales first; and a vast triangle (kVastEdgeSquared),
// which it judges in double precision.
#pragma once

#include "picking/lanes.h"
#include "picking/ray_triangle_x4.h"

namespace {

constexpr float kInfiniteLength = __builtin_inff();
constexpr float kLargestFloat = 3.40282347e38f;
// The lanes' own range (above): no vast triangle (kVastEdgeSquared), a segment within 2^60 of 0.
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

// Whether an edge puts h inside it or less than HitEpsilon outside, or near enough its line that h
// may lie within the rounding floor of the triangle (RayTriangleTest's NearEdgeLine).
template <class F>
MaskOf<F> NearEdgeLine(F v, F edge2, F screen2) {
  return (v >= -HitEpsilon) | (v * v <= Min(screen2, F(kLargestFloat)) * edge2);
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

// SpatialEdgeTolerance: HitEpsilon, or less for a short edge; a lane whose edge is not short
// divides by 1 (its longest2 may be 0).
template <class F>
F EdgeTolerance(F edge2, F longest2, MaskOf<F> isShort) {
  const F capped = F(kShortEdgeBand) * Sqrt(edge2 / Select(isShort, longest2, F(1.0f)));
  return Select(isShort & (capped < HitEpsilon), capped, F(HitEpsilon));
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

// The squared distance from h to the segment p -> q, its end points included, in double
// precision as RayTriangleTest measures it; a lane whose edge has no positive length divides by 1
// and measures from p.
template <class D>
D SegmentDistanceSquared(const Lanes3<D>& p, const Lanes3<D>& q, const Lanes3<D>& h) {
  const Lanes3<D> edge = Sub(q, p);
  const Lanes3<D> toH = Sub(h, p);
  const D edge2 = Dot(edge, edge);
  const MaskOf<D> positive = edge2 > D(0.0);
  D along = Select(positive, Dot(toH, edge) / Select(positive, edge2, D(1.0)), D(0.0));
  along = Select(along < D(0.0), D(0.0), Select(along > D(1.0), D(1.0), along));
  const Lanes3<D> off = {toH.x - along * edge.x, toH.y - along * edge.y, toH.z - along * edge.z};
  return Dot(off, off);
}

// Of half the lanes, in double precision, as bits from bit 0: those whose crossing h lies within
// the rounding floor of the triangle (*withinFloor) and within its margin (*withinMargin).
template <class D>
void MeasureHalf(const Lanes3<D>& a, const Lanes3<D>& b, const Lanes3<D>& c, const Lanes3<D>& h,
                 D scale, D q, D longest2, unsigned* withinFloor, unsigned* withinMargin) {
  const D ab = SegmentDistanceSquared(a, b, h);
  const D bc = SegmentDistanceSquared(b, c, h);
  const D ca = SegmentDistanceSquared(c, a, h);
  const D nearest2 = Select(ab < bc, Select(ab < ca, ab, ca), Select(bc < ca, bc, ca));
  const D rounding2 = D(double{kRoundingSquared}) * (scale * scale + q);
  *withinFloor = LaneBits(nearest2 <= rounding2);
  *withinMargin = LaneBits(nearest2 <= D(double{kMarginRatioSquared}) * longest2);
}

// The lanes to measure (as bits) hit: within the rounding floor of the triangle, or, no edge
// putting them outside by HitEpsilon and no sliver's cap rejecting them, within the margin. Out
// of line: few batches need it.
template <class F>
__attribute__((noinline)) unsigned MeasuredHit(const Lanes3<F>& a, const Lanes3<F>& b,
                                               const Lanes3<F>& c, const LaneEdges<F>& e,
                                               MaskOf<F> sliver, F ab, F bc, F ca,
                                               MaskOf<F> outside, const Lanes3<F>& h, F scale, F q,
                                               unsigned measured) {
  const unsigned rejected =
      LaneBits(outside | (sliver & SliverCapRejects(a, b, c, e, ab, bc, ca, h)));
  unsigned floorLow, marginLow, floorHigh, marginHigh;
  MeasureHalf(LowHalf(a), LowHalf(b), LowHalf(c), LowHalf(h), LowHalf(scale), LowHalf(q),
              LowHalf(e.longest2), &floorLow, &marginLow);
  MeasureHalf(HighHalf(a), HighHalf(b), HighHalf(c), HighHalf(h), HighHalf(scale), HighHalf(q),
              HighHalf(e.longest2), &floorHigh, &marginHigh);
  constexpr int kHalf = F::kWidth / 2;
  const unsigned withinFloor = floorLow | floorHigh << kHalf;
  const unsigned withinMargin = marginLow | marginHigh << kHalf;
  return measured & (withinFloor | (withinMargin & ~rejected));
}

// The candidates whose crossing h lies inside the triangle, as bits, by RayTriangleTest's rule:
// inside every edge of a triangle neither sliver nor thin; or else, every edge's line leaving it
// near enough to lie within the rounding floor, measured (MeasuredHit).
template <class F>
unsigned SpatialInside(const Lanes3<F>& a, const Lanes3<F>& b, const Lanes3<F>& c,
                       const LaneEdges<F>& e, MaskOf<F> sliver, MaskOf<F> thin,
                       const Lanes3<F>& normal, const Lanes3<F>& h, F q, MaskOf<F> candidates) {
  const F ab = SpatialEdgeValue(a, b, normal, h);
  const F bc = SpatialEdgeValue(b, c, normal, h);
  const F ca = SpatialEdgeValue(c, a, normal, h);
  const MaskOf<F> allInside = ((ab >= 0.0f) & (bc >= 0.0f)) & (ca >= 0.0f);
  const MaskOf<F> inside = AndNot(AndNot(candidates & allInside, sliver), thin);
  const F scale = Max(Max(Abs(h.x), Abs(h.y)), Abs(h.z));
  const F screen2 = FloorScreenSquared(scale * scale, q, e.longest2);
  const MaskOf<F> nearEveryLine =
      (NearEdgeLine(ab, e.ab2, screen2) & NearEdgeLine(bc, e.bc2, screen2)) &
      NearEdgeLine(ca, e.ca2, screen2);
  const unsigned measured = LaneBits(AndNot(candidates, inside) & nearEveryLine);
  if (measured == 0) return LaneBits(inside);
  const MaskOf<F> outside = ((ab < -HitEpsilon) | (bc < -HitEpsilon)) | (ca < -HitEpsilon);
  return LaneBits(inside) |
         MeasuredHit(a, b, c, e, sliver, ab, bc, ca, outside, h, scale, q, measured);
}

// The unit normal of each thin lane's triangle from its float vertices in double precision,
// rounded once at the end, as RayTriangleTest's TrueNormalOf; the zero normal for no area. The
// other lanes keep normal, and measure a triangle at 0. Out of line: few batches have a thin lane.
// It returns the normals rather than writing them through a pointer, which would keep the
// caller's normal in memory on every batch.
template <class F>
__attribute__((noinline)) Lanes3<F> TrueNormals(const TriangleBatch& batch, int first,
                                                MaskOf<F> thin, const Lanes3<F>& normal) {
  const Lanes3<F> zero = {F(0.0f), F(0.0f), F(0.0f)};
  const Lanes3<F> a = Select(thin, VertexA<F>(batch, first), zero);
  const Lanes3<F> b = Select(thin, VertexB<F>(batch, first), zero);
  const Lanes3<F> c = Select(thin, VertexC<F>(batch, first), zero);
  using D = DoubleOf<F>;
  const auto unit = [](const Lanes3<D>& p, const Lanes3<D>& q, const Lanes3<D>& r) {
    const Lanes3<D> n = Cross(Sub(q, p), Sub(r, p));
    const D length = Sqrt(Dot(n, n));
    const MaskOf<D> positive = length > D(0.0);
    const D divisor = Select(positive, length, D(1.0));
    return Lanes3<D>{Select(positive, n.x / divisor, D(0.0)),
                     Select(positive, n.y / divisor, D(0.0)),
                     Select(positive, n.z / divisor, D(0.0))};
  };
  const Lanes3<D> low = unit(LowHalf(a), LowHalf(b), LowHalf(c));
  const Lanes3<D> high = unit(HighHalf(a), HighHalf(b), HighHalf(c));
  const Lanes3<F> trueNormal = {FromHalves(low.x, high.x), FromHalves(low.y, high.y),
                                FromHalves(low.z, high.z)};
  return Select(thin, trueNormal, normal);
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

// Where the segment s -> s + d crosses the plane through a of the given normal, as the cheap
// rejections judge it. The scalar kernel stops at a parallel den before it divides, and at a t
// out of range before it multiplies by t, so no lane may raise x / 0, 0 / 0 or infinity * 0: a
// lane whose den is 0 divides by 1 instead (few batches have one, so the others divide at once),
// and a lane out of range goes on with t = 0. Both are rejected anyway.
template <class F>
struct LaneCrossing {
  Lanes3<F> step;     // t * d, 0 in a lane out of range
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
  const F tOnSegment = ZeroWhere(outOfRange, t);
  LaneCrossing<F> crossing;
  crossing.step = {tOnSegment * d.x, tOnSegment * d.y, tOnSegment * d.z};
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

// The candidates hit in space, as bits; in *undecided the slivers left to RayTriangleTest. Out of
// line: few batches come this far.
//
// A sliver's float cross product has lost its short edge to rounding: its crossing is found again
// on the plane of its own normal, (q - p) x (r - q) for its short edge p -> q and third vertex r,
// and its hit stored anew. A sliver whose own normal's squared length overflows is left to
// RayTriangleTest, which scales it first.
template <class F>
__attribute__((noinline)) unsigned SpatialHit(const Vec3f& start, const Vec3f& segment,
                                              const TriangleBatch& batch, int first,
                                              Lanes3<F> normal, const Lanes3<F>& h, F q,
                                              MaskOf<F> candidates, MaskOf<F> thin, float best,
                                              BatchHits* hits, unsigned* undecided) {
  InsideTestLanes<F> lanes = CandidatesForInsideTest(batch, first, h, candidates);
  LaneEdges<F> e = EdgesOf(lanes.a, lanes.b, lanes.c);
  // A vast triangle's float edge values could overflow: RayTriangleTest judges it in double
  // precision, and here it goes on as a triangle at 0.
  const MaskOf<F> vast = candidates & (e.longest2 >= F(kVastEdgeSquared));
  if (Any(vast)) {
    *undecided |= LaneBits(vast);
    candidates = AndNot(candidates, vast);
    lanes = {OnlyWhere(candidates, lanes.a), OnlyWhere(candidates, lanes.b),
             OnlyWhere(candidates, lanes.c), OnlyWhere(candidates, lanes.h)};
    e = EdgesOf(lanes.a, lanes.b, lanes.c);
  }
  const Lanes3<F>& a = lanes.a;
  const Lanes3<F>& b = lanes.b;
  const Lanes3<F>& c = lanes.c;
  const MaskOf<F> sliver = candidates & ((e.abShort | e.bcShort) | e.caShort);
  const MaskOf<F> ownNormal = AndNot(sliver, thin);  // a thin one has its true normal already
  if (Any(ownNormal)) {
    const Lanes3<F> s = Broadcast<F>(start);
    const Lanes3<F> d = Broadcast<F>(segment);
    const Lanes3<F> p = Select(e.abShort, a, Select(e.bcShort, b, c));
    const Lanes3<F> q2 = Select(e.abShort, b, Select(e.bcShort, c, a));
    const Lanes3<F> r = Select(e.abShort, c, Select(e.bcShort, a, b));
    const Lanes3<F> n = Cross(Sub(q2, p), Sub(r, q2));
    const F rawLength = Sqrt(Dot(n, n));
    const F length = OneWhereZero(rawLength);
    const Lanes3<F> own = {n.x / length, n.y / length, n.z / length};
    const MaskOf<F> huge = ownNormal & (rawLength == F(kInfiniteLength));
    const LaneCrossing<F> again = PlaneCrossing(s, d, a, own);
    const F bound = Max(q, again.q);
    const MaskOf<F> kept = AndNot(again.crosses, bound > best);
    candidates = AndNot(AndNot(candidates, AndNot(ownNormal, kept)), huge);
    normal = Select(ownNormal, own, normal);
    q = Select(ownNormal, again.q, q);
    const Lanes3<F> crossing = {s.x + again.step.x, s.y + again.step.y, s.z + again.step.z};
    lanes.h = Select(ownNormal & candidates, crossing, lanes.h);
    StoreHits(hits, first, q, Select(ownNormal, bound, q), normal, a);
    *undecided |= LaneBits(huge);
  }
  return SpatialInside(a, b, c, e, sliver, thin, normal, lanes.h, q, candidates);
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
  const F rawLength = Sqrt(n2);
  const F length = OneWhereZero(rawLength);
  Lanes3<F> normal = {n.x / length, n.y / length, n.z / length};
  // In space a thin triangle's float cross product may have lost its direction: its normal comes
  // from double precision (RayTriangleTest's thin test, taken where e1 and e2 end). Left to
  // RayTriangleTest, which scales their normal first: the triangles whose squared normal length
  // overflows or is not a number (a vast one's cross product may overflow), but for the thin
  // ones, whose true normal the lanes have. One branch decides both for the common batch.
  const bool spatial = form == InsideTest::SpatialEdgeTest;
  constexpr unsigned kAllLanes = (1u << F::kWidth) - 1;
  MaskOf<F> thin = n2 < F(0.0f);  // none: no sum of squares lies below 0
  unsigned rare = 0;
  if (spatial) {
    const F d12 = Dot(e1, e2);
    thin = n2 < F(kThinRatioSquared) * n2 + (F(kThinRatioSquared) * d12) * d12;
    const MaskOf<F> finite = n2 <= F(kLargestFloat);
    if (LaneBits(AndNot(finite, thin)) != kAllLanes) {
      if (Any(thin)) normal = TrueNormals(batch, first, thin, normal);
      rare = LaneBits(finite | thin) ^ kAllLanes;
    }
  }

  const Lanes3<F> s = Broadcast<F>(start);
  const Lanes3<F> d = Broadcast<F>(segment);
  const LaneCrossing<F> crossing = PlaneCrossing(s, d, a, normal);
  const F q = crossing.q;
  // No lane left to RayTriangleTest is a candidate: its normal, n divided by an infinite or
  // not-a-number length, is zero, which is parallel to every segment, or not a number, whose q is.
  const MaskOf<F> candidates = AndNot(crossing.crosses, q > best);
  if (!Any(candidates)) {  // the inside test only when it can matter
    if (rare == 0) return 0;
    return LanesOneByOne(start, segment, batch, first, form, best, rare, hits);
  }

  // The results go out before the inside test, which then loads the vertices again: hits may
  // alias the batch, so the compiler cannot hold them from the first loads, which in the 32-bit
  // build (eight vector registers) stored them all to the stack for every batch, while few
  // batches come this far.
  StoreHits(hits, first, q, q, normal, VertexA<F>(batch, first));
  const Lanes3<F> h = {s.x + crossing.step.x, s.y + crossing.step.y, s.z + crossing.step.z};
  unsigned hit = 0;
  if (spatial) {
    hit =
        SpatialHit(start, segment, batch, first, normal, h, q, candidates, thin, best, hits, &rare);
  } else {
    hit = LaneBits(AndNot(candidates, HorizontalOutside(batch, first, h, candidates)));
  }
  if (rare == 0) return hit;
  return hit | LanesOneByOne(start, segment, batch, first, form, best, rare, hits);
}

// The bits of |v| less those of kLaneSegmentLimit: negative exactly where |v| lies below the
// limit, not where v is infinite or not a number, whose bits are larger.
inline int BelowLaneLimit(float v) {
  unsigned bits = 0, limit = 0;
  __builtin_memcpy(&bits, &v, sizeof bits);
  __builtin_memcpy(&limit, &kLaneSegmentLimit, sizeof limit);
  return int(bits & 0x7fffffffu) - int(limit);
}

// Whether the lanes take on a segment: its start and vector within 2^60 of 0, not a number none.
// In integers, where the six signs join with & and one branch: six float comparisons joined from
// their flags cost the 8-wide kernel 5-9% on every batch, this about half of that.
inline bool SegmentInLaneRange(const Vec3f& start, const Vec3f& segment) {
  const int below = BelowLaneLimit(start.x) & BelowLaneLimit(start.y) & BelowLaneLimit(start.z) &
                    BelowLaneLimit(segment.x) & BelowLaneLimit(segment.y) &
                    BelowLaneLimit(segment.z);
  return below < 0;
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
