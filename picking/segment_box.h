// The limbs' early-out: a batch of triangles is passed over when no triangle of it can be hit,
// because the box of the segment lies farther from each triangle's own box than any hit may lie
// from its triangle (the margin and the rounding floor of SpatialEdgeTest). Decided in the lanes
// before the kernel runs; it never changes a result, only what is tested.
#pragma once

#include "picking/triangle_batch.h"

// Below this in every coordinate of the segment's box plus the segment's length, and in every
// coordinate of a triangle, no squared length or distance that the margin and the rounding floor
// are computed from can overflow. Beyond it they may be infinite, and the kernel would then take
// a crossing at any distance for a hit: nothing is judged there.
constexpr float kSegmentBoxLimit = 0x1p60f;

// The box of every crossing point a kernel can compute on a segment, and how far beyond it a
// hit's triangle may lie on account of the rounding floor.
struct SegmentBox {
  Vec3f low, high;
  float floorReach;
  bool usable;  // finite and below kSegmentBoxLimit: otherwise no batch is ever passed over
};

SegmentBox SegmentBoxOf(const Vec3f& start, const Vec3f& segment);

// The lanes of batch, as bits, whose triangle no crossing in box can hit under SpatialEdgeTest:
// eight lanes at once with the AVX kernel, four at a time with SSE2 otherwise.
unsigned FarFromSegment(const TriangleBatch& batch, const SegmentBox& box);

// OfferBatch with SpatialEdgeTest, passed over when every used lane of the batch is far from the
// segment and the early-out is on.
void OfferBatchUnlessFar(NearestHit* search, const TriangleBatch& batch, const Vec3f& start,
                         const Vec3f& segment, const SegmentBox& box);

// Whether OfferBatchUnlessFar may pass over a batch: always, unless a test or a benchmark turns
// the early-out off to compare the command with and without it.
void UseLimbEarlyOut(bool use);
