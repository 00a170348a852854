// Reading a script's file, resolving the plug-in's rows, calling them with their call lines,
// and running the scene statements' forms.
#include "host/runner/script_runner.h"

#include <cstring>

#include "host/runner/json_output.h"
#include "host/runner/line_output.h"
#include "host/runner/source_file.h"

namespace runner {
namespace {

// Reads a script, splits it into lines and runs them one by one until the first failure. Load has
// to succeed before a plug-in command can run, since it fills rows_ and exports_, which share
// their indices. Each statement goes from Run to RunStatement, which hands it either to
// CallPlugin, and so through CallAt to the export, or to the scene. The global current holds the
// place of the latest plug-in call, for the process's fault handlers to read through Current.
ScriptRunner::Location current;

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
  // Emptied so that a repeated Load keeps exports_[i] the export of rows_[i].
  exports_.clear();
  for (const CommandRow& row : rows_) {
    // CallPlugin fills an array of kMaxSlots slots from a row's parameters without a check of its
    // own, so a longer row must be refused here.
    if (row.parameters.size() > kMaxSlots) {
      why = row.words + " has more than " + std::to_string(kMaxSlots) + " parameters";
      return false;
    }
    FARPROC function = runtime_.PluginExport<FARPROC>(row.exportName.c_str());
    // A missing export fails the load, so Call never meets a null function.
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

// Needs the exact letters, with no fitting of arguments. The result points into rows_, so it must
// not be kept across another Load.
const CommandRow* ScriptRunner::FindCommand(const std::string& words,
                                            const std::string& parameters) const {
  for (const CommandRow& row : rows_) {
    if (row.words == words && row.parameters == parameters) return &row;
  }
  return nullptr;
}

CallValue ScriptRunner::Call(const CommandRow& row, const uint32_t* slots) const {
  // The index comes from the row's address: row must be an element of rows_ itself, not a copy.
  // The slots must hold at least one entry per parameter.
  const size_t index = static_cast<size_t>(&row - rows_.data());
  return CallExport(exports_[index], row.result, slots, row.parameters.size());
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
    return scene_.Run(words, static_cast<int>(form), arguments, why);
  }
  why = "no scene statement " + words + " with the parameters " + letters;
  return false;
}

}  // namespace runner
