// The plug-in's command table as the runtime reads it: every string of Mirelo.dll's string
// table parsed into command words, result and parameter letters, export name and help.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace runner {

struct CommandRow {
  unsigned id = 0;
  std::string words;       // upper case, single spaces, e.g. "ZR GET CAMERA FOV"
  char result = 0;         // 'L' or 'O' when the command returns a value, else 0
  std::string parameters;  // parameter letters in order, each 'L' or 'F'
  std::string exportName;
  std::string help;  // "Camera Number, X, Y"; empty for a command without parameters
};

// Parses one row ("WORDS[%LETTERS%EXPORT%HELP"); false with the reason when it is malformed.
bool ParseCommandRow(unsigned id, const std::string& text, CommandRow& row, std::string& why);

// Every string of the module's string table, in ascending ID order, read with LoadStringA over
// the IDs of each string-table block the resource API lists. False with the reason when a row
// does not parse.
bool ReadCommandTable(HMODULE module, std::vector<CommandRow>& rows, std::string& why);

}  // namespace runner
