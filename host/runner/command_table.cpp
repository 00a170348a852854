// Reading and parsing Mirelo.dll's command table.
#include "host/runner/command_table.h"

#include <algorithm>
#include <cctype>

namespace runner {
namespace {

// Turns a module's string table into command rows. ReadCommandTable gathers the block numbers
// through CollectBlock, loads the strings of each block in ID order and passes them to
// ParseCommandRow, which splits a string at its percent signs and checks the fields from left to
// right. The first bad row ends the reading, and the rows before it stay in the caller's list.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t percent = text.find('%', start);
    // For the last field percent is npos, and the oversized length makes substr take the rest of
    // the text. Empty fields are kept, so "A%%B" gives three.
    fields.push_back(text.substr(start, percent - start));
    if (percent == std::string::npos) return fields;
    start = percent + 1;
  }
}

bool ValidWords(const std::string& words) {
  if (words.empty() || words.front() == ' ' || words.back() == ' ') return false;
  if (words.find("  ") != std::string::npos) return false;
  return std::all_of(words.begin(), words.end(), [](char c) {
    return c == ' ' || std::isupper(static_cast<unsigned char>(c)) ||
           std::isdigit(static_cast<unsigned char>(c));
  });
}

BOOL CALLBACK CollectBlock(HMODULE, LPCSTR, LPSTR name, LONG_PTR blocks) {
  // String-table blocks are named by number: block n holds the IDs 16 (n - 1) to 16 n - 1.
  if (IS_INTRESOURCE(name)) {
    reinterpret_cast<std::vector<unsigned>*>(blocks)->push_back(
        static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(name)));
  }
  // TRUE keeps the enumeration going to the next block.
  return TRUE;
}

}  // namespace

bool ParseCommandRow(unsigned id, const std::string& text, CommandRow& row, std::string& why) {
  const std::vector<std::string> fields = SplitFields(text);
  if (fields.size() < 3 || fields.size() > 4) {
    why = "expected 3 or 4 fields separated by %";
    return false;
  }
  row = CommandRow();
  row.id = id;
  std::string words = fields[0];
  // A trailing [ marks a command with a result, whose letter then leads the second field: "GET X["
  // with "LLF" gives words "GET X", result L and parameters "LF".
  const bool returnsValue = !words.empty() && words.back() == '[';
  if (returnsValue) words.pop_back();
  if (!ValidWords(words)) {
    why = "bad command words \"" + fields[0] + "\"";
    return false;
  }
  row.words = words;

  std::string letters = fields[1];
  if (returnsValue) {
    if (letters.empty() || (letters[0] != 'L' && letters[0] != 'O')) {
      why = "a command with a result needs the result letter L or O first";
      return false;
    }
    row.result = letters[0];
    letters.erase(0, 1);
  }
  for (char letter : letters) {
    if (letter != 'L' && letter != 'F') {
      why = std::string("bad parameter letter '") + letter + "'";
      return false;
    }
  }
  row.parameters = letters;

  row.exportName = fields[2];
  if (row.exportName.empty()) {
    why = "empty export name";
    return false;
  }
  if (fields.size() == 4) row.help = fields[3];
  // Letters and help must both be present or both be empty, counted after the result letter is
  // taken off.
  if (row.parameters.empty() != row.help.empty()) {
    why = "parameter help does not match the parameter letters";
    return false;
  }
  return true;
}

bool ReadCommandTable(HMODULE module, std::vector<CommandRow>& rows, std::string& why) {
  std::vector<unsigned> blocks;
  EnumResourceNamesA(module, MAKEINTRESOURCEA(6), CollectBlock,
                     reinterpret_cast<LONG_PTR>(&blocks));
  // The order of the blocks decides the order of the rows, so it is fixed here and not left to the
  // enumeration.
  std::sort(blocks.begin(), blocks.end());
  rows.clear();
  for (unsigned block : blocks) {
    for (unsigned id = (block - 1) * 16; id < block * 16; ++id) {
      char text[1024];
      const int length = LoadStringA(module, id, text, sizeof text);
      // A block covers 16 IDs whether or not each has a string; the empty ones are skipped.
      if (length <= 0) continue;
      CommandRow row;
      std::string reason;
      if (!ParseCommandRow(id, std::string(text, static_cast<size_t>(length)), row, reason)) {
        why = "string " + std::to_string(id) + ": " + reason;
        return false;
      }
      rows.push_back(row);
    }
  }
  if (rows.empty()) {
    why = "the plug-in has no command table";
    return false;
  }
  return true;
}

}  // namespace runner
