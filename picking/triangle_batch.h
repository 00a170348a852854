// Triangles tested four at a time: the batch the intersection commands gather, and the
// nearest-hit rule over a batch, which keeps exactly what offering its triangles one by one
// would keep. Pure float arithmetic, the same source in the DLL and native builds.
#pragma once

#include "picking/ray_triangle.h"

constexpr int kBatchWidth = 4;

// Up to four triangles, one per lane, coordinates lane by lane. Lanes from count on are
// padding and are never kept.
struct TriangleBatch {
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

// Whether OfferBatch runs the 4-wide kernel. Where it does not, the commands offer their
// triangles one by one with OfferTriangle, which costs less than batching them.
bool FourWideKernelSelected();

#if MIRELO_SIMD
// Which kernel OfferBatch runs: the 4-wide one unless the processor lacks SSE2.
enum class TriangleKernel { Scalar, Sse2 };
void SelectTriangleKernel(TriangleKernel kernel);
#endif
