// The Moller-Trumbore ray-triangle test (1997, the two-sided form) cut to a segment, as the
// yardstick for RayTriangleTest's cost in the benchmarks. Not used by the plug-in.
#pragma once

#include "picking/ray_triangle.h"

// Whether the segment from start along segment meets triangle a, b, c at a parameter t in
// [0, tMax] (tMax at most 1); stores t on a hit.
bool MollerTrumboreSegment(const Vec3f& start, const Vec3f& segment, const Vec3f& a, const Vec3f& b,
                           const Vec3f& c, float tMax, float* t);
