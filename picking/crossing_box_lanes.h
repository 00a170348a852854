// The terrain's early-out on lanes of triangles, written once for every width over a lane type F
// (lanes.h): crossing_box.cpp instantiates it with SSE2's four lanes, ray_triangle_x8.cpp with
// AVX's eight. It judges lanes loaded from a batch, or straight from a terrain's vertex records,
// so that a group of tiles it rules out is never built into a batch. Why it never rejects what
// HorizontalEdgeTest would accept is argued at the top of crossing_box.cpp.
#pragma once

#include "picking/crossing_box.h"
#include "picking/lanes.h"

namespace {

template <class F>
struct BoxLanes {
  F xLow, xHigh, zLow, zHigh;
  F xFlip, zFlip;  // xLow ^ xHigh and zLow ^ zHigh, bit by bit: one corner from the other
};

// A box of no area: a vertical segment's, whose one corner is every corner.
inline bool IsPoint(const CrossingBox& box) {
  return box.xLow == box.xHigh && box.zLow == box.zHigh;
}

template <class F>
BoxLanes<F> BoxLanesOf(const CrossingBox& box) {
  const F xLow = box.xLow, xHigh = box.xHigh, zLow = box.zLow, zHigh = box.zHigh;
  return {xLow, xHigh, zLow, zHigh, xLow ^ xHigh, zLow ^ zHigh};
}

// The x and z of each lane's three vertices: all the horizontal inside test reads of them.
template <class F>
struct FootprintLanes {
  F ax, az, bx, bz, cx, cz;
};

// What both tests need of a lane's triangle: whether all its x and z lie below
// kCrossingBoxLimit, the largest of their magnitudes, and k as the kernel computes it, from
// e1 = b - a and e2 = c - a, with its two products.
template <class F>
struct FootprintShape {
  F largest;
  MaskOf<F> moderate;
  F e1x, e1z, e2x, e2z, product1, product2, k;
};

template <class F>
__attribute__((always_inline)) inline FootprintShape<F> ShapeOf(const FootprintLanes<F>& t) {
  FootprintShape<F> shape;
  shape.largest =
      Max(Max(Max(Abs(t.ax), Abs(t.az)), Max(Abs(t.bx), Abs(t.bz))), Max(Abs(t.cx), Abs(t.cz)));
  shape.moderate = shape.largest < kCrossingBoxLimit;
  shape.e1x = t.bx - t.ax;
  shape.e1z = t.bz - t.az;
  shape.e2x = t.cx - t.ax;
  shape.e2z = t.cz - t.az;
  shape.product1 = shape.e1z * shape.e2x;
  shape.product2 = shape.e1x * shape.e2z;
  shape.k = shape.product1 - shape.product2;
  return shape;
}

// Whether edge p -> q rejects every point of the box, lane by lane; kSign holds k's sign bit.
// v falls with hz where side * ex < 0, and rises with hx where side * ez < 0; where ex or ez is
// zero either corner gives the same v, and where it is NaN so is v. A box that is a point (a
// vertical segment) has one corner.
template <class F, bool kPoint>
__attribute__((always_inline)) inline MaskOf<F> EdgeRejectsBox(F px, F pz, F qx, F qz, F kSign,
                                                               const BoxLanes<F>& box) {
  const F ex = qx - px;
  const F ez = qz - pz;
  const F hz = kPoint ? box.zLow : FlipWhereNegative(kSign ^ ex, box.zLow, box.zFlip);
  const F hx = kPoint ? box.xLow : FlipWhereNegative(kSign ^ ez, box.xHigh, box.xFlip);
  const F w = ex * (hz - pz) - ez * (hx - px);
  return (kSign ^ w) > HitEpsilon;
}

// The lanes whose triangle HorizontalEdgeTest rejects at every point of the box.
template <class F, bool kPoint>
__attribute__((always_inline)) inline MaskOf<F> FootprintOutsideBox(const FootprintLanes<F>& t,
                                                                    const BoxLanes<F>& box) {
  const FootprintShape<F> shape = ShapeOf(t);
  const F kSign = SignBits(shape.k);
  const MaskOf<F> hasArea = shape.k != 0.0f;
  const MaskOf<F> rejects = (EdgeRejectsBox<F, kPoint>(t.ax, t.az, t.bx, t.bz, kSign, box) |
                             EdgeRejectsBox<F, kPoint>(t.bx, t.bz, t.cx, t.cz, kSign, box)) |
                            EdgeRejectsBox<F, kPoint>(t.cx, t.cz, t.ax, t.az, kSign, box);
  return (shape.moderate & hasArea) & rejects;
}

// What the line test needs of the segment in x and z: its start and direction, and the bounds
// of crossing_box.cpp that depend on it alone.
template <class F>
struct LineLanes {
  F startX, startZ, dx, dz;
  F largest;     // M: the largest magnitude of the box's corners
  F offLine;     // how far, times |d|, a crossing may round off the line
  F valueSlack;  // per unit of a vertex's largest magnitude plus M, the rounding of its value
};

// One unit in the last place, the most one operation rounds by in any rounding mode.
constexpr float kUnitRoundoff = 0x1p-23f;

// Magnitudes of the box's finite corners, without a library call in the AVX source.
inline float Magnitude(float v) { return v < 0.0f ? -v : v; }
inline float Larger(float u, float v) { return u > v ? u : v; }

template <class F>
LineLanes<F> LineLanesOf(const CrossingBox& box, const Vec3f& start, const Vec3f& segment) {
  const float largest = Larger(Larger(Magnitude(box.xLow), Magnitude(box.xHigh)),
                               Larger(Magnitude(box.zLow), Magnitude(box.zHigh)));
  const float length = Magnitude(segment.x) + Magnitude(segment.z);
  return {start.x,
          start.z,
          segment.x,
          segment.z,
          largest,
          8.0f * kUnitRoundoff * length * (length + largest),
          4.0f * kUnitRoundoff * length};
}

// The lanes whose triangle lies so far to one side of the segment's x-z line that the
// horizontal test's band, widened by the kernel's rounding, cannot reach it (crossing_box.cpp):
// the line's value L at each vertex, lo and hi the least and greatest; a crossing at barycentric
// weights each at least -lambda has L >= lo - 2 lambda (hi - lo), where lambda is the band E
// over |k|.
template <class F>
__attribute__((always_inline)) inline MaskOf<F> FootprintOffLine(const FootprintLanes<F>& t,
                                                                 const LineLanes<F>& line) {
  const FootprintShape<F> shape = ShapeOf(t);
  const F la = line.dx * (t.az - line.startZ) - line.dz * (t.ax - line.startX);
  const F lb = line.dx * (t.bz - line.startZ) - line.dz * (t.bx - line.startX);
  const F lc = line.dx * (t.cz - line.startZ) - line.dz * (t.cx - line.startX);
  const F lo = Min(Min(la, lb), lc);
  const F hi = Max(Max(la, lb), lc);
  const F margin = Max(lo, -hi);
  const F reach = shape.largest + line.largest;
  // Also what flushing denormals to zero may take from the values.
  const F valueError = line.valueSlack * reach + 0x1p-100f;
  const F kLow =
      Abs(shape.k) - (Abs(shape.product1) + Abs(shape.product2)) * (8.0f * kUnitRoundoff);
  const F edges = (Abs(shape.e1x) + Abs(shape.e1z)) + (Abs(shape.e2x) + Abs(shape.e2z));
  const F band = edges * reach * (8.0f * kUnitRoundoff) + HitEpsilon;
  const F clear = (margin - valueError) - line.offLine;
  const MaskOf<F> apart = (shape.moderate & (kLow > 0.0f)) & (clear > 0.0f);
  return apart & (clear * kLow > band * ((hi - lo) + valueError * 2.0f) * 2.5f);
}

// What a group's lanes are judged against: the segment's box, a point one, or its line.
enum class LaneTest { Point, Box, Line };

// Both the segment's box and its line, as the tests read them.
template <class F>
struct SegmentLanes {
  BoxLanes<F> box;
  LineLanes<F> line;
};

template <class F>
SegmentLanes<F> SegmentLanesOf(const CrossingBox& box, const Vec3f& start, const Vec3f& segment) {
  return {BoxLanesOf<F>(box), LineLanesOf<F>(box, start, segment)};
}

template <class F, LaneTest kTest>
__attribute__((always_inline)) inline MaskOf<F> FootprintRuledOut(const FootprintLanes<F>& t,
                                                                  const SegmentLanes<F>& lanes) {
  if (kTest == LaneTest::Line) return FootprintOffLine(t, lanes.line);
  return FootprintOutsideBox<F, kTest == LaneTest::Point>(t, lanes.box);
}

// Lanes first to first + F::kWidth - 1 of a batch, as bits, lane first in bit 0.
template <class F, bool kPoint>
unsigned LanesOutsideBox(const TriangleBatch& batch, int first, const BoxLanes<F>& box) {
  const FootprintLanes<F> t = {F::LoadAligned(batch.ax + first), F::LoadAligned(batch.az + first),
                               F::LoadAligned(batch.bx + first), F::LoadAligned(batch.bz + first),
                               F::LoadAligned(batch.cx + first), F::LoadAligned(batch.cz + first)};
  return LaneBits(FootprintOutsideBox<F, kPoint>(t, box));
}

// The lanes of the whole batch that HorizontalEdgeTest rejects at every point of box, a usable
// box, as bits: F::kWidth lanes at a time.
template <class F>
unsigned BatchOutsideBox(const TriangleBatch& batch, const CrossingBox& box) {
  static_assert(kBatchWidth % F::kWidth == 0, "a batch is whole groups of lanes");
  const BoxLanes<F> lanes = BoxLanesOf<F>(box);
  const bool point = IsPoint(box);
  unsigned outside = 0;
  for (int first = 0; first < kBatchWidth; first += F::kWidth) {
    outside |= (point ? LanesOutsideBox<F, true>(batch, first, lanes)
                      : LanesOutsideBox<F, false>(batch, first, lanes))
               << first;
  }
  return outside;
}

// The lanes of the whole batch that lie off the segment's line (FootprintOffLine), as bits.
template <class F>
unsigned BatchOffLine(const TriangleBatch& batch, const CrossingBox& box, const Vec3f& start,
                      const Vec3f& segment) {
  const LineLanes<F> line = LineLanesOf<F>(box, start, segment);
  unsigned off = 0;
  for (int first = 0; first < kBatchWidth; first += F::kWidth) {
    const FootprintLanes<F> t = {
        F::LoadAligned(batch.ax + first), F::LoadAligned(batch.az + first),
        F::LoadAligned(batch.bx + first), F::LoadAligned(batch.bz + first),
        F::LoadAligned(batch.cx + first), F::LoadAligned(batch.cz + first)};
    off |= LaneBits(FootprintOffLine(t, line)) << first;
  }
  return off;
}

// A terrain's triangles straight from its vertex records. Triangles i to i + 7 (i a multiple
// of eight, so four whole tiles) take a from the even records 2i to 2i + 14 and b from the odd
// ones, and c is a of the neighbouring lane: tile j's triangles (4j, 4j + 1, 4j + 2) and
// (4j + 2, 4j + 3, 4j). Each record is read with one 16-byte load of its x, z, height and the
// first 4 bytes after them, all within the record; those bytes go unused.
constexpr int kRecordFloats = int(sizeof(MatrixVertex) / sizeof(float));
static_assert(sizeof(MatrixVertex) % sizeof(float) == 0, "records of whole floats");

// Records of lanes 0 to F::kWidth - 1 from records on, two records a lane, in world space: the
// same adds as the command's own vertex reads, lane by lane.
template <class F>
__attribute__((always_inline)) inline void RecordsInWorld(const MatrixVertex* records,
                                                          const Lanes3<F>& position,
                                                          Lanes3<F>* world) {
  F x, z, negatedHeight;
  LoadStrided3(reinterpret_cast<const float*>(records), 2 * kRecordFloats, &x, &z, &negatedHeight);
  *world = {position.x + x, position.y - negatedHeight, position.z + z};
}

// Lanes first to first + F::kWidth - 1 of the group of tiles at group (triangle first's a is
// record 2 * first from group), as bits.
template <class F, LaneTest kTest>
__attribute__((always_inline)) inline unsigned TileLanesOutside(const MatrixVertex* group,
                                                                int first,
                                                                const Lanes3<F>& position,
                                                                const SegmentLanes<F>& lanes) {
  Lanes3<F> a, b;
  RecordsInWorld(group + 2 * first, position, &a);
  RecordsInWorld(group + 2 * first + 1, position, &b);
  const FootprintLanes<F> t = {a.x, a.z, b.x, b.z, SwapPairs(a.x), SwapPairs(a.z)};
  return LaneBits(FootprintRuledOut<F, kTest>(t, lanes));
}

// The group's eight lanes as bits; where enough is to stop at the first lanes that are not all
// ruled out, only whether all are.
template <class F, LaneTest kTest, bool kAllLanes>
__attribute__((always_inline)) inline unsigned TileGroupOutsideBox(const MatrixVertex* group,
                                                                   const Lanes3<F>& position,
                                                                   const SegmentLanes<F>& lanes) {
  static_assert(kBatchWidth % F::kWidth == 0, "a batch is whole groups of lanes");
  constexpr unsigned kAll = (1u << F::kWidth) - 1;
  unsigned outside = 0;
  for (int first = 0; first < kBatchWidth; first += F::kWidth) {
    const unsigned bits = TileLanesOutside<F, kTest>(group, first, position, lanes);
    if (!kAllLanes && bits != kAll) return 0;
    outside |= bits << first;
  }
  return outside;
}

// The group's triangles, numbered from firstTriangle, in a full batch.
template <class F>
void BatchTileGroup(const MatrixVertex* group, const Lanes3<F>& position, int firstTriangle,
                    TriangleBatch* batch) {
  for (int first = 0; first < kBatchWidth; first += F::kWidth) {
    Lanes3<F> a, b;
    RecordsInWorld(group + 2 * first, position, &a);
    RecordsInWorld(group + 2 * first + 1, position, &b);
    Store(batch->ax + first, a.x);
    Store(batch->ay + first, a.y);
    Store(batch->az + first, a.z);
    Store(batch->bx + first, b.x);
    Store(batch->by + first, b.y);
    Store(batch->bz + first, b.z);
    Store(batch->cx + first, SwapPairs(a.x));
    Store(batch->cy + first, SwapPairs(a.y));
    Store(batch->cz + first, SwapPairs(a.z));
  }
  for (int lane = 0; lane < kBatchWidth; ++lane) batch->number[lane] = firstTriangle + lane;
  batch->count = kBatchWidth;
}

template <class F, LaneTest kTest, bool kEarlyOut>
int OfferTileGroupsWith(const TileScan& scan, NearestHit* search) {
  constexpr unsigned kAll = (1u << kBatchWidth) - 1;
  const Lanes3<F> position = Broadcast<F>(scan.position);
  const SegmentLanes<F> lanes = SegmentLanesOf<F>(scan.box, scan.start, scan.segment);
  TriangleBatch batch;
  int i = 0;
  for (; i + kBatchWidth <= scan.triangleCount; i += kBatchWidth) {
    const MatrixVertex* group = scan.records + 2 * i;
    if (kEarlyOut && TileGroupOutsideBox<F, kTest, false>(group, position, lanes) == kAll) {
      continue;
    }
    BatchTileGroup(group, position, i, &batch);
    OfferBatch(search, batch, scan.start, scan.segment, InsideTest::HorizontalEdgeTest);
  }
  return i;
}

// OfferTileGroups on lanes of type F.
template <class F>
int OfferTileGroupsOn(const TileScan& scan, NearestHit* search) {
  switch (scan.test) {
    case GroupTest::None:
      return OfferTileGroupsWith<F, LaneTest::Box, false>(scan, search);
    case GroupTest::Line:
      return OfferTileGroupsWith<F, LaneTest::Line, true>(scan, search);
    case GroupTest::Box:
      break;
  }
  if (IsPoint(scan.box)) return OfferTileGroupsWith<F, LaneTest::Point, true>(scan, search);
  return OfferTileGroupsWith<F, LaneTest::Box, true>(scan, search);
}

// TileGroupOutside on lanes of type F.
template <class F>
unsigned TileGroupOutsideOn(const MatrixVertex* group, const Vec3f& position, const Vec3f& start,
                            const Vec3f& segment, GroupTest test) {
  const Lanes3<F> at = Broadcast<F>(position);
  const CrossingBox box = CrossingBoxOf(start, segment);
  const SegmentLanes<F> lanes = SegmentLanesOf<F>(box, start, segment);
  if (test == GroupTest::Line)
    return TileGroupOutsideBox<F, LaneTest::Line, true>(group, at, lanes);
  if (IsPoint(box)) return TileGroupOutsideBox<F, LaneTest::Point, true>(group, at, lanes);
  return TileGroupOutsideBox<F, LaneTest::Box, true>(group, at, lanes);
}

}  // namespace
