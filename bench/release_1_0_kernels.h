// The scalar and 4-wide SpatialEdgeTest kernels as Mirelo 1.0.0 shipped them, before slivers had
// their edge bands capped: kept only to time what the cap costs, never called by the plug-in.
// Same inputs and outputs as RayTriangleTest and RayTriangleTestX4 with SpatialEdgeTest.
#pragma once

#include "picking/ray_triangle_x4.h"

namespace release_1_0 {

bool RayTriangleTest(const Vec3f& start, const Vec3f& segment, const Vec3f& a, const Vec3f& b,
                     const Vec3f& c, float best, TriangleHit* hit);

unsigned RayTriangleTestX4(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                           float best, BatchHits* hits);

}  // namespace release_1_0
