// The plug-in's commands, one builtin per command words of its command table: a statement,
// and a function too when a row gives a value. Each call goes through the runner, which
// writes its call line.
#pragma once

#include <string>

#include "host/language/vocabulary.h"
#include "host/runner/plugin_scene.h"

namespace language {

// Adds a builtin for each of the plug-in's commands; calls are traced as lines of `file`.
void AddPluginBuiltins(Vocabulary& vocabulary, runner::PluginScene& runner,
                       const std::string& file);

}  // namespace language
