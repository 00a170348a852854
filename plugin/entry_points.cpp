// The three functions the host calls around the commands. The host looks them up by their
// decorated names, which the export list maps onto these.
#include "plugin/commands.h"
#include "plugin/host_binding.h"

extern "C" void __cdecl MireloConstructor() {}

extern "C" void __cdecl MireloReceiveCoreDataPtr(void* coreData) { BindHost(coreData); }

extern "C" void __cdecl MireloDestructor() { UnbindHost(); }
