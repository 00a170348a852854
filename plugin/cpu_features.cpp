// The processor's SSE2 flag, read with CPUID (function 1, EDX bit 26). A processor too old to
// have CPUID has no SSE2 either.
#include "plugin/cpu_features.h"

#include <cpuid.h>

bool ProcessorHasSse2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (edx & bit_SSE2) != 0;
}
