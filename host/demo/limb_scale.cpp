// The world matrix of a limb, read from the stand-in Basic3D module's records, and the length a
// world direction has in the limb's space.
#include "host/demo/limb_scale.h"

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "host/basic3d/basic3d_records.h"

namespace demo {

bool LimbScale::Read(const host::Basic3DScene& basic3d, const runner::SceneRecord& scene,
                     std::string& why) {
  inverse_.clear();
  if (basic3d.object == nullptr) {
    why = "the stand-in Basic3D module gives no object records";
    return false;
  }
  for (const runner::SceneObject& object : scene.objects) {
    const auto* record = static_cast<const HostObject*>(basic3d.object(object.number));
    for (int limb = 0; limb < object.limbs; ++limb) {
      const HostLimbFrame* frame =
          record != nullptr && limb < record->limbLimit ? record->limbList[limb] : nullptr;
      if (frame == nullptr) {
        why = "cannot read the record of object " + std::to_string(object.number) + " limb " +
              std::to_string(limb);
        return false;
      }
      // glm's column-major storage of these floats is the same transform for column vectors.
      const glm::mat3 inverse = glm::inverse(glm::mat3(glm::make_mat4(frame->worldMatrix)));
      std::memcpy(inverse_[{object.number, limb}].data(), glm::value_ptr(inverse),
                  9 * sizeof(float));
    }
  }
  return true;
}

float LimbScale::WorldDistance(int object, int limb, float limbDistance,
                               const float direction[3]) const {
  auto it = inverse_.find({object, limb});
  if (it == inverse_.end()) return limbDistance;
  const glm::vec3 world = glm::vec3(direction[0], direction[1], direction[2]);
  const float worldLength = glm::length(world);
  const float limbLength = glm::length(glm::make_mat3(it->second.data()) * world);
  return limbLength > 0.0f ? limbDistance * worldLength / limbLength : limbDistance;
}

}  // namespace demo
