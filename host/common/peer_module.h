// How one stand-in module reaches another at run time: by the peer's file name among the
// modules already loaded, never by a load-time import, so that each module can be absent.
#pragma once

#include <windows.h>

#include <cstring>

template <class Function>
Function FindPeerFunction(const char* moduleFileName, const char* exportName) {
  Function function = nullptr;
  HMODULE module = GetModuleHandleA(moduleFileName);
  FARPROC address = module != nullptr ? GetProcAddress(module, exportName) : nullptr;
  std::memcpy(&function, &address, sizeof function);
  return function;
}

// The display size as the Setup module gives it, or 640 by 480 when it is not loaded.
inline int PeerDisplayWidth() {
  auto width = FindPeerFunction<int(__cdecl*)()>("dbprosetupdebug.dll", "?GetDisplayWidth@@YAHXZ");
  return width != nullptr ? width() : 640;
}

inline int PeerDisplayHeight() {
  auto height =
      FindPeerFunction<int(__cdecl*)()>("dbprosetupdebug.dll", "?GetDisplayHeight@@YAHXZ");
  return height != nullptr ? height() : 480;
}
