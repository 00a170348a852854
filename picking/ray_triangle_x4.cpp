// RayTriangleTestX4: the batch kernel (ray_triangle_lanes.h) on SSE2's four lanes, a batch of
// eight as two halves.
#include "picking/ray_triangle_x4.h"

#include "picking/lanes4_sse2.h"
#include "picking/ray_triangle_lanes.h"

unsigned RayTriangleTestX4(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                           InsideTest form, float best, BatchHits* hits) {
  return BatchLanesHit<Float4>(start, segment, batch, form, best, hits);
}
