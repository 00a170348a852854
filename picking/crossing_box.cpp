// Why the early-out never rejects what HorizontalEdgeTest would accept.
//
// 1. Every crossing the inside test sees lies in the box. A lane reaches it only with t in
//    [0, 1]; then t * d lies between 0 and d, and rounding is monotone and keeps 0 and d, so
//    fl(t * d) does too, and h = fl(s + fl(t * d)) lies between s and fl(s + d), coordinate by
//    coordinate: the box's corners.
// 2. Per edge p -> q the test computes v = side * fl(fl(ex * fl(hz - pz)) - fl(ez * fl(hx - px)))
//    with ex = fl(qx - px), ez = fl(qz - pz), and rejects where v > HitEpsilon. Every rounded
//    operation is monotone in each operand, and hz and hx each enter one product, so v is
//    monotone in hz and in hx separately: its least value over the box is at the corner that the
//    signs of side * ex and side * ez pick. Where v there exceeds HitEpsilon, the edge rejects
//    every point of the box, in the kernel's own arithmetic: no rounding margin is needed.
// 3. The monotonicity needs finite values: the box and the lane's x and z are below 2^60
//    (kCrossingBoxLimit), so no difference reaches 2^61 and no product 2^122, and nothing
//    overflows. A lane with a vertex that is not finite is rejected by the kernel itself (its
//    normal is not a number), so what the early-out says of it does not matter. Any rounding
//    mode, and flushing or reading denormals as zero, keep every operation monotone.
// 4. side is k / |k|: +1 or -1 by k's sign, and 0 for a triangle whose projection has no area,
//    which accepts every point of its plane: such a lane is never said to be outside.
// The band is HitEpsilon on v for every edge (the horizontal test has no capped bands), and it is
// the kernel's own comparison here.
//
// Why the line test (SurelyOffLine, for segments whose box covers much of the grid) never
// rejects what HorizontalEdgeTest would accept. u is one unit in the last place, 2^-23, the
// most any operation rounds by in any rounding mode; the constants below are each more than
// the bound they stand for, so that the few roundings of the bounds themselves stay inside.
// 1. With exact edges, the barycentric weight of h opposite edge e is -v_e(h) / |k| exactly
//    (v_e the exact edge value with side, k the exact twice-area), and the weights sum to 1.
//    The kernel's v differs from the exact one by its roundings and by its float edge: at most
//    5 u |e|_1 D, D >= |h - p| (h lies in the box, so D = largest vertex magnitude + M, M the
//    box's); |e|_1 <= |e1|_1 + |e2|_1. So a crossing the kernel accepts has every weight at
//    least -lambda, lambda = E / |k|, E = HitEpsilon + 8 u (|e1|_1 + |e2|_1) D, and k differs
//    from the kernel's by at most 8 u (|e1z e2x| + |e1x e2z|): kLow bounds |k| from below and
//    is positive only when the kernel's k has the exact one's sign.
// 2. The line's value L(x) = dx (xz - sz) - dz (xx - sx) is affine, so at such a crossing
//    L(h) >= L_min - 2 lambda (L_max - L_min) over the three vertices (weights of at least
//    -lambda summing to 1 put the least on the smallest value), and the mirror of it when all
//    three are negative.
// 3. A crossing the kernel computes is h = fl(s + fl(t d)), t in [0, 1], within u (|d| + M) of
//    s + t d in each coordinate, where L is 0: |L(h)| <= |d|_1 u (|d|_1 + M); offLine takes 8
//    times that. Each vertex's float L is within 4 u |d|_1 (its magnitude + M) of the exact one
//    (valueError).
// 4. So where (margin - valueError - offLine) kLow > 2.5 E (spread + 2 valueError), with margin
//    the float L_min (or -L_max) and spread L_max - L_min, no crossing the kernel computes is
//    accepted. Lanes with a vertex at or beyond kCrossingBoxLimit are not judged (nothing then
//    overflows), nor those whose kLow is not positive (upright triangles among them); NaN fails
//    every comparison.
#include "picking/crossing_box.h"

#include <cmath>

#include "picking/crossing_box_lanes.h"
#include "picking/lanes4_sse2.h"
#include "picking/ray_triangle_x8.h"

namespace {

bool earlyOutUsed = true;

bool Moderate(float value) { return std::fabs(value) < kCrossingBoxLimit; }

}  // namespace

CrossingBox CrossingBoxOf(const Vec3f& start, const Vec3f& segment) {
  const float endX = start.x + segment.x;
  const float endZ = start.z + segment.z;
  CrossingBox box = {std::fmin(start.x, endX), std::fmax(start.x, endX), std::fmin(start.z, endZ),
                     std::fmax(start.z, endZ), false};
  box.usable = Moderate(start.x) && Moderate(start.z) && Moderate(segment.x) &&
               Moderate(segment.z) && Moderate(endX) && Moderate(endZ);
  return box;
}

unsigned SurelyOutside(const TriangleBatch& batch, const CrossingBox& box) {
  if (!box.usable) return 0;
  if (SelectedTriangleKernel() == TriangleKernel::Avx) return SurelyOutsideX8(batch, box);
  return BatchOutsideBox<Float4>(batch, box);
}

bool EarlyOutPays(const CrossingBox& box, float x0, float z0, float x1, float z1) {
  if (!earlyOutUsed || !box.usable) return false;
  const float boxArea = (box.xHigh - box.xLow) * (box.zHigh - box.zLow);
  return 4.0f * boxArea <= std::fabs((x1 - x0) * (z1 - z0));
}

void OfferBatchUnlessOutside(NearestHit* search, const TriangleBatch& batch, const Vec3f& start,
                             const Vec3f& segment, const CrossingBox& box) {
  if (SurelyOutside(batch, box) == (1u << kBatchWidth) - 1) return;
  OfferBatch(search, batch, start, segment, InsideTest::HorizontalEdgeTest);
}

int OfferTileGroups(const TileScan& scan, NearestHit* search) {
  if (SelectedTriangleKernel() == TriangleKernel::Avx) return OfferTileGroupsX8(scan, search);
  return OfferTileGroupsOn<Float4>(scan, search);
}

unsigned TileGroupOutside(const MatrixVertex* group, const Vec3f& position, const Vec3f& start,
                          const Vec3f& segment, GroupTest test) {
  if (test == GroupTest::None || !CrossingBoxOf(start, segment).usable) return 0;
  if (SelectedTriangleKernel() == TriangleKernel::Avx) {
    return TileGroupOutsideX8(group, position, start, segment, test);
  }
  return TileGroupOutsideOn<Float4>(group, position, start, segment, test);
}

unsigned SurelyOffLine(const TriangleBatch& batch, const Vec3f& start, const Vec3f& segment) {
  const CrossingBox box = CrossingBoxOf(start, segment);
  if (!box.usable) return 0;
  if (SelectedTriangleKernel() == TriangleKernel::Avx) {
    return SurelyOffLineX8(batch, start, segment);
  }
  return BatchOffLine<Float4>(batch, box, start, segment);
}

GroupTest GroupTestFor(const CrossingBox& box, bool boxPays) {
  if (!earlyOutUsed || !box.usable) return GroupTest::None;
  return boxPays ? GroupTest::Box : GroupTest::Line;
}

void UseTerrainEarlyOut(bool use) { earlyOutUsed = use; }
