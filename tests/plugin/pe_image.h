// Reads a loaded module as the runtime sees it: its export names, the DLLs it imports, and its
// string table through the Windows resource API.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pe {

std::set<std::string> ExportNames(HMODULE module);
std::set<std::string> ImportedDlls(HMODULE module);  // lower case

struct StringEntry {
  LANGID language;
  UINT id;
  std::string text;  // the UTF-16 entry narrowed; entries here are plain ASCII
};

// Every non-empty entry of every string-table block in every language.
std::vector<StringEntry> StringTable(HMODULE module);

}  // namespace pe
