// The checks the scene statements run before they call the stand-in: that a camera, object,
// limb, terrain matrix or vector value exists, with the reason when it does not.
#include "host/runner/scene_forms.h"

namespace runner {

bool Made(int result, const std::string& what, std::string& why) {
  if (result != 0) return true;
  why = what;
  return false;
}

std::string Number(int n) { return std::to_string(n); }

bool CameraExists(State& s, int camera, std::string& why) {
  if (!Need(s.camera.exists, "HostCamera_Exists", why)) return false;
  if (s.camera.exists(camera) != 0) return true;
  why = "camera " + Number(camera) + " does not exist";
  return false;
}

SceneObject* ObjectOf(State& s, int object, std::string& why) {
  SceneObject* found = s.record.FindObject(object);
  if (found == nullptr) why = "object " + Number(object) + " does not exist";
  return found;
}

bool LimbExists(State& s, int object, int limb, std::string& why) {
  const SceneObject* o = ObjectOf(s, object, why);
  if (o == nullptr) return false;
  if (limb >= 0 && limb < o->limbs) return true;
  why = "object " + Number(object) + " has no limb " + Number(limb);
  return false;
}

SceneMatrix* MatrixOf(State& s, int matrix, std::string& why) {
  SceneMatrix* found = s.record.FindMatrix(matrix);
  if (found == nullptr) why = "matrix " + Number(matrix) + " does not exist";
  return found;
}

bool IsKind(State& s, int id, int kind, std::string& why) {
  if (!Need(s.vectors.kind, "HostVectors_Kind", why)) return false;
  if (s.vectors.kind(id) == kind) return true;
  why = Number(id) + (kind == 3 ? " is not a Vector3" : " is not a Matrix4");
  return false;
}

}  // namespace runner
