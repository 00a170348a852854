// KernelFor, the choice of triangle kernel that the DLL makes at load, on a table of feature
// registers: what CPUID function 1 reports of the processor and what XCR0 says the operating
// system saves. The AVX kernel chosen where the operating system has not enabled the AVX state
// would end the program with an illegal instruction at the first intersection.
#include <gtest/gtest.h>

#include "picking/triangle_batch.h"
#include "plugin/cpu_features.h"

namespace {

// The bits as the processor manuals number them.
constexpr unsigned kEdxSse2 = 1u << 26;
constexpr unsigned kEcxFma = 1u << 12;
constexpr unsigned kEcxOsxsave = 1u << 27;
constexpr unsigned kEcxAvx = 1u << 28;
constexpr unsigned long long kXcr0X87 = 1, kXcr0Xmm = 2, kXcr0Ymm = 4;
constexpr unsigned long long kXcr0Avx = kXcr0X87 | kXcr0Xmm | kXcr0Ymm;
constexpr unsigned kAll = ~0u;

struct KernelCase {
  const char* name;
  CpuFeatureBits bits;
  TriangleKernel kernel;
};

constexpr KernelCase kCases[] = {
    {"AVX and FMA, the OS saving YMM",
     {kEcxAvx | kEcxFma | kEcxOsxsave, kEdxSse2, kXcr0Avx},
     TriangleKernel::Avx},
    {"AVX without FMA", {kEcxAvx | kEcxOsxsave, kEdxSse2, kXcr0Avx}, TriangleKernel::Avx},
    {"AVX, XCR0 lacking YMM (a VM hiding it)",
     {kEcxAvx | kEcxOsxsave, kEdxSse2, kXcr0X87 | kXcr0Xmm},
     TriangleKernel::Sse2},
    {"AVX, XCR0 lacking XMM",
     {kEcxAvx | kEcxOsxsave, kEdxSse2, kXcr0X87 | kXcr0Ymm},
     TriangleKernel::Sse2},
    // ReadCpuFeatureBits leaves XCR0 at 0 here; set, it shows that OSXSAVE decides on its own.
    {"AVX, OSXSAVE clear", {kEcxAvx, kEdxSse2, kXcr0Avx}, TriangleKernel::Sse2},
    {"FMA without AVX", {kEcxFma | kEcxOsxsave, kEdxSse2, kXcr0Avx}, TriangleKernel::Sse2},
    {"SSE2 only", {0, kEdxSse2, 0}, TriangleKernel::Sse2},
    {"nothing", {0, 0, 0}, TriangleKernel::Scalar},
    {"every bit", {kAll, kAll, ~0ull}, TriangleKernel::Avx},
    {"every bit but AVX", {kAll & ~kEcxAvx, kAll, ~0ull}, TriangleKernel::Sse2},
    {"every bit but SSE2 and AVX",
     {kAll & ~kEcxAvx, kAll & ~kEdxSse2, ~0ull},
     TriangleKernel::Scalar},
};

TEST(KernelFor, IsTheWidestKernelTheRegistersAllow) {
  for (const KernelCase& c : kCases) {
    EXPECT_EQ(int(KernelFor(c.bits)), int(c.kernel)) << c.name;
  }
}

}  // namespace
