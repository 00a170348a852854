// The terrain's early-out on the lanes of a batch, written once for every width over a lane type
// F (lanes.h): SurelyOutside's SSE2 form (crossing_box.cpp) and its AVX form
// (ray_triangle_x8.cpp) are its instances. Why it never rejects what HorizontalEdgeTest would
// accept is argued at the top of crossing_box.cpp.
#pragma once

#include "picking/crossing_box.h"
#include "picking/lanes.h"

namespace {

template <class F>
struct BoxLanes {
  F xLow, xHigh, zLow, zHigh;
};

// Whether edge p -> q rejects every point of the box, lane by lane; kSign holds k's sign bit.
// v falls with hz where side * ex < 0, and rises with hx where side * ez < 0; where ex or ez is
// zero either corner gives the same v, and where it is NaN so is v. A box that is a point (a
// vertical segment) has one corner.
template <class F, bool kPoint>
MaskOf<F> EdgeRejectsBox(F px, F pz, F qx, F qz, F kSign, const BoxLanes<F>& box) {
  const F ex = qx - px;
  const F ez = qz - pz;
  const F hz = kPoint ? box.zLow : SelectWhereNegative(kSign ^ ex, box.zHigh, box.zLow);
  const F hx = kPoint ? box.xLow : SelectWhereNegative(kSign ^ ez, box.xLow, box.xHigh);
  const F w = ex * (hz - pz) - ez * (hx - px);
  return (kSign ^ w) > HitEpsilon;
}

// Lanes first to first + F::kWidth - 1, as bits, lane first in bit 0.
template <class F, bool kPoint>
unsigned LanesOutsideBox(const TriangleBatch& batch, int first, const BoxLanes<F>& box) {
  const F ax = F::LoadAligned(batch.ax + first), az = F::LoadAligned(batch.az + first);
  const F bx = F::LoadAligned(batch.bx + first), bz = F::LoadAligned(batch.bz + first);
  const F cx = F::LoadAligned(batch.cx + first), cz = F::LoadAligned(batch.cz + first);
  const F largest = Max(Max(Max(Abs(ax), Abs(az)), Max(Abs(bx), Abs(bz))), Max(Abs(cx), Abs(cz)));
  const MaskOf<F> moderate = largest < kCrossingBoxLimit;
  // k as the kernel computes it, from e1 = b - a and e2 = c - a.
  const F e1x = bx - ax, e1z = bz - az;
  const F e2x = cx - ax, e2z = cz - az;
  const F k = e1z * e2x - e1x * e2z;
  const F kSign = SignBits(k);
  const MaskOf<F> hasArea = k != 0.0f;
  const MaskOf<F> rejects = (EdgeRejectsBox<F, kPoint>(ax, az, bx, bz, kSign, box) |
                             EdgeRejectsBox<F, kPoint>(bx, bz, cx, cz, kSign, box)) |
                            EdgeRejectsBox<F, kPoint>(cx, cz, ax, az, kSign, box);
  return LaneBits((moderate & hasArea) & rejects);
}

// The lanes of the whole batch that HorizontalEdgeTest rejects at every point of box, a usable
// box, as bits: F::kWidth lanes at a time.
template <class F>
unsigned BatchOutsideBox(const TriangleBatch& batch, const CrossingBox& box) {
  static_assert(kBatchWidth % F::kWidth == 0, "a batch is whole groups of lanes");
  const BoxLanes<F> lanes = {box.xLow, box.xHigh, box.zLow, box.zHigh};
  const bool point = box.xLow == box.xHigh && box.zLow == box.zHigh;
  unsigned outside = 0;
  for (int first = 0; first < kBatchWidth; first += F::kWidth) {
    outside |= (point ? LanesOutsideBox<F, true>(batch, first, lanes)
                      : LanesOutsideBox<F, false>(batch, first, lanes))
               << first;
  }
  return outside;
}

}  // namespace
