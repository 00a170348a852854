// The vector forms of RayTriangleTest: the 4-wide SSE2 kernel, which runs a batch as two halves
// of four lanes, and the 8-wide AVX kernel (ray_triangle_x8.h). Each gives every lane exactly
// the bits that the scalar kernel gives it (the same operations in the same order, IEEE
// division and square root, no fused multiply-add).
#pragma once

#include "picking/triangle_batch.h"

// q, N and D lane by lane; meaningful only in the lanes hit.
struct alignas(32) BatchHits {
  float q[kBatchWidth];
  float normalX[kBatchWidth], normalY[kBatchWidth], normalZ[kBatchWidth];
  float planeD[kBatchWidth];
  float bound[kBatchWidth];  // the least best that keeps the lane's hit
};

// RayTriangleTest on all lanes of batch (padding lanes included) with the same best, four at a
// time with SSE2. Returns the lanes hit as bits, lane 0 in bit 0, and fills hits for them.
unsigned RayTriangleTestX4(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                           InsideTest form, float best, BatchHits* hits);
