// The three functions the host calls around the commands, and the library's load notice. The
// host looks the three up by their decorated names, which the export list maps onto these.
#include "plugin/commands.h"
#include "plugin/host_binding.h"

#if MIRELO_SIMD
#include "picking/triangle_batch.h"
#include "plugin/cpu_features.h"

// At load the intersections fall back on the scalar triangle kernel where the processor lacks
// the SSE2 that the 4-wide kernel needs.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH && !ProcessorHasSse2()) {
    SelectTriangleKernel(TriangleKernel::Scalar);
  }
  return TRUE;
}
#endif

extern "C" void __cdecl MireloConstructor() {}

extern "C" void __cdecl MireloReceiveCoreDataPtr(void* coreData) { BindHost(coreData); }

extern "C" void __cdecl MireloDestructor() { UnbindHost(); }
