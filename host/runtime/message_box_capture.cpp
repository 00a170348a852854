// Import-table patching of MessageBoxA: walks the module's import descriptors to USER32's
// MessageBoxA entry and replaces its address with a recorder.
#include "host/runtime/message_box_capture.h"

#include <cstring>

namespace host {
namespace {

std::vector<MessageBoxCall> shown;

int WINAPI RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  shown.push_back({owner, text != nullptr ? text : "", caption != nullptr ? caption : "", style});
  return IDOK;
}

}  // namespace

bool CaptureMessageBoxes(HMODULE module) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return false;

  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       d->Name != 0; ++d) {
    if (_stricmp(reinterpret_cast<const char*>(base + d->Name), "user32.dll") != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "MessageBoxA") != 0) continue;
      DWORD oldProtection = 0;
      VirtualProtect(&slots->u1.Function, sizeof(DWORD), PAGE_READWRITE, &oldProtection);
      slots->u1.Function = reinterpret_cast<DWORD>(&RecordMessageBox);
      VirtualProtect(&slots->u1.Function, sizeof(DWORD), oldProtection, &oldProtection);
      return true;
    }
  }
  return false;
}

std::vector<MessageBoxCall> TakeMessageBoxes() {
  std::vector<MessageBoxCall> taken;
  taken.swap(shown);
  return taken;
}

}  // namespace host
