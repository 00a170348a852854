// The processor's feature registers, read with CPUID and XGETBV, and what their bits allow.
#include "plugin/cpu_features.h"

#include <cpuid.h>

namespace {

// XCR0. The instruction is written out so that this source needs no -mxsave: it runs only once
// OSXSAVE says it exists.
unsigned long long ExtendedControlRegister0() {
  unsigned low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (static_cast<unsigned long long>(high) << 32) | low;
}

constexpr unsigned long long kSseAndAvxState = 0x6;  // XCR0 bits 1 (XMM) and 2 (upper YMM)

}  // namespace

CpuFeatureBits ReadCpuFeatureBits() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return {0, 0, 0};
  return {ecx, edx, (ecx & bit_OSXSAVE) != 0 ? ExtendedControlRegister0() : 0};
}

bool Sse2Allowed(const CpuFeatureBits& bits) { return (bits.cpuid1Edx & bit_SSE2) != 0; }

bool AvxAllowed(const CpuFeatureBits& bits) {
  if ((bits.cpuid1Ecx & bit_OSXSAVE) == 0 || (bits.cpuid1Ecx & bit_AVX) == 0) return false;
  return (bits.xcr0 & kSseAndAvxState) == kSseAndAvxState;
}

bool ProcessorHasSse2() { return Sse2Allowed(ReadCpuFeatureBits()); }

bool ProcessorHasAvx() { return AvxAllowed(ReadCpuFeatureBits()); }
