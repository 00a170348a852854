// The nearest-hit rule over batches of eight triangles, with the 8-wide AVX kernel, the 4-wide
// SSE2 kernel or, where the processor lacks SSE2 or the build leaves the vector kernels out, the
// scalar kernel lane by lane.
#include "picking/triangle_batch.h"

#if MIRELO_SIMD
#include "picking/ray_triangle_x4.h"
#include "picking/ray_triangle_x8.h"
#include "plugin/cpu_features.h"
#endif

namespace {

#if MIRELO_SIMD
TriangleKernel selectedKernel = TriangleKernel::Sse2;

// The vector test runs against the best at the start of the batch; the lanes that pass are then
// taken in triangle order, each kept only when its bound (its q, or for a sliver the larger q of
// its two crossings) is no greater than the best so far, so a tie still goes to the later
// triangle. This keeps exactly what the sequential rule keeps: best enters the test only in its
// "bound > best" rejections, and it only shrinks as hits are kept, so a lane rejected against the
// starting best would be rejected against the later one too, and a lane that passed has the same
// hit whatever the best, so only that comparison is redone with the best it would have met.
void OfferLanesTogether(NearestHit* search, const TriangleBatch& batch, const Vec3f& start,
                        const Vec3f& segment, InsideTest form) {
  BatchHits hits;
  unsigned lanes = selectedKernel == TriangleKernel::Avx
                       ? RayTriangleTestX8(start, segment, batch, form, search->best, &hits)
                       : RayTriangleTestX4(start, segment, batch, form, search->best, &hits);
  lanes &= (1u << batch.count) - 1;  // padding lanes are never kept
  for (int lane = 0; lanes != 0; ++lane, lanes >>= 1) {
    if ((lanes & 1) == 0 || hits.bound[lane] > search->best) continue;
    const Vec3f normal = {hits.normalX[lane], hits.normalY[lane], hits.normalZ[lane]};
    KeepHit(search, batch.number[lane],
            {hits.q[lane], normal, hits.planeD[lane], hits.bound[lane]});
  }
}
#endif

void OfferLanesOneByOne(NearestHit* search, const TriangleBatch& batch, const Vec3f& start,
                        const Vec3f& segment, InsideTest form) {
  for (int lane = 0; lane < batch.count; ++lane) {
    const Vec3f a = {batch.ax[lane], batch.ay[lane], batch.az[lane]};
    const Vec3f b = {batch.bx[lane], batch.by[lane], batch.bz[lane]};
    const Vec3f c = {batch.cx[lane], batch.cy[lane], batch.cz[lane]};
    OfferTriangle(search, batch.number[lane], start, segment, a, b, c, form);
  }
}

}  // namespace

void OfferBatch(NearestHit* search, const TriangleBatch& batch, const Vec3f& start,
                const Vec3f& segment, InsideTest form) {
#if MIRELO_SIMD
  if (selectedKernel != TriangleKernel::Scalar) {
    OfferLanesTogether(search, batch, start, segment, form);
    return;
  }
#endif
  OfferLanesOneByOne(search, batch, start, segment, form);
}

bool BatchKernelSelected() {
#if MIRELO_SIMD
  return selectedKernel != TriangleKernel::Scalar;
#else
  return false;
#endif
}

#if MIRELO_SIMD
void SelectTriangleKernel(TriangleKernel kernel) { selectedKernel = kernel; }
TriangleKernel SelectedTriangleKernel() { return selectedKernel; }

TriangleKernel KernelFor(const CpuFeatureBits& bits) {
  if (AvxAllowed(bits)) return TriangleKernel::Avx;
  if (Sse2Allowed(bits)) return TriangleKernel::Sse2;
  return TriangleKernel::Scalar;
}
#endif
