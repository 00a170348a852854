// The program's output as JSON lines, and the run itself.
#include "host/language/program_runner.h"

#include <algorithm>
#include <new>

#include "host/language/core_builtins.h"
#include "host/language/evaluator.h"
#include "host/language/parser.h"
#include "host/language/plugin_builtins.h"
#include "host/language/scene_builtins.h"
#include "host/language/stand_in_statements.h"
#include "host/runner/json_output.h"
#include "host/runner/line_output.h"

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
  // The flag changes only the key the text is written under; the position follows in the same form
  // either way.
  void Text(const Place& place, int x, int y, const std::string& text, bool centred) override {
    Write(Start(place) + (centred ? ",\"center text\":" : ",\"text\":") + runner::JsonString(text) +
          ",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}");
  }
  void FrameEnded(const Place& place, int frame) override {
    Write(Start(place) + ",\"sync\":" + std::to_string(frame) + "}");
  }

 private:
  // Leaves the object open after the line number, so each caller adds its own members and the
  // closing brace.
  static std::string Start(const Place& place) { return "{\"line\":" + std::to_string(place.line); }
  void Write(const std::string& line) { runner::WriteLine(out_, line); }
  FILE* out_;
};

// The statement that starts at the place: its text up to the end of its line or a colon
// outside quotes, shortened to at most kMostShown bytes.
std::string StatementAt(const std::string& text, const Place& place) {
  constexpr size_t kMostShown = 60;
  size_t at = 0;
  for (int line = 1; line < place.line && at != std::string::npos; ++line) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  // A default Place has column 0, so a place that was never set gives an empty string here.
  if (at == std::string::npos || place.column < 1) return "";
  at += static_cast<size_t>(place.column - 1);
  std::string statement;
  bool quoted = false;
  // With PRINT "a:b" : SYNC read from column 1, the first colon is inside quotes and is kept; the
  // second ends the statement, and the space before it is trimmed below.
  for (; at < text.size() && text[at] != '\n' && (quoted || text[at] != ':'); ++at) {
    if (text[at] == '"') quoted = !quoted;
    statement += text[at];
  }
  while (!statement.empty() && (statement.back() == ' ' || statement.back() == '\t')) {
    statement.pop_back();
  }
  // A 70-byte ASCII statement keeps 57 bytes and gains three dots, 60 in all; stepping back to a
  // character's first byte can only make it shorter.
  if (statement.size() > kMostShown) {
    // Cut before a character, not inside its UTF-8 bytes.
    size_t cut = kMostShown - 3;
    while (cut > 0 && (static_cast<unsigned char>(statement[cut]) & 0xC0) == 0x80) --cut;
    statement = statement.substr(0, cut) + "...";
  }
  return statement;
}

}  // namespace

// On failure, fills error and returns false; on success, error is left as it was.
bool RunProgram(runner::PluginScene& runner, const std::string& file, const std::string& text,
                const ProgramOptions& options, FILE* out, std::string& error) {
  JsonLines lines(out);
  // A limit of 0 or less falls back to the number of mouse entries, so no limit and no entries
  // still gives 1 frame.
  const int frames = options.frameLimit > 0 ? options.frameLimit
                                            : std::max(1, static_cast<int>(options.mouse.size()));
  Session session(lines, options.mouse, frames);
  session.SetMostWork(options.mostWork);
  // Must be filled before Parse, which looks names up in it, and must outlive the run. The plug-in
  // builtins keep a pointer to the runner, so the runner has to outlive it too.
  Vocabulary vocabulary;
  AddCoreBuiltins(vocabulary, session);
  AddSceneBuiltins(vocabulary, runner, options.scales);
  AddStandInStatements(vocabulary, runner);
  AddPluginBuiltins(vocabulary, runner, file);
  runner.SetOutput(out);
  const auto at = [&](const Place& place, const std::string& reason) {
    if (place.line == 0) return file + ": error: " + reason;
    return file + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) +
           ": error: " + reason;
  };
  // A bound is named with the statement that was running when it was passed.
  const auto bound = [&](const Place& place, const std::string& reason) {
    // Read when the error is reported, not when the lambda is made, so it gives the place the
    // session had reached.
    const std::string statement = StatementAt(text, session.place());
    return at(place, reason + (statement.empty() ? "" : ", in " + statement));
  };
  try {
    // The whole text is parsed before the evaluator starts, so a syntax error on the last line
    // stops the program before its first statement runs.
    const Program program = Parse(text, vocabulary, options.dialect);
    Evaluator(program, session).Run();
  } catch (const LanguageError& e) {
    error = at(e.place, e.reason);
    return false;
  } catch (const BoundPassed& e) {
    error = bound(e.place, e.reason);
    return false;
  } catch (const runner::OutputBoundPassed& e) {
    // The session's place serves for both the position and the quoted statement here, while
    // BoundPassed brings a position of its own.
    error = bound(session.place(), runner::OutputBoundReason(e));
    return false;
  } catch (const std::bad_alloc&) {
    error = bound(session.place(), "out of memory");
    return false;
  }
  return true;
}

}  // namespace language
