// The checks the scene statements run before they call the stand-in: that a camera, object,
// limb, terrain matrix or vector value exists, with the reason when it does not.
#include "host/runner/scene_forms.h"

namespace runner {

bool Made(int result, const std::string& what, std::string& why) {
  if (result != 0) return true;
  why = what;
  return false;
}

bool CameraExists(State& s, int camera, std::string& why) {
  if (!Need(s.camera.exists, "HostCamera_Exists", why)) return false;
  if (s.camera.exists(camera) != 0) return true;
  why = "camera " + std::to_string(camera) + " does not exist";
  return false;
}

namespace {

// found, or null with why saying that what number does not exist.
template <class Thing>
Thing* Existing(Thing* found, const char* what, int number, std::string& why) {
  if (found == nullptr) why = what + (" " + std::to_string(number)) + " does not exist";
  return found;
}

}  // namespace

SceneObject* ObjectOf(State& s, int object, std::string& why) {
  return Existing(s.record.FindObject(object), "object", object, why);
}

bool LimbExists(State& s, int object, int limb, std::string& why) {
  const SceneObject* o = ObjectOf(s, object, why);
  if (o == nullptr) return false;
  if (limb >= 0 && limb < o->limbs) return true;
  why = "object " + std::to_string(object) + " has no limb " + std::to_string(limb);
  return false;
}

bool RoomForLimbs(State& s, long long more, std::string& why) {
  long long limbs = 0;
  for (const SceneObject& o : s.record.objects) limbs += o.limbs;
  if (limbs + more <= kMostSceneLimbs) return true;
  const std::string most = std::to_string(kMostSceneLimbs) + " limbs, the most a scene may hold";
  why = more == 1 ? "the scene already holds " + most
                  : "its " + std::to_string(more) + " meshes would take the scene from " +
                        std::to_string(limbs) + " limbs past " + most;
  return false;
}

SceneMatrix* MatrixOf(State& s, int matrix, std::string& why) {
  return Existing(s.record.FindMatrix(matrix), "matrix", matrix, why);
}

bool IsKind(State& s, int id, int kind, std::string& why) {
  if (!Need(s.vectors.kind, "HostVectors_Kind", why)) return false;
  if (s.vectors.kind(id) == kind) return true;
  why = std::to_string(id) + (kind == 3 ? " is not a Vector3" : " is not a Matrix4");
  return false;
}

}  // namespace runner
