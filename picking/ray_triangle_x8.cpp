// RayTriangleTestX8, SurelyOutsideX8 and the terrain's pass over its tile groups, and
// FarFromSegmentX8: the batch kernel (ray_triangle_lanes.h), the terrain's early-out
// (crossing_box_lanes.h) and the limbs' (segment_box_lanes.h) on AVX's eight lanes. Compiled with
// -mavx, unlike the rest of the DLL, so it must define nothing that another source could share: the
// lane type and the code on it have internal linkage, and no inline function of another header is
// used here (the linker would keep either copy of it, perhaps this one, which a processor without
// AVX could not run).
#include "picking/ray_triangle_x8.h"

#include "picking/crossing_box_lanes.h"
#include "picking/lanes8_avx.h"
#include "picking/ray_triangle_lanes.h"
#include "picking/segment_box_lanes.h"

unsigned SurelyOutsideX8(const TriangleBatch& batch, const CrossingBox& box) {
  return BatchOutsideBox<Float8>(batch, box);
}

// Clears the upper halves on return too: the pass runs the batch kernel inline.
int OfferTileGroupsX8(const TileScan& scan, NearestHit* search) {
  const int offered = OfferTileGroupsOn<Float8>(scan, search);
  _mm256_zeroupper();
  return offered;
}

unsigned TileGroupOutsideX8(const MatrixVertex* group, const Vec3f& position, const Vec3f& start,
                            const Vec3f& segment, GroupTest test) {
  return TileGroupOutsideOn<Float8>(group, position, start, segment, test);
}

unsigned SurelyOffLineX8(const TriangleBatch& batch, const Vec3f& start, const Vec3f& segment) {
  return BatchOffLine<Float8>(batch, CrossingBoxOf(start, segment), start, segment);
}

unsigned FarFromSegmentX8(const TriangleBatch& batch, const SegmentBox& box) {
  return BatchFarFromBox<Float8>(batch, box);
}

// The upper halves of the AVX registers are cleared before returning on every path: GCC's own
// vzeroupper misses the path back from the out-of-line inside test, and SSE code run after AVX
// code that leaves them set (the commands, the scalar kernel) ran three times slower here.
unsigned RayTriangleTestX8(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                           InsideTest form, float best, BatchHits* hits) {
  const unsigned hit = BatchLanesHit<Float8>(start, segment, batch, form, best, hits);
  _mm256_zeroupper();
  return hit;
}
