// What a run of a script or program works on, below the language that reads it: the stand-in
// runtime with Mirelo.dll bound, its command table read and every row's export resolved, the
// plug-in calls, each written as one JSON line, and the scene statements on the stand-in.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/runner/command_table.h"
#include "host/runner/plugin_call.h"
#include "host/runner/scene_statements.h"
#include "host/runtime/host_runtime.h"

namespace runner {

class PluginScene {
 public:
  explicit PluginScene(host::Runtime& runtime);

  // Reads the plug-in's command table and resolves every row's export; false with the reason
  // when the table is unreadable or names an export the plug-in lacks.
  bool Load(std::string& why);

  // Where call lines go; null writes none.
  void SetOutput(FILE* out) { out_ = out; }

  const std::vector<CommandRow>& commands() const { return rows_; }
  // The row with these words and parameter letters, or null.
  const CommandRow* FindCommand(const std::string& words, const std::string& parameters) const;
  // Calls the row's export with one slot per parameter letter.
  CallValue Call(const CommandRow& row, const uint32_t* slots) const;
  // Calls it as a statement of FILE at LINE: the call line is written, and a fault inside the
  // call is reported there.
  CallValue CallAt(const CommandRow& row, const uint32_t* slots, const std::string& file, int line);
  // Runs the form of a scene statement with these parameter letters; false with the reason
  // when there is no such form or it fails.
  bool RunScene(const std::string& words, const std::string& letters,
                const std::vector<Argument>& arguments, std::string& why) {
    return scene_.Run(words, letters, arguments, why);
  }

  const SceneRecord& scene() const { return scene_.record(); }
  // Every form of the scene statements: words and parameter letters.
  std::vector<std::pair<std::string, std::string>> SceneForms() const { return scene_.Forms(); }
  host::Runtime& runtime() { return runtime_; }

  // The statement being run, for a report when the plug-in faults.
  struct Location {
    std::string file;
    int line = 0;
    std::string words;
    bool inPluginCall = false;
  };
  static const Location& Current();

 private:
  host::Runtime& runtime_;
  Scene scene_;
  std::vector<CommandRow> rows_;
  std::vector<FARPROC> exports_;  // one per row
  FILE* out_ = nullptr;
};

}  // namespace runner
