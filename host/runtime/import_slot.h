// Finds the import-table slot through which a loaded module calls a function of another DLL,
// so that the runtime can put a recorder in its place. The plug-in itself has no test hook.
#pragma once

#include <windows.h>

namespace host {

// The slot of the module's import of function (by name) from dll, or null when the module
// does not import it. The DLL name is compared without regard to case.
DWORD* FindImportSlot(HMODULE module, const char* dll, const char* function);

// Points the slot at replacement and returns the address it held, or null when the module
// does not import the function.
void* RedirectImport(HMODULE module, const char* dll, const char* function, void* replacement);

}  // namespace host
