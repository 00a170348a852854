// The scene statements that only the stand-in host has (ADD LIMB BOX, ADD MESH VERTEX, SET LIMB
// MESH, SET PICK RESULT, ...) and the forms the stand-in adds to the runtime's commands (MAKE
// OBJECT for an empty object, ADD LIMB for a limb without a mesh, SET DISPLAY MODE without a
// depth, MAKE VECTOR3 as a statement): each runs the runner's scene statement of its words in
// the form its arguments choose.
#pragma once

#include "host/language/vocabulary.h"
#include "host/runner/plugin_scene.h"

namespace language {

// Adds them after the runtime's own scene commands (scene_builtins.h), whose forms keep their
// meaning; `runner` must outlive the vocabulary.
void AddStandInStatements(Vocabulary& vocabulary, runner::PluginScene& runner);

}  // namespace language
