// Everything a command may or may not change, read from the stand-in host around one call:
// every camera's record, the lock counts of the terrain matrices, the pick variables, the pick
// polygon, the Vector3 and Matrix4 values, the calls into each stand-in module that counts them
// and the floating-point control words.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "host/runtime/scene_api.h"
#include "tests/robustness/sweep_scene.h"

// Which modules a runtime loaded, and which of Basic3D, Matrix and Vectors its core data names.
struct ModuleSet {
  unsigned loaded;
  unsigned named;

  // Whether the plug-in was given the module: Camera and Setup when loaded, the other three
  // when the core data names them.
  bool Given(host::ModuleBit module) const {
    const bool byName =
        module == host::kBasic3D || module == host::kMatrix || module == host::kVectors;
    return (loaded & module) != 0 && (!byName || (named & module) != 0);
  }
};

// The pick polygon as "ZR GET PICK POLY" hands it out; the normal and plane constant only when
// the plug-in could locate the pick variables.
struct PickPoly {
  int32_t number = 0;
  std::array<uint32_t, 4> normalAndPlane = {};
  bool operator==(const PickPoly& other) const {
    return number == other.number && normalAndPlane == other.normalAndPlane;
  }
};

// A host Vector3 or Matrix4 value: its kind (0 none, 3, 4) and its floats' bits.
struct ValueState {
  int kind = 0;
  std::array<uint32_t, 16> bits = {};
  bool operator==(const ValueState& other) const {
    return kind == other.kind && bits == other.bits;
  }
};

constexpr size_t kCameraRecordBytes = 384;  // the host's layout; the module's own fields follow

struct WorldSnapshot {
  std::map<int, std::array<unsigned char, kCameraRecordBytes>> cameras;  // existing cameras
  std::array<uint32_t, 4> pick = {};
  PickPoly poly;
  std::map<int, ValueState> values;         // the scene's and the call's numbers, reserved IDs too
  std::map<int, std::array<int, 2>> locks;  // terrain: its lock and unlock calls so far
  std::array<int, 2> allLocks = {};         // lock and unlock calls with any number
  std::vector<int> lockedTerrains;          // the scene's terrain matrices that are locked
  std::array<int, 3> moduleCalls = {};      // Basic3D, Vectors, Matrix; -1 when not loaded
  uint16_t x87Control = 0;
  uint32_t sseControl = 0;  // MXCSR without its sticky exception flags
};

class WorldReader {
 public:
  WorldReader(const host::Runtime& runtime, const SweepScene& scene, ModuleSet modules);

  // The state, with values and locks read for the scene's own numbers and for `numbers`.
  void Read(const std::vector<int32_t>& numbers, WorldSnapshot* snapshot) const;
  // The pick polygon, through "ZR GET PICK POLY", with the pick variables put back after it.
  PickPoly ObservePoly() const;

 private:
  const host::Runtime& runtime_;
  const SweepScene& scene_;
  ModuleSet modules_;
  host::CameraScene camera_;
  host::VectorsScene vectors_;
  host::Basic3DScene basic3d_;
  host::MatrixScene matrix_;
};

// True for the plug-in's reserved scratch vectors and matrices, which its commands overwrite.
bool IsReservedId(int32_t id);
