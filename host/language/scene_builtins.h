// The runtime's own commands that build a scene (display, cameras, objects and limbs, meshes,
// terrain matrices, Vector3 and Matrix4 values) and read it back (pick vector and distance,
// positions, screen size), each mapped onto the runner's scene statement that does the same,
// so that there is one implementation of each. The commands whose arguments the scene
// statement of their words takes as they are come from stand_in_statements.h.
#pragma once

#include "host/language/vocabulary.h"
#include "host/runner/plugin_scene.h"

namespace language {

// How SCALE OBJECT and SCALE LIMB read their scales: the language's percentages, or the factors
// of the runner's scripts (1 for none), which keep their meaning.
enum class Scales { kPercent, kFactors };

// Adds the scene builtins; they act through `runner`, which must outlive the vocabulary.
void AddSceneBuiltins(Vocabulary& vocabulary, runner::PluginScene& runner, Scales scales);

}  // namespace language
