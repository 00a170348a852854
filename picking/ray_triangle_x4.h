// The 4-wide SSE2 form of RayTriangleTest: four triangles at once, one per lane, each given
// exactly the bits that the scalar kernel gives it (the same operations in the same order,
// IEEE division and square root, no fused multiply-add).
#pragma once

#include "picking/triangle_batch.h"

// q, N and D lane by lane; meaningful only in the lanes hit.
struct BatchHits {
  float q[kBatchWidth];
  float normalX[kBatchWidth], normalY[kBatchWidth], normalZ[kBatchWidth];
  float planeD[kBatchWidth];
};

// RayTriangleTest on all four lanes of batch (padding lanes included) with the same best.
// Returns the lanes hit as bits, lane 0 in bit 0, and fills hits for them.
unsigned RayTriangleTestX4(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                           InsideTest form, float best, BatchHits* hits);
