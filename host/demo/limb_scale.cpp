// The world matrix of a limb, read where the host's object records keep it, and the length a
// world direction has in the limb's space.
#include "host/demo/limb_scale.h"

#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace demo {
namespace {

// The host's object record holds its limb list at byte 12 (an array of limb record pointers);
// a limb record holds its world matrix at byte 464 (16 floats, row vectors, row by row).
constexpr size_t kLimbListOffset = 12;
constexpr size_t kWorldMatrixOffset = 464;

}  // namespace

bool LimbScale::Read(const host::Basic3DScene& basic3d, const runner::SceneRecord& scene,
                     std::string& why) {
  inverse_.clear();
  if (basic3d.object == nullptr) {
    why = "the stand-in Basic3D module gives no object records";
    return false;
  }
  for (const runner::SceneObject& object : scene.objects) {
    const auto* record = static_cast<const unsigned char*>(basic3d.object(object.number));
    const unsigned char* const* limbs = nullptr;
    if (record != nullptr) std::memcpy(&limbs, record + kLimbListOffset, sizeof limbs);
    for (int limb = 0; limb < object.limbs; ++limb) {
      const unsigned char* frame = limbs != nullptr ? limbs[limb] : nullptr;
      if (frame == nullptr) {
        why = "cannot read the record of object " + std::to_string(object.number) + " limb " +
              std::to_string(limb);
        return false;
      }
      float world[16];
      std::memcpy(world, frame + kWorldMatrixOffset, sizeof world);
      // glm's column-major storage of these floats is the same transform for column vectors.
      const glm::mat3 inverse = glm::inverse(glm::mat3(glm::make_mat4(world)));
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
