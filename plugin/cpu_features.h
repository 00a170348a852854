// What the processor offers beyond the i686 base that the plug-in is built for: the registers
// that say so, read in one place, and what they allow, a function of their values alone.
#pragma once

// CPUID function 1's feature words and XCR0, the register in which the operating system enables
// the register states it saves on a thread switch.
struct CpuFeatureBits {
  unsigned cpuid1Ecx;       // 0 on a processor too old to have CPUID
  unsigned cpuid1Edx;       // 0 on a processor too old to have CPUID
  unsigned long long xcr0;  // read with XGETBV only where ECX's OSXSAVE bit says it exists; else 0
};

// This processor's bits.
CpuFeatureBits ReadCpuFeatureBits();

// Whether SSE2 instructions may run: CPUID's SSE2 bit.
bool Sse2Allowed(const CpuFeatureBits& bits);

// Whether AVX instructions may run: the processor has AVX and the operating system saves and
// restores the upper halves of the 256-bit registers, which it says by setting OSXSAVE and, in
// XCR0, the SSE (XMM) and AVX (upper YMM) state bits. A virtual machine may show AVX without them.
bool AvxAllowed(const CpuFeatureBits& bits);

// Both for this processor.
bool ProcessorHasSse2();
bool ProcessorHasAvx();
