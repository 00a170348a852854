// Resolving the plug-in's rows and calling them with their call lines.
#include "host/runner/plugin_scene.h"

#include <cstring>

#include "host/runner/json_output.h"
#include "host/runner/line_output.h"

namespace runner {
namespace {

// One location shared by all PluginScene objects, which lets the static Current answer without an
// instance.
PluginScene::Location current;

}  // namespace

PluginScene::PluginScene(host::Runtime& runtime) : runtime_(runtime), scene_(runtime) {}

bool PluginScene::Load(std::string& why) {
  if (!ReadCommandTable(runtime_.plugin(), rows_, why)) return false;
  // Cleared so that a second Load keeps exports_ matched to rows_, index by index.
  exports_.clear();
  for (const CommandRow& row : rows_) {
    // Checked once here, so Call can pass a row's parameter count on without testing it against
    // CallExport's limit.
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

const PluginScene::Location& PluginScene::Current() { return current; }

const CommandRow* PluginScene::FindCommand(const std::string& words,
                                           const std::string& parameters) const {
  for (const CommandRow& row : rows_) {
    if (row.words == words && row.parameters == parameters) return &row;
  }
  return nullptr;
}

CallValue PluginScene::Call(const CommandRow& row, const uint32_t* slots) const {
  // The index comes from the row's address, so the row must be an element of rows_, as commands
  // and FindCommand give it, and not a copy.
  const size_t index = static_cast<size_t>(&row - rows_.data());
  return CallExport(exports_[index], row.result, slots, row.parameters.size());
}

CallValue PluginScene::CallAt(const CommandRow& row, const uint32_t* slots, const std::string& file,
                              int line) {
  current.file = file;
  current.line = line;
  current.words = row.words;
  // Discards messages left from before, so those taken after the call belong to this statement.
  runtime_.TakeMessageBoxes();
  CallRecord call;
  call.line = line;
  call.row = &row;
  call.slots = slots;
  // Set only around the call itself, so a fault report can tell the plug-in's code from the
  // runner's.
  current.inPluginCall = true;
  call.result = Call(row, slots);
  current.inPluginCall = false;
  call.pick = runtime_.pickResult();
  call.messages = runtime_.TakeMessageBoxes();
  // WriteLine can throw at the output bound; by then the plug-in has returned and the flag is
  // down.
  if (out_ != nullptr) WriteLine(out_, CallLine(call));
  return call.result;
}

}  // namespace runner
