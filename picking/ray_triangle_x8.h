// The 8-wide AVX form of RayTriangleTest. Its source alone is compiled with -mavx, and it may
// run only where the processor has AVX and the operating system saves the upper halves of the
// vector registers (ProcessorHasAvx); the rest of the DLL stays SSE2.
#pragma once

#include "picking/crossing_box.h"
#include "picking/ray_triangle_x4.h"
#include "picking/segment_box.h"

// RayTriangleTestX4's results, all eight lanes at once.
unsigned RayTriangleTestX8(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                           InsideTest form, float best, BatchHits* hits);

// SurelyOutside, all eight lanes at once.
unsigned SurelyOutsideX8(const TriangleBatch& batch, const CrossingBox& box);

// OfferTileGroups and TileGroupOutside, all eight lanes of a group at once.
int OfferTileGroupsX8(const TileScan& scan, NearestHit* search);
unsigned TileGroupOutsideX8(const MatrixVertex* group, const Vec3f& position, const Vec3f& start,
                            const Vec3f& segment, GroupTest test);

// SurelyOffLine, all eight lanes at once.
unsigned SurelyOffLineX8(const TriangleBatch& batch, const Vec3f& start, const Vec3f& segment);

// FarFromSegment, all eight lanes at once.
unsigned FarFromSegmentX8(const TriangleBatch& batch, const SegmentBox& box);
