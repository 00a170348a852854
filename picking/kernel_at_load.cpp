// Chooses the intersections' triangle kernel once, while the DLL is being loaded: the 4-wide
// SSE2 kernel, or the scalar kernel, triangle by triangle, on a processor without SSE2. The choice
// is a static object's constructor, which the C runtime runs at process attach before any command.
#include "picking/triangle_batch.h"
#include "plugin/cpu_features.h"

namespace {

struct KernelAtLoad {
  KernelAtLoad() {
    if (!ProcessorHasSse2()) SelectTriangleKernel(TriangleKernel::Scalar);
  }
};

const KernelAtLoad kernelAtLoad;

}  // namespace
