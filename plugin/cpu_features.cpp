// The processor's SSE2 and AVX flags, read with CPUID and XGETBV. A processor too old to have
// CPUID has neither.
#include "plugin/cpu_features.h"

#include <cpuid.h>

namespace {

// XCR0, the register in which the operating system enables the states it saves. The instruction
// is written out so that this source needs no -mxsave: it runs only once OSXSAVE says it exists.
unsigned long long ExtendedControlRegister0() {
  unsigned low = 0, high = 0;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return (static_cast<unsigned long long>(high) << 32) | low;
}

constexpr unsigned long long kSseAndAvxState = 0x6;  // XCR0 bits 1 (XMM) and 2 (upper YMM)

}  // namespace

bool ProcessorHasSse2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (edx & bit_SSE2) != 0;
}

bool ProcessorHasAvx() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return false;
  return (ExtendedControlRegister0() & kSseAndAvxState) == kSseAndAvxState;
}
