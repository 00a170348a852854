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
#include "picking/crossing_box.h"

#include <emmintrin.h>

#include <cmath>

#include "picking/ray_triangle_x8.h"

namespace {

bool earlyOutUsed = true;

bool Moderate(float value) { return std::fabs(value) < kCrossingBoxLimit; }

__m128 SignMask(__m128 v) { return _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(v), 31)); }

__m128 Select(__m128 mask, __m128 ifSet, __m128 ifClear) {
  return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, ifClear));
}

__m128 Abs(__m128 v) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), v); }

struct BoxLanes {
  __m128 xLow, xHigh, zLow, zHigh;
};

// Whether edge p -> q rejects every point of the box, lane by lane; kSign holds k's sign bit.
__m128 EdgeRejectsBox(__m128 px, __m128 pz, __m128 qx, __m128 qz, __m128 kSign,
                      const BoxLanes& box) {
  const __m128 ex = _mm_sub_ps(qx, px);
  const __m128 ez = _mm_sub_ps(qz, pz);
  // v falls with hz where side * ex < 0, and rises with hx where side * ez < 0.
  const __m128 hz = Select(SignMask(_mm_xor_ps(kSign, ex)), box.zHigh, box.zLow);
  const __m128 hx = Select(SignMask(_mm_xor_ps(kSign, ez)), box.xLow, box.xHigh);
  const __m128 w =
      _mm_sub_ps(_mm_mul_ps(ex, _mm_sub_ps(hz, pz)), _mm_mul_ps(ez, _mm_sub_ps(hx, px)));
  return _mm_cmpgt_ps(_mm_xor_ps(kSign, w), _mm_set1_ps(HitEpsilon));
}

// Lanes first to first + 3.
unsigned FourLanesOutside(const TriangleBatch& batch, int first, const BoxLanes& box) {
  const __m128 ax = _mm_load_ps(batch.ax + first), az = _mm_load_ps(batch.az + first);
  const __m128 bx = _mm_load_ps(batch.bx + first), bz = _mm_load_ps(batch.bz + first);
  const __m128 cx = _mm_load_ps(batch.cx + first), cz = _mm_load_ps(batch.cz + first);
  const __m128 largest =
      _mm_max_ps(_mm_max_ps(_mm_max_ps(Abs(ax), Abs(az)), _mm_max_ps(Abs(bx), Abs(bz))),
                 _mm_max_ps(Abs(cx), Abs(cz)));
  const __m128 moderate = _mm_cmplt_ps(largest, _mm_set1_ps(kCrossingBoxLimit));
  // k as the kernel computes it, from e1 = b - a and e2 = c - a.
  const __m128 e1x = _mm_sub_ps(bx, ax), e1z = _mm_sub_ps(bz, az);
  const __m128 e2x = _mm_sub_ps(cx, ax), e2z = _mm_sub_ps(cz, az);
  const __m128 k = _mm_sub_ps(_mm_mul_ps(e1z, e2x), _mm_mul_ps(e1x, e2z));
  const __m128 kSign = _mm_and_ps(k, _mm_set1_ps(-0.0f));
  const __m128 hasArea = _mm_cmpneq_ps(k, _mm_setzero_ps());
  const __m128 rejects = _mm_or_ps(_mm_or_ps(EdgeRejectsBox(ax, az, bx, bz, kSign, box),
                                             EdgeRejectsBox(bx, bz, cx, cz, kSign, box)),
                                   EdgeRejectsBox(cx, cz, ax, az, kSign, box));
  return unsigned(_mm_movemask_ps(_mm_and_ps(_mm_and_ps(moderate, hasArea), rejects)));
}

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
  const BoxLanes lanes = {_mm_set1_ps(box.xLow), _mm_set1_ps(box.xHigh), _mm_set1_ps(box.zLow),
                          _mm_set1_ps(box.zHigh)};
  static_assert(kBatchWidth == 8, "a batch is two halves of four lanes");
  return FourLanesOutside(batch, 0, lanes) | FourLanesOutside(batch, 4, lanes) << 4;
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

void UseTerrainEarlyOut(bool use) { earlyOutUsed = use; }
