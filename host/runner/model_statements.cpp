// The model statement: LOAD OBJECT "file", object makes the object from a model file, one limb
// per mesh of the model (host/runner/model_import.h, docs/host.md).
#include <string>
#include <vector>

#include "host/basic3d/mesh_file.h"
#include "host/runner/model_import.h"
#include "host/runner/scene_forms.h"

namespace runner {
namespace {

constexpr uint32_t kMostReason = 512;

bool LoadObject(State& s, const Values& v, std::string& why) {
  const std::string& file = v.S(0);
  const int object = v.I(1);
  // The cheap checks come before the import, which starts a process and may wait for minutes.
  if (!Need(s.basic3d.loadObject, "HostBasic3D_LoadObject", why)) return false;
  if (s.record.FindObject(object) != nullptr) {
    why = "object " + std::to_string(object) + " already exists";
    return false;
  }
  const std::string cannot = "cannot load \"" + file + "\": ";
  std::vector<uint8_t> meshFile;
  if (!ImportModelFile(file, meshFile, why)) {
    why = cannot + why;
    return false;
  }
  // The limbs are counted from the file's declared meshes before the host gets it, so a model with
  // too many is refused with no object made.
  if (!RoomForLimbs(s, meshfile::DeclaredMeshes(meshFile.data(), meshFile.size()), why)) {
    why = cannot + why;
    return false;
  }
  // Starts empty, so the message below is well formed even if the host writes no reason.
  char reason[kMostReason] = "";
  const int limbs =
      s.basic3d.loadObject(object, meshFile.data(), uint32_t(meshFile.size()), reason, kMostReason);
  // Zero limbs is a failure too, so an object recorded here has at least one.
  if (limbs <= 0) {
    why = cannot + reason;
    return false;
  }
  SceneObject made;
  made.number = object;
  made.limbs = limbs;
  s.record.objects.push_back(made);
  return true;
}

}  // namespace

const std::vector<Form> kModelForms = {
    {"LOAD OBJECT", "SL", LoadObject},
};

}  // namespace runner
