// The runner's scene statements: they set up the stand-in host (display, cameras, objects with
// limbs and meshes, terrain matrices, Vector3 and Matrix4 values, the pick variables) through
// the modules' scene functions, and keep a record of the objects and matrices made.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/runner/argument.h"
#include "host/runtime/scene_api.h"

namespace runner {

struct SceneObject {
  int number = 0;
  int limbs = 0;  // limbs 0 to limbs - 1
  float position[3] = {0.0f, 0.0f, 0.0f};
};

struct SceneMatrix {
  int number = 0;
  int xSegments = 0;
  int zSegments = 0;
};

struct SceneRecord {
  std::vector<SceneObject> objects;  // in the order made
  std::vector<SceneMatrix> matrices;
  SceneObject* FindObject(int number);
  SceneMatrix* FindMatrix(int number);
};

class Scene {
 public:
  explicit Scene(const host::Runtime& runtime);

  // Every form: its command words and parameter letters, in the order listed.
  std::vector<std::pair<std::string, std::string>> Forms() const;
  // Runs the form with these words and parameter letters; false with the reason when there is
  // no such form or it fails.
  bool Run(const std::string& words, const std::string& letters,
           const std::vector<Argument>& arguments, std::string& why);

  const SceneRecord& record() const { return state_.record; }

  struct PendingMesh {
    std::vector<float> positions;  // x, y, z per vertex
    std::vector<uint16_t> indices;
  };
  // What the statements work on: the modules' scene functions, the record, the meshes being
  // built (by object and limb).
  struct State {
    host::SetupScene setup;
    host::CameraScene camera;
    host::VectorsScene vectors;
    host::Basic3DScene basic3d;
    host::MatrixScene matrix;
    SceneRecord record;
    std::map<std::pair<int, int>, PendingMesh> pending;
  };

 private:
  State state_;
};

}  // namespace runner
