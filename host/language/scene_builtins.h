// The runtime's own commands that build a scene (display, cameras, objects and limbs, meshes,
// terrain matrices, Vector3 and Matrix4 values) and read it back (pick vector and distance,
// positions, screen size), each mapped onto the runner's scene statement that does the same,
// so that a program and a script share one implementation of each.
#pragma once

#include "host/language/vocabulary.h"
#include "host/runner/script_runner.h"

namespace language {

// Adds the scene builtins; they act through `runner`, which must outlive the vocabulary.
void AddSceneBuiltins(Vocabulary& vocabulary, runner::ScriptRunner& runner);

}  // namespace language
