// The limbs' early-out on the lanes of a batch, written once for every width over a lane type F
// (lanes.h): segment_box.cpp instantiates it with SSE2's four lanes, ray_triangle_x8.cpp with
// AVX's eight. Why it never passes over a triangle that could be hit is argued at the top of
// segment_box.cpp.
#pragma once

#include "picking/lanes.h"
#include "picking/segment_box.h"

namespace {

// How far a hit may lie from its triangle, per unit of the triangle's largest extent along an
// axis: the margin is a thousandth of the longest edge, which is at most sqrt(3) times that
// extent, so 1.74e-3 of it; taken more than twice over, for the roundings on the way.
constexpr float kMarginReach = 4.0e-3f;

// A triangle's least and greatest coordinate along one axis, lane by lane.
template <class F>
struct AxisSpan {
  F least, most;
};

template <class F>
AxisSpan<F> SpanOf(F a, F b, F c) {
  return {Min(Min(a, b), c), Max(Max(a, b), c)};
}

// Whether the gap between the span and the box's [low, high] exceeds reach.
template <class F>
MaskOf<F> GapExceeds(const AxisSpan<F>& span, float low, float high, F reach) {
  return Max(F(low) - span.most, span.least - F(high)) > reach;
}

// Lanes first to first + F::kWidth - 1, as bits, lane first in bit 0.
template <class F>
unsigned LanesFarFromBox(const TriangleBatch& batch, int first, const SegmentBox& box) {
  const AxisSpan<F> x = SpanOf(F::LoadAligned(batch.ax + first), F::LoadAligned(batch.bx + first),
                               F::LoadAligned(batch.cx + first));
  const AxisSpan<F> y = SpanOf(F::LoadAligned(batch.ay + first), F::LoadAligned(batch.by + first),
                               F::LoadAligned(batch.cy + first));
  const AxisSpan<F> z = SpanOf(F::LoadAligned(batch.az + first), F::LoadAligned(batch.bz + first),
                               F::LoadAligned(batch.cz + first));
  const F largest = Max(Max(Max(x.most, -x.least), Max(y.most, -y.least)), Max(z.most, -z.least));
  const MaskOf<F> moderate = largest < kSegmentBoxLimit;
  const F extent = Max(Max(x.most - x.least, y.most - y.least), z.most - z.least);
  const F reach = extent * kMarginReach + box.floorReach;
  const MaskOf<F> far =
      (GapExceeds(x, box.low.x, box.high.x, reach) | GapExceeds(y, box.low.y, box.high.y, reach)) |
      GapExceeds(z, box.low.z, box.high.z, reach);
  return LaneBits(moderate & far);
}

// The lanes of the whole batch far from a usable box, as bits: F::kWidth lanes at a time.
template <class F>
unsigned BatchFarFromBox(const TriangleBatch& batch, const SegmentBox& box) {
  static_assert(kBatchWidth % F::kWidth == 0, "a batch is whole groups of lanes");
  unsigned far = 0;
  for (int first = 0; first < kBatchWidth; first += F::kWidth) {
    far |= LanesFarFromBox<F>(batch, first, box) << first;
  }
  return far;
}

}  // namespace
