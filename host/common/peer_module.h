// How one stand-in module reaches another at run time: by the peer's file name among the
// modules already loaded, never by a load-time import, so that each module can be absent. The
// functions are looked up once, as a real runtime hands each module its peers' entry points once
// at start, and not again on every call: when the module loads, and again whenever the runtime
// has loaded or released modules (each module with peers exports HostModule_ResolvePeers for
// that), so that a peer released since is never called.
#pragma once

#include "host/common/module_export.h"

template <class Function>
Function FindPeerFunction(const char* moduleFileName, const char* exportName) {
  return ExportOf<Function>(GetModuleHandleA(moduleFileName), exportName);
}

// The Setup module's display size functions, as this module last resolved them.
struct DisplayPeers {
  int(__cdecl* width)() = nullptr;
  int(__cdecl* height)() = nullptr;
};

inline DisplayPeers& ResolvedDisplayPeers() {
  static DisplayPeers peers;
  return peers;
}

inline void ResolveDisplayPeers() {
  DisplayPeers& peers = ResolvedDisplayPeers();
  peers.width = FindPeerFunction<int(__cdecl*)()>("dbprosetupdebug.dll", "?GetDisplayWidth@@YAHXZ");
  peers.height =
      FindPeerFunction<int(__cdecl*)()>("dbprosetupdebug.dll", "?GetDisplayHeight@@YAHXZ");
}

// The display size as the Setup module gives it, or 640 by 480 when it is not loaded.
inline int PeerDisplayWidth() {
  const auto width = ResolvedDisplayPeers().width;
  return width != nullptr ? width() : 640;
}

inline int PeerDisplayHeight() {
  const auto height = ResolvedDisplayPeers().height;
  return height != nullptr ? height() : 480;
}
