// What the processor offers beyond the i686 base that the plug-in is built for.
#pragma once

// Whether the processor has SSE2, as CPUID function 1 reports it.
bool ProcessorHasSse2();
