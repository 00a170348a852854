// A function exported by a loaded module, as its own type; null when the module or the export
// is missing.
#pragma once

#include <windows.h>

#include <cstring>

template <class Function>
Function ExportOf(HMODULE module, const char* name) {
  const FARPROC address = module != nullptr ? GetProcAddress(module, name) : nullptr;
  Function function = nullptr;
  std::memcpy(&function, &address, sizeof function);
  return function;
}
