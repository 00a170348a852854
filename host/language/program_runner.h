// Runs a program in the language against the runner's scene and plug-in: the runner's call
// line for every plug-in call, and one JSON line for each PRINT, TEXT and CENTER TEXT and for
// the end of each frame, in the order they happen. A runner script is such a program too, read
// by the same lexer, parser and evaluator; only its scales are factors, and its numbers and
// REMEND lines read as scripts always have (Dialect, lexer.h).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/language/lexer.h"
#include "host/language/scene_builtins.h"
#include "host/language/session.h"
#include "host/runner/plugin_scene.h"

namespace language {

struct ProgramOptions {
  std::vector<MouseState> mouse;  // one entry per frame
  int frameLimit = 0;             // 0: one frame per mouse entry, and at least one
  long long mostWork = kDefaultMostWork;
  Scales scales = Scales::kPercent;  // a script's are factors
  Dialect dialect = Dialect::kProgram;
};

// Runs the text of `file`; false with "FILE:LINE:COLUMN: error: REASON" at the first error.
bool RunProgram(runner::PluginScene& runner, const std::string& file, const std::string& text,
                const ProgramOptions& options, FILE* out, std::string& error);

}  // namespace language
