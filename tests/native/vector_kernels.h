// The vector kernels that this processor can run, for the tests that hold each of them to the
// scalar kernel's bits: the 4-wide SSE2 kernel always, the 8-wide AVX kernel where AVX may run.
#pragma once

#include <cstdio>
#include <vector>

#include "picking/ray_triangle_x4.h"
#include "picking/ray_triangle_x8.h"
#include "picking/triangle_batch.h"
#include "plugin/cpu_features.h"

struct VectorKernel {
  const char* name;
  TriangleKernel kernel;
  unsigned (*test)(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                   InsideTest form, float best, BatchHits* hits);
};

inline const std::vector<VectorKernel>& VectorKernels() {
  static const std::vector<VectorKernel> kernels = [] {
    std::vector<VectorKernel> found = {{"SSE2", TriangleKernel::Sse2, RayTriangleTestX4}};
    if (ProcessorHasAvx()) {
      found.push_back({"AVX", TriangleKernel::Avx, RayTriangleTestX8});
    } else {
      std::fprintf(stderr, "This processor cannot run AVX: the AVX kernel goes untested.\n");
    }
    return found;
  }();
  return kernels;
}

// Every kernel OfferBatch can run here, the scalar one last.
inline std::vector<TriangleKernel> BatchKernels() {
  std::vector<TriangleKernel> kernels;
  for (const VectorKernel& k : VectorKernels()) kernels.push_back(k.kernel);
  kernels.push_back(TriangleKernel::Scalar);
  return kernels;
}
