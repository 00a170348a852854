// Turning the distance "ZR PICK LIMB" reports, which is measured in the winning limb's own
// space, into world units, so that hits on differently scaled objects can be compared.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>

#include "host/runner/scene_statements.h"
#include "host/runtime/scene_api.h"

namespace demo {

class LimbScale {
 public:
  // Reads the world matrix of every limb of the scene's objects from the stand-in Basic3D
  // module; false with the reason when a record cannot be read.
  bool Read(const host::Basic3DScene& basic3d, const runner::SceneRecord& scene, std::string& why);

  // The world distance of a hit at limbDistance along the world direction (x, y, z).
  float WorldDistance(int object, int limb, float limbDistance, const float direction[3]) const;

 private:
  // The linear part of each limb's inverse world matrix, for column vectors.
  std::map<std::pair<int, int>, std::array<float, 9>> inverse_;
};

}  // namespace demo
