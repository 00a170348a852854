// The nineteen commands as the sweep calls them: for each, its export (its letters and the
// modules it checks are those of the shared command table), how it draws random arguments, and
// what docs/commands.md promises for its results when its modules are present.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/runtime/host_runtime.h"
#include "tests/robustness/sweep_random.h"
#include "tests/robustness/sweep_scene.h"
#include "tests/robustness/world_snapshot.h"
#include "tests/support/commands.h"

// One call's arguments, each in its 32-bit stack slot, and the numbers whose values and locks
// the snapshots around it must cover.
struct PlannedCall {
  std::vector<uint32_t> slots;
  std::vector<int32_t> numbers;

  void Int(int32_t value) {
    slots.push_back(static_cast<uint32_t>(value));
    numbers.push_back(value);
  }
  void Float(uint32_t bits) { slots.push_back(bits); }
  int32_t IntAt(size_t k) const { return static_cast<int32_t>(slots[k]); }
};

struct CallResult {
  int32_t integer = 0;  // letter L
  double real = 0.0;    // letter O
};

// What a command is checked against, and where the failures of one call are collected.
struct CallCheck {
  const SweepScene& scene;
  ModuleSet modules;
  const PlannedCall& call;
  const WorldSnapshot& before;
  const WorldSnapshot& after;
  const CallResult& result;
  std::vector<std::string>* failures;

  void Expect(bool holds, const std::string& what) const {
    if (!holds) failures->push_back(what);
  }
  // The plug-in found the host's pick variables (it is given Basic3D).
  bool PickWritable() const { return modules.Given(host::kBasic3D); }
};

// What a command is documented to change besides the pick variables and the pick polygon.
enum Writes : unsigned {
  kWritesNothing = 0,
  kWritesMatrix4 = 1,       // the Matrix4 its first argument names
  kWritesProjection = 2,    // the projection matrix of the camera its first argument names
  kMovesCurrentCamera = 4,  // a move by zero of the current camera, which the host recomputes
};

struct CommandSweep {
  const char* exportName;
  void (*plan)(SweepScene& scene, SweepRandom& random, PlannedCall* call);
  // The documented results, called only when every checked module is present.
  void (*expect)(const CallCheck& check);
  unsigned writes;

  char Result() const { return support::CommandOf(exportName).result; }
  // The modules the command checks, in order.
  std::vector<host::ModuleBit> Checks() const {
    return support::ChecksOf(support::CommandOf(exportName));
  }
  // One letter per slot, 'L' or 'F'.
  const char* Parameters() const { return support::CommandOf(exportName).parameters; }
};

std::vector<CommandSweep> CameraCommands();
std::vector<CommandSweep> Matrix4Commands();
std::vector<CommandSweep> PickingCommands();

// Results every command shares, for the commands' own checks.
void ExpectPickUnchanged(const CallCheck& check);
void ExpectPolyUnchanged(const CallCheck& check);
// All four pick variables 0.0 when the plug-in can write them, untouched otherwise.
void ExpectPickZero(const CallCheck& check);
// The camera's view rectangle, or false when there is no such camera.
bool ViewOf(const WorldSnapshot& snapshot, int camera, int32_t view[4]);
float FarPlaneOf(const WorldSnapshot& snapshot, int camera);
// How far the camera's position lies from the origin (0 for no camera).
double EyeDistanceOf(const WorldSnapshot& snapshot, int camera);
std::string Hex(uint32_t bits);
