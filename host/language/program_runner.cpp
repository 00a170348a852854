// The program's output as JSON lines, and the run itself.
#include "host/language/program_runner.h"

#include <algorithm>

#include "host/language/core_builtins.h"
#include "host/language/evaluator.h"
#include "host/language/parser.h"
#include "host/language/plugin_builtins.h"
#include "host/language/scene_builtins.h"
#include "host/language/stand_in_statements.h"
#include "host/runner/json_output.h"

namespace language {
namespace {

// {"line":L,"print":TEXT}, {"line":L,"text":TEXT,"x":X,"y":Y} ("center text" for CENTER
// TEXT) and {"line":L,"sync":FRAME}.
class JsonLines : public Output {
 public:
  explicit JsonLines(FILE* out) : out_(out) {}
  void Print(const Place& place, const std::string& text) override {
    Write(Start(place) + ",\"print\":" + runner::JsonString(text) + "}");
  }
  void Text(const Place& place, int x, int y, const std::string& text, bool centred) override {
    Write(Start(place) + (centred ? ",\"center text\":" : ",\"text\":") + runner::JsonString(text) +
          ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}");
  }
  void FrameEnded(const Place& place, int frame) override {
    Write(Start(place) + ",\"sync\":" + std::to_string(frame) + "}");
  }

 private:
  static std::string Start(const Place& place) { return "{\"line\":" + std::to_string(place.line); }
  void Write(const std::string& line) {
    if (out_ == nullptr) return;
    std::fputs((line + "\n").c_str(), out_);
    std::fflush(out_);
  }
  FILE* out_;
};

}  // namespace

bool RunProgram(runner::ScriptRunner& runner, const std::string& file, const std::string& text,
                const ProgramOptions& options, FILE* out, std::string& error) {
  JsonLines lines(out);
  const int frames = options.frameLimit > 0 ? options.frameLimit
                                            : std::max(1, static_cast<int>(options.mouse.size()));
  Session session(lines, options.mouse, frames);
  Vocabulary vocabulary;
  AddCoreBuiltins(vocabulary, session);
  AddSceneBuiltins(vocabulary, runner, options.scales);
  AddStandInStatements(vocabulary, runner);
  AddPluginBuiltins(vocabulary, runner, file);
  runner.SetOutput(out);
  try {
    const Program program = Parse(text, vocabulary);
    Evaluator(program, session).Run();
  } catch (const LanguageError& e) {
    error = file + ":" + std::to_string(e.place.line) + ":" + std::to_string(e.place.column) +
            ": error: " + e.reason;
    return false;
  }
  return true;
}

}  // namespace language
