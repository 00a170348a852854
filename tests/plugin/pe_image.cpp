// PE export and import directories read in memory, and string-table blocks read through
// EnumResourceNames / EnumResourceLanguages / FindResourceEx, as a loader would.
#include "tests/plugin/pe_image.h"

#include <algorithm>
#include <cctype>

namespace pe {
namespace {

// These readers work on a module already mapped by the loader, so relative addresses are added to
// the module handle, which is the image base. Exports and imports are reached through the data
// directories in the headers. Strings go through nested resource callbacks instead: StringTable
// enumerates blocks, OnBlock enumerates the languages of each, and OnLanguage decodes one block
// into the shared vector. The header layout is the 32-bit one, so a 64-bit image would be misread.
IMAGE_NT_HEADERS32* Headers(HMODULE module) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  return reinterpret_cast<IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
}

// Passed through the callbacks' LONG_PTR parameter. It can live on StringTable's stack because
// enumeration finishes before that function returns.
struct BlockSearch {
  HMODULE module;
  std::vector<StringEntry>* entries;
};

// Returning TRUE keeps the enumeration going, even when a block cannot be found.
BOOL CALLBACK OnLanguage(HMODULE module, LPCSTR, LPCSTR name, WORD language, LONG_PTR param) {
  auto* search = reinterpret_cast<BlockSearch*>(param);
  HRSRC resource = FindResourceExA(module, MAKEINTRESOURCEA(6), name, language);
  if (resource == nullptr) return TRUE;
  const auto* words = static_cast<const WCHAR*>(LockResource(LoadResource(module, resource)));
  const DWORD size = SizeofResource(module, resource) / sizeof(WCHAR);
  // String blocks are named by integer, so the pointer value itself is the block number and must
  // not be dereferenced.
  const UINT block = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name));
  DWORD at = 0;
  for (UINT i = 0; i < 16 && at < size; ++i) {
    // A block is 16 slots, each a length word followed by that many UTF-16 units with no
    // terminator. Length 0 marks an unused id, yet its slot still counts in i.
    const DWORD length = words[at++];
    if (length != 0) {
      std::string text;
      for (DWORD k = 0; k < length && at + k < size; ++k) {
        // Keeps the low byte of each unit, which is exact for ASCII text.
        text.push_back(static_cast<char>(words[at + k]));
      }
      // Blocks are numbered from 1: block 2, slot 3 gives (2 - 1) * 16 + 3 = 19.
      search->entries->push_back({language, (block - 1) * 16 + i, text});
    }
    at += length;
  }
  return TRUE;
}

BOOL CALLBACK OnBlock(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
  EnumResourceLanguagesA(module, type, name, OnLanguage, param);
  return TRUE;
}

}  // namespace

std::set<std::string> ExportNames(HMODULE module) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  const IMAGE_DATA_DIRECTORY& dir =
      Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  std::set<std::string> names;
  if (dir.VirtualAddress == 0) return names;
  auto* exports = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  auto* nameRvas = reinterpret_cast<DWORD*>(base + exports->AddressOfNames);
  // Exports that have just an ordinal are not in the name table and so do not appear in the
  // result.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) {
    names.insert(reinterpret_cast<const char*>(base + nameRvas[i]));
  }
  return names;
}

std::set<std::string> ImportedDlls(HMODULE module) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  const IMAGE_DATA_DIRECTORY& dir =
      Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::set<std::string> dlls;
  if (dir.VirtualAddress == 0) return dlls;
  // The descriptor array has no count; an entry with a zero Name ends it.
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       d->Name != 0; ++d) {
    std::string name(reinterpret_cast<const char*>(base + d->Name));
    // The cast to unsigned char matters because tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    dlls.insert(name);
  }
  return dlls;
}

std::vector<StringEntry> StringTable(HMODULE module) {
  std::vector<StringEntry> entries;
  BlockSearch search{module, &entries};
  // Type 6 is RT_STRING. A module without string resources yields an empty vector.
  EnumResourceNamesA(module, MAKEINTRESOURCEA(6), OnBlock, reinterpret_cast<LONG_PTR>(&search));
  return entries;
}

}  // namespace pe
