// Watches how a loaded plug-in binds to the host modules, through its imports of GetProcAddress
// and LoadLibraryA, which are pointed at forwarders. Exports can be hidden, so that the plug-in's
// GetProcAddress finds nothing under their names; and binding can be recorded as one sequence of
// events: every LoadLibraryA and GetProcAddress, the first read of the code of each getter whose
// code tells where a host variable lives, and every creation of a reserved object (the calls
// of MakeVector3, MakeMatrix and SetIdentityMatrix made through the entries handed out).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace host {

struct HiddenEntry {
  HMODULE module;
  std::string name;
};

// Redirects the module's imports of GetProcAddress and LoadLibraryA; false when it imports
// either not at all. One module is watched at a time.
bool WatchBinding(HMODULE plugin, const std::vector<HiddenEntry>& hidden, bool record);

// Stops recording and hiding, and frees what the watch made.
void StopWatchingBinding();

// The recorded events since the last call, oldest first:
//   LoadLibraryA(dbprocameradebug.dll)
//   GetProcAddress(dbprobasic3ddebug.dll, ?GetPickDistance@@YAKXZ)
//   read(?GetPickDistance@@YAKXZ + 6)        the first read of that getter's code, at byte 6
//   MakeVector3(240000000)
std::vector<std::string> TakeBindingEvents();

}  // namespace host
