// Triangles tested eight at a time: the batch the intersection commands gather, and the
// nearest-hit rule over a batch, which keeps exactly what offering its triangles one by one
// would keep. Pure float arithmetic, the same source in the DLL and native builds.
#pragma once

#include "picking/ray_triangle.h"

constexpr int kBatchWidth = 8;

// Up to eight triangles, one per lane, coordinates lane by lane. Lanes from count on are
// padding and are never kept. Aligned to 32 bytes, so that no 8-lane load of the AVX kernel
// (nor 4-lane load of the SSE2 one) straddles a cache line.
struct alignas(32) TriangleBatch {
  float ax[kBatchWidth], ay[kBatchWidth], az[kBatchWidth];
  float bx[kBatchWidth], by[kBatchWidth], bz[kBatchWidth];
  float cx[kBatchWidth], cy[kBatchWidth], cz[kBatchWidth];
  int number[kBatchWidth];  // the triangle's index in the calling command's order
  int count;
};

// Puts triangle number index into the next free lane.
inline void AddToBatch(TriangleBatch* batch, int index, const Vec3f& a, const Vec3f& b,
                       const Vec3f& c) {
  const int lane = batch->count++;
  batch->ax[lane] = a.x;
  batch->ay[lane] = a.y;
  batch->az[lane] = a.z;
  batch->bx[lane] = b.x;
  batch->by[lane] = b.y;
  batch->bz[lane] = b.z;
  batch->cx[lane] = c.x;
  batch->cy[lane] = c.y;
  batch->cz[lane] = c.z;
  batch->number[lane] = index;
}

// Offers the batch's triangles to search in lane order.
void OfferBatch(NearestHit* search, const TriangleBatch& batch, const Vec3f& start,
                const Vec3f& segment, InsideTest form);

// Whether OfferBatch runs a vector kernel. Where it does not, the commands offer their
// triangles one by one with OfferTriangle, which costs less than batching them.
bool BatchKernelSelected();

#if MIRELO_SIMD
struct CpuFeatureBits;

// Which kernel OfferBatch runs: the 8-wide AVX one where the processor and the operating system
// support AVX, else the 4-wide SSE2 one, else the scalar one.
enum class TriangleKernel { Scalar, Sse2, Avx };
void SelectTriangleKernel(TriangleKernel kernel);
TriangleKernel SelectedTriangleKernel();

// The widest kernel that a processor with these feature bits can run.
TriangleKernel KernelFor(const CpuFeatureBits& bits);
#endif
