// Why the limbs' early-out never passes over a triangle that SpatialEdgeTest would hit.
//
// 1. Every crossing a kernel computes lies in the box of the start point s and of fl(s + d): it
//    takes t in [0, 1] (a sliver's second crossing too), and h = fl(s + fl(t * d)) lies between
//    s and fl(s + d) coordinate by coordinate, as rounding is monotone and keeps 0 and d; a
//    crossing computed in double and rounded once lies between them as well.
// 2. No hit lies farther from its triangle (edges and corners included) than the margin, a
//    thousandth of its longest edge, or the rounding floor, 2 units in the last place of
//    sqrt(largest |h|^2 + q): the band and the floor are measured against them, and a crossing
//    inside every edge of a triangle that is neither thin nor a sliver lies within the tilt of
//    its float normal (under 3.2e-4, from rounding of a few units in the last place of
//    |b - a| |c - a| beside a normal at least 1e-3 of that) times its longest edge. A triangle
//    lies in its own box, so a hit lies within that reach of the triangle's box.
// 3. The reach is bounded per lane from above. The margin is at most 1.74e-3 times the
//    triangle's largest extent along an axis; kMarginReach takes 4e-3. The floor is at most
//    2 FLT_EPSILON (B + L), B the largest coordinate of the box, L = |dx| + |dy| + |dz| >= |d|
//    >= sqrt(q); floorReach takes kFloorReachUlps = 16 of them, eight times today's floor, so
//    that a floor computed otherwise but within a few units in the last place of the crossing's
//    scale is still inside it.
// 4. Both bounds hold only while the kernel's own are finite: below kSegmentBoxLimit in the
//    box and the segment's length (for the floor, from |h|^2 + q) and in the triangle's
//    coordinates (for the margin, from its squared edge lengths, and for the squared distances
//    measured against both), nothing squared reaches 2^124. Elsewhere nothing is judged.
// 5. A gap fl(low - most) or fl(least - high) rounds at most half a unit up, so a computed gap
//    above the computed reach (itself within a few roundings of the bound, which the factors
//    above cover twice over) is a true gap above the true reach: no crossing in the box is
//    within reach of the triangle. A lane with a coordinate that is not finite is rejected by the
//    kernel itself (its normal is not a number), so what the early-out says of it does not
//    matter; an infinite extent gives an infinite reach, never exceeded.
#include "picking/segment_box.h"

#include <cfloat>
#include <cmath>

#include "picking/lanes4_sse2.h"
#include "picking/ray_triangle_x8.h"
#include "picking/segment_box_lanes.h"

namespace {

constexpr float kFloorReachUlps = 16.0f;

bool limbEarlyOutUsed = true;

bool Finite(const Vec3f& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Largest(float u, float v) { return u > v ? u : v; }

}  // namespace

SegmentBox SegmentBoxOf(const Vec3f& start, const Vec3f& segment) {
  const Vec3f end = {start.x + segment.x, start.y + segment.y, start.z + segment.z};
  SegmentBox box;
  box.low = {std::fmin(start.x, end.x), std::fmin(start.y, end.y), std::fmin(start.z, end.z)};
  box.high = {std::fmax(start.x, end.x), std::fmax(start.y, end.y), std::fmax(start.z, end.z)};
  const float largest = Largest(Largest(Largest(std::fabs(box.low.x), std::fabs(box.high.x)),
                                        Largest(std::fabs(box.low.y), std::fabs(box.high.y))),
                                Largest(std::fabs(box.low.z), std::fabs(box.high.z)));
  const float length = std::fabs(segment.x) + std::fabs(segment.y) + std::fabs(segment.z);
  box.floorReach = kFloorReachUlps * FLT_EPSILON * (largest + length);
  box.usable =
      Finite(start) && Finite(segment) && Finite(end) && largest + length < kSegmentBoxLimit;
  return box;
}

unsigned FarFromSegment(const TriangleBatch& batch, const SegmentBox& box) {
  if (!box.usable) return 0;
  if (SelectedTriangleKernel() == TriangleKernel::Avx) return FarFromSegmentX8(batch, box);
  return BatchFarFromBox<Float4>(batch, box);
}

void OfferBatchUnlessFar(NearestHit* search, const TriangleBatch& batch, const Vec3f& start,
                         const Vec3f& segment, const SegmentBox& box) {
  const unsigned used = (1u << batch.count) - 1;
  if (limbEarlyOutUsed && (FarFromSegment(batch, box) & used) == used) return;
  OfferBatch(search, batch, start, segment, InsideTest::SpatialEdgeTest);
}

void UseLimbEarlyOut(bool use) { limbEarlyOutUsed = use; }
