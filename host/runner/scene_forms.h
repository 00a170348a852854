// What the scene statements' families share: the form record (command words, parameter
// letters, handler), the typed view of a statement's values, and the checks every family runs
// before it calls a stand-in scene function. One table of forms per family, in its own file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "host/runner/scene_statements.h"

namespace runner {

using State = Scene::State;

struct Values {
  const std::vector<Argument>& arguments;
  int I(size_t k) const { return arguments[k].intValue; }
  float F(size_t k) const { return arguments[k].floatValue; }
  const std::string& S(size_t k) const { return arguments[k].text; }
};

using Handler = bool (*)(State&, const Values&, std::string&);

struct Form {
  const char* words;
  const char* letters;
  Handler run;
};

// The forms of each family.
extern const std::vector<Form> kDisplayAndCameraForms;
extern const std::vector<Form> kObjectForms;
extern const std::vector<Form> kMatrixForms;
extern const std::vector<Form> kValueForms;
extern const std::vector<Form> kModelForms;

// Whether the scene function exists; when not, why names it.
template <class Function>
bool Need(Function function, const char* name, std::string& why) {
  if (function != nullptr) return true;
  why = std::string("the stand-in host does not provide ") + name +
        " (its module is not loaded or lacks it)";
  return false;
}

// Calls the scene function when found (what it acts on exists) and the function is there.
template <class Function, class... Args>
bool CallWhen(bool found, Function function, const char* name, std::string& why, Args... args) {
  if (!found || !Need(function, name, why)) return false;
  function(args...);
  return true;
}

// A scene function's nonzero result, or false with why = what.
bool Made(int result, const std::string& what, std::string& why);

bool CameraExists(State& s, int camera, std::string& why);
SceneObject* ObjectOf(State& s, int object, std::string& why);
bool LimbExists(State& s, int object, int limb, std::string& why);
// The stand-in host keeps each limb's data on pages of their own (about 192 KB of the 32-bit
// runner's address space a limb), so a scene holds at most kMostSceneLimbs limbs over all its
// objects. Whether `more` limbs fit; false with the reason.
constexpr long long kMostSceneLimbs = 8192;
bool RoomForLimbs(State& s, long long more, std::string& why);
SceneMatrix* MatrixOf(State& s, int matrix, std::string& why);
// kind 3 is a Vector3, 4 a Matrix4.
bool IsKind(State& s, int id, int kind, std::string& why);

}  // namespace runner
