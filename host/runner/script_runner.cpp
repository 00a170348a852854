// The statement loop of the runner: comments and comment blocks, then plug-in rows before
// scene statements, and the JSON line of every plug-in call.
#include "host/runner/script_runner.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "host/runner/json_output.h"
#include "host/runner/line_output.h"
#include "host/runner/overload.h"
#include "host/runner/source_file.h"

namespace runner {
namespace {

ScriptRunner::Location current;

// The script's lines, without a UTF-8 byte order mark and without carriage returns.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? text.substr(3) : text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::string Describe(const ScriptError& error) {
  std::string text = error.file;
  if (error.line > 0) text += ":" + std::to_string(error.line);
  if (error.line > 0 && error.column > 0) text += ":" + std::to_string(error.column);
  return text + ": error: " + error.reason;
}

bool ReadScript(const std::string& path, std::string& text, ScriptError& error) {
  error = ScriptError();
  error.file = path == "-" ? "<stdin>" : path;
  if (ReadSourceFile(path, text, error.reason)) return true;
  error.reason = "cannot read the script: " + error.reason;
  return false;
}

ScriptRunner::ScriptRunner(host::Runtime& runtime) : runtime_(runtime), scene_(runtime) {}

bool ScriptRunner::Load(std::string& why) {
  if (!ReadCommandTable(runtime_.plugin(), rows_, why)) return false;
  exports_.clear();
  for (const CommandRow& row : rows_) {
    if (row.parameters.size() > kMaxSlots) {
      why = row.words + " has more than " + std::to_string(kMaxSlots) + " parameters";
      return false;
    }
    FARPROC function = runtime_.PluginExport<FARPROC>(row.exportName.c_str());
    if (function == nullptr) {
      why = "string " + std::to_string(row.id) + " names " + row.exportName +
            ", which the plug-in does not export";
      return false;
    }
    exports_.push_back(function);
  }
  return true;
}

const ScriptRunner::Location& ScriptRunner::Current() { return current; }

const CommandRow* ScriptRunner::FindCommand(const std::string& words,
                                            const std::string& parameters) const {
  for (const CommandRow& row : rows_) {
    if (row.words == words && row.parameters == parameters) return &row;
  }
  return nullptr;
}

CallValue ScriptRunner::Call(const CommandRow& row, const uint32_t* slots) const {
  const size_t index = static_cast<size_t>(&row - rows_.data());
  return CallExport(exports_[index], row.result, slots, row.parameters.size());
}

bool ScriptRunner::Run(const std::string& file, const std::string& text, ScriptError& error) {
  error = ScriptError();
  error.file = file;
  current.file = file;
  const std::vector<std::string> lines = Lines(text);
  int blockStart = 0;  // the line of an open remstart
  for (size_t i = 0; i < lines.size(); ++i) {
    const int line = static_cast<int>(i + 1);
    const std::string first = FirstWord(lines[i]);
    if (blockStart > 0) {
      if (first == "remend") blockStart = 0;
      continue;
    }
    if (first == "remstart") {
      blockStart = line;
      continue;
    }
    Statement statement;
    std::string why;
    int column = 0;
    if (!ParseStatement(StripComment(lines[i]), statement, why, &column) ||
        (!statement.words.empty() && !RunStatement(statement, line, why, column))) {
      error.line = line;
      error.column = column;
      error.reason = why;
      return false;
    }
  }
  if (blockStart > 0) {
    error.line = blockStart;
    error.reason = "remstart without remend";
    return false;
  }
  return true;
}

bool ScriptRunner::Names(const std::string& words) const {
  for (const CommandRow& row : rows_) {
    if (row.words == words) return true;
  }
  return !scene_.FormsOf(words).empty();
}

bool ScriptRunner::RunStatement(const Statement& statement, int line, std::string& why,
                                int& column) {
  const std::string words = statement.Words();
  std::vector<size_t> rows;
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].words == words) rows.push_back(i);
  }
  if (!rows.empty()) return CallPlugin(statement, rows, line, why);

  const std::vector<std::string> forms = scene_.FormsOf(words);
  if (forms.empty()) {
    // A word after the whole words of a statement stands where its arguments go: a malformed
    // number such as 0x10, 1e or abc. The longest such statement is the one meant; none has
    // more than kMostWords words.
    constexpr size_t kMostWords = 8;
    for (size_t k = std::min(statement.words.size() - 1, kMostWords); k > 0; --k) {
      std::string prefix = statement.words[0];
      for (size_t m = 1; m < k; ++m) prefix += " " + statement.words[m];
      if (!Names(prefix)) continue;
      why = BadNumber(statement.writtenWords[k]);
      column = statement.wordColumns[k];
      return false;
    }
    why = "unknown statement " + Excerpt(words);
    if (statement.words.front() == "ZR") why += " (Mirelo.dll declares no such command)";
    return false;
  }
  const int form = ChooseForm(words, forms, statement.arguments, why);
  return form >= 0 && scene_.Run(statement, form, why);
}

bool ScriptRunner::CallPlugin(const Statement& statement, const std::vector<size_t>& rows, int line,
                              std::string& why) {
  std::vector<std::string> forms;
  for (size_t i : rows) forms.push_back(rows_[i].parameters);
  const int form = ChooseForm(statement.Words(), forms, statement.arguments, why);
  if (form < 0) return false;
  const CommandRow& row = rows_[rows[static_cast<size_t>(form)]];

  uint32_t slots[kMaxSlots] = {};
  for (size_t a = 0; a < row.parameters.size(); ++a) {
    const Argument& argument = statement.arguments[a];
    if (row.parameters[a] == 'L') {
      slots[a] = static_cast<uint32_t>(argument.intValue);
    } else {
      std::memcpy(&slots[a], &argument.floatValue, sizeof slots[a]);
    }
  }

  CallAt(row, slots, current.file, line);
  return true;
}

CallValue ScriptRunner::CallAt(const CommandRow& row, const uint32_t* slots,
                               const std::string& file, int line) {
  current.file = file;
  current.line = line;
  current.words = row.words;
  runtime_.TakeMessageBoxes();
  CallRecord call;
  call.line = line;
  call.row = &row;
  call.slots = slots;
  current.inPluginCall = true;
  call.result = Call(row, slots);
  current.inPluginCall = false;
  call.pick = runtime_.pickResult();
  call.messages = runtime_.TakeMessageBoxes();
  if (out_ != nullptr) WriteLine(out_, CallLine(call));
  return call.result;
}

bool ScriptRunner::RunScene(const std::string& words, const std::string& letters,
                            const std::vector<Argument>& arguments, std::string& why) {
  const std::vector<std::string> forms = scene_.FormsOf(words);
  for (size_t form = 0; form < forms.size(); ++form) {
    if (forms[form] != letters) continue;
    Statement statement;
    ParseStatement(words, statement, why);
    statement.arguments = arguments;
    return scene_.Run(statement, static_cast<int>(form), why);
  }
  why = "no scene statement " + words + " with the parameters " + letters;
  return false;
}

}  // namespace runner
