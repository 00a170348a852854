// Walks a loaded module's import descriptors to the slot of one imported function.
#include "host/runtime/import_slot.h"

#include <cstring>

namespace host {

// Walks the PE headers of a module in memory to the import-table entry that holds a function's
// address, and can overwrite that entry so that calls through it go elsewhere. Header addresses
// are offsets from the module's base, so each is added to base before use. RedirectImport builds
// on FindImportSlot and passes its null on, leaving the module untouched.
DWORD* FindImportSlot(HMODULE module, const char* dll, const char* function) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return nullptr;

  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       d->Name != 0; ++d) {
    if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    // The two tables run in step: this one keeps the names, while the loader has filled FirstThunk
    // with addresses.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA32*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal has no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
        return &slots->u1.Function;
      }
    }
  }
  return nullptr;
}

void* RedirectImport(HMODULE module, const char* dll, const char* function, void* replacement) {
  DWORD* slot = FindImportSlot(module, dll, function);
  if (slot == nullptr) return nullptr;
  void* original = reinterpret_cast<void*>(*slot);
  DWORD oldProtection = 0;
  // The slot may lie in a read-only page, so it is made writable for the store and then given its
  // old protection back.
  VirtualProtect(slot, sizeof(DWORD), PAGE_READWRITE, &oldProtection);
  *slot = reinterpret_cast<DWORD>(replacement);
  VirtualProtect(slot, sizeof(DWORD), oldProtection, &oldProtection);
  return original;
}

}  // namespace host
