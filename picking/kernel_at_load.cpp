// Chooses the intersections' triangle kernel once, while the DLL is being loaded: the 8-wide AVX
// kernel where the processor and the operating system support AVX, the 4-wide SSE2 kernel where
// only SSE2 is there, or the scalar kernel, triangle by triangle. The choice is a static object's
// constructor, which the C runtime runs at process attach before any command.
#include "picking/triangle_batch.h"
#include "plugin/cpu_features.h"

namespace {

struct KernelAtLoad {
  KernelAtLoad() { SelectTriangleKernel(KernelFor(ReadCpuFeatureBits())); }
};

const KernelAtLoad kernelAtLoad;

}  // namespace
