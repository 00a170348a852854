// What the processor offers beyond the i686 base that the plug-in is built for.
#pragma once

// Whether the processor has SSE2, as CPUID function 1 reports it.
bool ProcessorHasSse2();

// Whether AVX instructions may run: the processor has AVX (CPUID function 1) and the operating
// system saves and restores the upper halves of the 256-bit registers on a thread switch, which it
// says by setting OSXSAVE and, in XCR0 (read with XGETBV), the SSE and AVX state bits.
bool ProcessorHasAvx();
