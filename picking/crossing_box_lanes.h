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
};

// A box of no area: a vertical segment's, whose one corner is every corner.
inline bool IsPoint(const CrossingBox& box) {
  return box.xLow == box.xHigh && box.zLow == box.zHigh;
}

template <class F>
BoxLanes<F> BoxLanesOf(const CrossingBox& box) {
  return {box.xLow, box.xHigh, box.zLow, box.zHigh};
}

// The x and z of each lane's three vertices: all the horizontal inside test reads of them.
template <class F>
struct FootprintLanes {
  F ax, az, bx, bz, cx, cz;
};

// Whether edge p -> q rejects every point of the box, lane by lane; kSign holds k's sign bit.
// v falls with hz where side * ex < 0, and rises with hx where side * ez < 0; where ex or ez is
// zero either corner gives the same v, and where it is NaN so is v. A box that is a point (a
// vertical segment) has one corner.
template <class F, bool kPoint>
__attribute__((always_inline)) inline MaskOf<F> EdgeRejectsBox(F px, F pz, F qx, F qz, F kSign,
                                                               const BoxLanes<F>& box) {
  const F ex = qx - px;
  const F ez = qz - pz;
  const F hz = kPoint ? box.zLow : SelectWhereNegative(kSign ^ ex, box.zHigh, box.zLow);
  const F hx = kPoint ? box.xLow : SelectWhereNegative(kSign ^ ez, box.xLow, box.xHigh);
  const F w = ex * (hz - pz) - ez * (hx - px);
  return (kSign ^ w) > HitEpsilon;
}

// The lanes whose triangle HorizontalEdgeTest rejects at every point of the box.
template <class F, bool kPoint>
__attribute__((always_inline)) inline MaskOf<F> FootprintOutsideBox(const FootprintLanes<F>& t,
                                                                    const BoxLanes<F>& box) {
  const F largest =
      Max(Max(Max(Abs(t.ax), Abs(t.az)), Max(Abs(t.bx), Abs(t.bz))), Max(Abs(t.cx), Abs(t.cz)));
  const MaskOf<F> moderate = largest < kCrossingBoxLimit;
  // k as the kernel computes it, from e1 = b - a and e2 = c - a.
  const F e1x = t.bx - t.ax, e1z = t.bz - t.az;
  const F e2x = t.cx - t.ax, e2z = t.cz - t.az;
  const F k = e1z * e2x - e1x * e2z;
  const F kSign = SignBits(k);
  const MaskOf<F> hasArea = k != 0.0f;
  const MaskOf<F> rejects = (EdgeRejectsBox<F, kPoint>(t.ax, t.az, t.bx, t.bz, kSign, box) |
                             EdgeRejectsBox<F, kPoint>(t.bx, t.bz, t.cx, t.cz, kSign, box)) |
                            EdgeRejectsBox<F, kPoint>(t.cx, t.cz, t.ax, t.az, kSign, box);
  return (moderate & hasArea) & rejects;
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
template <class F, bool kPoint>
__attribute__((always_inline)) inline unsigned TileLanesOutside(const MatrixVertex* group,
                                                                int first,
                                                                const Lanes3<F>& position,
                                                                const BoxLanes<F>& box) {
  Lanes3<F> a, b;
  RecordsInWorld(group + 2 * first, position, &a);
  RecordsInWorld(group + 2 * first + 1, position, &b);
  const FootprintLanes<F> t = {a.x, a.z, b.x, b.z, SwapPairs(a.x), SwapPairs(a.z)};
  return LaneBits(FootprintOutsideBox<F, kPoint>(t, box));
}

// The group's eight lanes as bits; where enough is to stop at the first lanes that are not all
// outside, only whether all are.
template <class F, bool kPoint, bool kAllLanes>
__attribute__((always_inline)) inline unsigned TileGroupOutsideBox(const MatrixVertex* group,
                                                                   const Lanes3<F>& position,
                                                                   const BoxLanes<F>& box) {
  static_assert(kBatchWidth % F::kWidth == 0, "a batch is whole groups of lanes");
  constexpr unsigned kAll = (1u << F::kWidth) - 1;
  unsigned outside = 0;
  for (int first = 0; first < kBatchWidth; first += F::kWidth) {
    const unsigned lanes = TileLanesOutside<F, kPoint>(group, first, position, box);
    if (!kAllLanes && lanes != kAll) return 0;
    outside |= lanes << first;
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

enum class EarlyOut { Off, Point, Box };

template <class F, EarlyOut kEarlyOut>
int OfferTileGroupsWith(const TileScan& scan, NearestHit* search) {
  constexpr unsigned kAll = (1u << kBatchWidth) - 1;
  const Lanes3<F> position = Broadcast<F>(scan.position);
  const BoxLanes<F> box = BoxLanesOf<F>(scan.box);
  TriangleBatch batch;
  int i = 0;
  for (; i + kBatchWidth <= scan.triangleCount; i += kBatchWidth) {
    const MatrixVertex* group = scan.records + 2 * i;
    if (kEarlyOut != EarlyOut::Off &&
        TileGroupOutsideBox<F, kEarlyOut == EarlyOut::Point, false>(group, position, box) == kAll) {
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
  if (!scan.earlyOut) return OfferTileGroupsWith<F, EarlyOut::Off>(scan, search);
  if (IsPoint(scan.box)) return OfferTileGroupsWith<F, EarlyOut::Point>(scan, search);
  return OfferTileGroupsWith<F, EarlyOut::Box>(scan, search);
}

// TileGroupOutside on lanes of type F.
template <class F>
unsigned TileGroupOutsideOn(const MatrixVertex* group, const Vec3f& position,
                            const CrossingBox& box) {
  const Lanes3<F> lanes = Broadcast<F>(position);
  if (IsPoint(box)) return TileGroupOutsideBox<F, true, true>(group, lanes, BoxLanesOf<F>(box));
  return TileGroupOutsideBox<F, false, true>(group, lanes, BoxLanesOf<F>(box));
}

}  // namespace
