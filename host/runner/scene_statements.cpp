// The scene statements, one table row per form: command words, parameter letters and what the
// statement does with the stand-in modules. Every statement checks that the scene functions it
// calls exist and that the numbers it is given name what it needs, so that no script can make
// the stand-in host read past its data.
#include "host/runner/scene_statements.h"

#include <algorithm>

namespace runner {
namespace {

using State = Scene::State;

struct Values {
  const std::vector<Argument>& arguments;
  int I(size_t k) const { return arguments[k].intValue; }
  float F(size_t k) const { return arguments[k].floatValue; }
};

using Handler = bool (*)(State&, const Values&, std::string&);

struct Form {
  const char* words;
  const char* letters;
  Handler run;
};

constexpr uint32_t kPositionOnly = 0x002;  // Direct3D's XYZ vertex format
constexpr int kDefaultRings = 8;
constexpr int kDefaultSegments = 12;
constexpr int kMostSphereDivisions = 256;
constexpr long long kMostMatrixTiles = 65536;

template <class Function>
bool Need(Function function, const char* name, std::string& why) {
  if (function != nullptr) return true;
  why = std::string("the stand-in host does not provide ") + name +
        " (its module is not loaded or lacks it)";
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

// Adds a limb to the object and returns its number, or -1 with the reason.
int AddLimb(State& s, int object, std::string& why) {
  SceneObject* o = ObjectOf(s, object, why);
  if (o == nullptr || !Need(s.basic3d.addLimb, "HostBasic3D_AddLimb", why)) return -1;
  const int limb = s.basic3d.addLimb(object);
  if (limb < 0) {
    why = "object " + Number(object) + " takes no more limbs";
    return -1;
  }
  o->limbs = std::max(o->limbs, limb + 1);
  return limb;
}

bool Made(int result, const std::string& what, std::string& why) {
  if (result != 0) return true;
  why = what;
  return false;
}

// Whether every triangle the mesh declares can be read from the lists it has, as the limb
// intersection reads them: a list directly when 3 count <= vertices, else through the indices;
// strips and fans through the indices.
bool MeshIsReadable(const Scene::PendingMesh& mesh, int type, int count, std::string& why) {
  const size_t vertices = mesh.positions.size() / 3;
  for (size_t k = 0; k < mesh.indices.size(); ++k) {
    if (mesh.indices[k] >= vertices) {
      why = "index " + std::to_string(k) + " names vertex " + std::to_string(mesh.indices[k]) +
            ", but the mesh has " + std::to_string(vertices) + " vertices";
      return false;
    }
  }
  if (count <= 0) return true;
  long long needed = 0;
  if (type == 4 && 3LL * count > static_cast<long long>(vertices)) needed = 3LL * count;
  if (type == 5 || type == 6) needed = count + 2LL;
  if (needed <= static_cast<long long>(mesh.indices.size())) return true;
  why = "the mesh's " + Number(count) + " triangles read " + std::to_string(needed) +
        " indices, but it has " + std::to_string(mesh.indices.size());
  return false;
}

bool AddIndices(State& s, const Values& v, size_t count, std::string& why) {
  if (!LimbExists(s, v.I(0), v.I(1), why)) return false;
  Scene::PendingMesh& mesh = s.pending[{v.I(0), v.I(1)}];
  for (size_t k = 2; k < 2 + count; ++k) {
    if (v.I(k) < 0 || v.I(k) > 65535) {
      why = "index " + Number(v.I(k)) + " does not fit in 16 bits";
      return false;
    }
  }
  for (size_t k = 2; k < 2 + count; ++k) mesh.indices.push_back(static_cast<uint16_t>(v.I(k)));
  return true;
}

bool AddSphere(State& s, int object, float radius, int rings, int segments, std::string& why) {
  if (rings < 1 || rings > kMostSphereDivisions || segments < 1 ||
      segments > kMostSphereDivisions) {
    why = "a sphere takes 1 to " + Number(kMostSphereDivisions) + " rings and segments";
    return false;
  }
  if (!Need(s.basic3d.setLimbSphere, "HostBasic3D_SetLimbSphere", why)) return false;
  const int limb = AddLimb(s, object, why);
  return limb >= 0 && Made(s.basic3d.setLimbSphere(object, limb, radius, rings, segments),
                           "the sphere could not be made", why);
}

const Form kForms[] = {
    // Display.
    {"SET DISPLAY MODE", "LL",
     [](State& s, const Values& v, std::string& why) {
       if (!Need(s.setup.setDisplaySize, "HostSetup_SetDisplaySize", why)) return false;
       s.setup.setDisplaySize(v.I(0), v.I(1));
       return true;
     }},
    {"SET DISPLAY MODE", "LLL",
     [](State& s, const Values& v, std::string& why) {
       if (!Need(s.setup.setDisplaySize, "HostSetup_SetDisplaySize", why)) return false;
       s.setup.setDisplaySize(v.I(0), v.I(1));
       return true;
     }},

    // Cameras.
    {"MAKE CAMERA", "L",
     [](State& s, const Values& v, std::string& why) {
       return Need(s.camera.make, "HostCamera_Make", why) &&
              Made(s.camera.make(v.I(0)),
                   "camera " + Number(v.I(0)) + " already exists or is negative", why);
     }},
    {"DELETE CAMERA", "L",
     [](State& s, const Values& v, std::string& why) {
       return Need(s.camera.remove, "HostCamera_Delete", why) &&
              Made(s.camera.remove(v.I(0)),
                   "camera " + Number(v.I(0)) + " does not exist or is camera 0", why);
     }},
    {"SET CURRENT CAMERA", "L",
     [](State& s, const Values& v, std::string& why) {
       return CameraExists(s, v.I(0), why) &&
              Need(s.camera.setCurrent, "HostCamera_SetCurrent", why) &&
              Made(s.camera.setCurrent(v.I(0)), "camera " + Number(v.I(0)) + " is not there",
                   why);
     }},
    {"POSITION CAMERA", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!CameraExists(s, v.I(0), why) || !Need(s.camera.position, "HostCamera_Position", why))
         return false;
       s.camera.position(v.I(0), v.F(1), v.F(2), v.F(3));
       return true;
     }},
    {"ROTATE CAMERA", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!CameraExists(s, v.I(0), why) || !Need(s.camera.rotate, "HostCamera_Rotate", why))
         return false;
       s.camera.rotate(v.I(0), v.F(1), v.F(2), v.F(3));
       return true;
     }},
    {"POINT CAMERA", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!CameraExists(s, v.I(0), why) || !Need(s.camera.pointAt, "HostCamera_PointAt", why))
         return false;
       s.camera.pointAt(v.I(0), v.F(1), v.F(2), v.F(3));
       return true;
     }},
    {"SET CAMERA RANGE", "LFF",
     [](State& s, const Values& v, std::string& why) {
       if (!CameraExists(s, v.I(0), why) || !Need(s.camera.setRange, "HostCamera_SetRange", why))
         return false;
       s.camera.setRange(v.I(0), v.F(1), v.F(2));
       return true;
     }},
    {"SET CAMERA FOV", "LF",
     [](State& s, const Values& v, std::string& why) {
       if (!CameraExists(s, v.I(0), why) || !Need(s.camera.setFov, "HostCamera_SetFov", why))
         return false;
       s.camera.setFov(v.I(0), v.F(1));
       return true;
     }},
    {"SET CAMERA ASPECT", "LF",
     [](State& s, const Values& v, std::string& why) {
       if (!CameraExists(s, v.I(0), why) ||
           !Need(s.camera.setAspect, "HostCamera_SetAspect", why))
         return false;
       s.camera.setAspect(v.I(0), v.F(1));
       return true;
     }},
    // Left, top, right and bottom, as the language gives a view; the host keeps a size.
    {"SET CAMERA VIEW", "LLLLL",
     [](State& s, const Values& v, std::string& why) {
       if (!CameraExists(s, v.I(0), why) || !Need(s.camera.setView, "HostCamera_SetView", why))
         return false;
       const long long width = static_cast<long long>(v.I(3)) - v.I(1);
       const long long height = static_cast<long long>(v.I(4)) - v.I(2);
       if (width < INT32_MIN || width > INT32_MAX || height < INT32_MIN || height > INT32_MAX) {
         why = "the view's width or height is out of the 32-bit integer range";
         return false;
       }
       s.camera.setView(v.I(0), v.I(1), v.I(2), static_cast<int>(width),
                        static_cast<int>(height));
       return true;
     }},

    // Objects and limbs.
    {"MAKE OBJECT", "L",
     [](State& s, const Values& v, std::string& why) {
       if (!Need(s.basic3d.makeObject, "HostBasic3D_MakeObject", why)) return false;
       if (!Made(s.basic3d.makeObject(v.I(0)), "object " + Number(v.I(0)) + " already exists",
                 why))
         return false;
       SceneObject made;
       made.number = v.I(0);
       s.record.objects.push_back(made);
       return true;
     }},
    {"DELETE OBJECT", "L",
     [](State& s, const Values& v, std::string& why) {
       if (ObjectOf(s, v.I(0), why) == nullptr ||
           !Need(s.basic3d.deleteObject, "HostBasic3D_DeleteObject", why))
         return false;
       s.basic3d.deleteObject(v.I(0));
       auto& objects = s.record.objects;
       objects.erase(std::remove_if(objects.begin(), objects.end(),
                                    [&](const SceneObject& o) { return o.number == v.I(0); }),
                     objects.end());
       for (auto it = s.pending.begin(); it != s.pending.end();) {
         it = it->first.first == v.I(0) ? s.pending.erase(it) : std::next(it);
       }
       return true;
     }},
    {"POSITION OBJECT", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       SceneObject* o = ObjectOf(s, v.I(0), why);
       if (o == nullptr || !Need(s.basic3d.positionObject, "HostBasic3D_PositionObject", why))
         return false;
       s.basic3d.positionObject(v.I(0), v.F(1), v.F(2), v.F(3));
       o->position[0] = v.F(1);
       o->position[1] = v.F(2);
       o->position[2] = v.F(3);
       return true;
     }},
    {"ROTATE OBJECT", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       if (ObjectOf(s, v.I(0), why) == nullptr ||
           !Need(s.basic3d.rotateObject, "HostBasic3D_RotateObject", why))
         return false;
       s.basic3d.rotateObject(v.I(0), v.F(1), v.F(2), v.F(3));
       return true;
     }},
    {"SCALE OBJECT", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       if (ObjectOf(s, v.I(0), why) == nullptr ||
           !Need(s.basic3d.scaleObject, "HostBasic3D_ScaleObject", why))
         return false;
       s.basic3d.scaleObject(v.I(0), v.F(1), v.F(2), v.F(3));
       return true;
     }},
    {"ADD LIMB", "L",
     [](State& s, const Values& v, std::string& why) { return AddLimb(s, v.I(0), why) >= 0; }},
    {"ADD LIMB BOX", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!Need(s.basic3d.setLimbBox, "HostBasic3D_SetLimbBox", why)) return false;
       const int limb = AddLimb(s, v.I(0), why);
       return limb >= 0 && Made(s.basic3d.setLimbBox(v.I(0), limb, v.F(1), v.F(2), v.F(3)),
                                "the box could not be made", why);
     }},
    {"ADD LIMB SPHERE", "LF",
     [](State& s, const Values& v, std::string& why) {
       return AddSphere(s, v.I(0), v.F(1), kDefaultRings, kDefaultSegments, why);
     }},
    {"ADD LIMB SPHERE", "LFLL",
     [](State& s, const Values& v, std::string& why) {
       return AddSphere(s, v.I(0), v.F(1), v.I(2), v.I(3), why);
     }},
    {"ADD LIMB PLANE", "LFF",
     [](State& s, const Values& v, std::string& why) {
       if (!Need(s.basic3d.setLimbPlane, "HostBasic3D_SetLimbPlane", why)) return false;
       const int limb = AddLimb(s, v.I(0), why);
       return limb >= 0 && Made(s.basic3d.setLimbPlane(v.I(0), limb, v.F(1), v.F(2)),
                                "the plane could not be made", why);
     }},
    {"OFFSET LIMB", "LLFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!LimbExists(s, v.I(0), v.I(1), why) ||
           !Need(s.basic3d.offsetLimb, "HostBasic3D_OffsetLimb", why))
         return false;
       s.basic3d.offsetLimb(v.I(0), v.I(1), v.F(2), v.F(3), v.F(4));
       return true;
     }},
    {"ROTATE LIMB", "LLFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!LimbExists(s, v.I(0), v.I(1), why) ||
           !Need(s.basic3d.rotateLimb, "HostBasic3D_RotateLimb", why))
         return false;
       s.basic3d.rotateLimb(v.I(0), v.I(1), v.F(2), v.F(3), v.F(4));
       return true;
     }},
    {"SCALE LIMB", "LLFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!LimbExists(s, v.I(0), v.I(1), why) ||
           !Need(s.basic3d.scaleLimb, "HostBasic3D_ScaleLimb", why))
         return false;
       s.basic3d.scaleLimb(v.I(0), v.I(1), v.F(2), v.F(3), v.F(4));
       return true;
     }},
    {"ADD MESH VERTEX", "LLFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!LimbExists(s, v.I(0), v.I(1), why)) return false;
       std::vector<float>& positions = s.pending[{v.I(0), v.I(1)}].positions;
       positions.insert(positions.end(), {v.F(2), v.F(3), v.F(4)});
       return true;
     }},
    {"ADD MESH INDEX", "LLL",
     [](State& s, const Values& v, std::string& why) { return AddIndices(s, v, 1, why); }},
    {"ADD MESH INDEX", "LLLL",
     [](State& s, const Values& v, std::string& why) { return AddIndices(s, v, 2, why); }},
    {"ADD MESH INDEX", "LLLLL",
     [](State& s, const Values& v, std::string& why) { return AddIndices(s, v, 3, why); }},
    // Object, limb, primitive type, primitive count: the vertices and indices added so far.
    {"SET LIMB MESH", "LLLL",
     [](State& s, const Values& v, std::string& why) {
       if (!LimbExists(s, v.I(0), v.I(1), why) ||
           !Need(s.basic3d.setLimbMesh, "HostBasic3D_SetLimbMesh", why))
         return false;
       const Scene::PendingMesh mesh = s.pending[{v.I(0), v.I(1)}];
       if (!MeshIsReadable(mesh, v.I(2), v.I(3), why)) return false;
       s.pending.erase({v.I(0), v.I(1)});
       const uint32_t vertexCount = static_cast<uint32_t>(mesh.positions.size() / 3);
       const uint32_t indexCount = static_cast<uint32_t>(mesh.indices.size());
       return Made(s.basic3d.setLimbMesh(v.I(0), v.I(1), kPositionOnly, mesh.positions.data(),
                                         vertexCount,
                                         indexCount != 0 ? mesh.indices.data() : nullptr,
                                         indexCount, v.I(2), v.I(3)),
                   "the mesh could not be set", why);
     }},
    {"REMOVE LIMB MESH", "LL",
     [](State& s, const Values& v, std::string& why) {
       if (!LimbExists(s, v.I(0), v.I(1), why) ||
           !Need(s.basic3d.removeLimbMesh, "HostBasic3D_RemoveLimbMesh", why))
         return false;
       s.basic3d.removeLimbMesh(v.I(0), v.I(1));
       return true;
     }},

    // Terrain matrices.
    {"MAKE MATRIX", "LFFLL",
     [](State& s, const Values& v, std::string& why) {
       if (!Need(s.matrix.make, "HostMatrix_Make", why)) return false;
       if (s.record.FindMatrix(v.I(0)) != nullptr) {
         why = "matrix " + Number(v.I(0)) + " already exists";
         return false;
       }
       if (v.I(3) < 1 || v.I(4) < 1 ||
           static_cast<long long>(v.I(3)) * v.I(4) > kMostMatrixTiles) {
         why = "a matrix takes at least 1 segment each way and at most " +
               std::to_string(kMostMatrixTiles) + " tiles";
         return false;
       }
       if (!Made(s.matrix.make(v.I(0), v.F(1), v.F(2), v.I(3), v.I(4)),
                 "matrix " + Number(v.I(0)) + " could not be made", why))
         return false;
       SceneMatrix made;
       made.number = v.I(0);
       made.xSegments = v.I(3);
       made.zSegments = v.I(4);
       s.record.matrices.push_back(made);
       return true;
     }},
    {"DELETE MATRIX", "L",
     [](State& s, const Values& v, std::string& why) {
       if (MatrixOf(s, v.I(0), why) == nullptr || !Need(s.matrix.remove, "HostMatrix_Delete", why))
         return false;
       s.matrix.remove(v.I(0));
       auto& matrices = s.record.matrices;
       matrices.erase(std::remove_if(matrices.begin(), matrices.end(),
                                     [&](const SceneMatrix& m) { return m.number == v.I(0); }),
                      matrices.end());
       return true;
     }},
    {"POSITION MATRIX", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       if (MatrixOf(s, v.I(0), why) == nullptr ||
           !Need(s.matrix.position, "HostMatrix_Position", why))
         return false;
       s.matrix.position(v.I(0), v.F(1), v.F(2), v.F(3));
       return true;
     }},
    // Matrix, grid x, grid z, height: grid points run from 0 to the segment counts.
    {"SET MATRIX HEIGHT", "LLLF",
     [](State& s, const Values& v, std::string& why) {
       const SceneMatrix* m = MatrixOf(s, v.I(0), why);
       if (m == nullptr || !Need(s.matrix.setHeight, "HostMatrix_SetHeight", why)) return false;
       if (v.I(1) < 0 || v.I(1) > m->xSegments || v.I(2) < 0 || v.I(2) > m->zSegments) {
         why = "grid point " + Number(v.I(1)) + ", " + Number(v.I(2)) + " is outside matrix " +
               Number(v.I(0)) + " (0 to " + Number(m->xSegments) + ", 0 to " +
               Number(m->zSegments) + ")";
         return false;
       }
       s.matrix.setHeight(v.I(0), v.I(1), v.I(2), v.F(3));
       return true;
     }},

    // Vector3 and Matrix4 values.
    {"MAKE VECTOR3", "L",
     [](State& s, const Values& v, std::string& why) {
       return Need(s.vectors.makeVector3, "?MakeVector3@@YAHH@Z", why) &&
              Made(s.vectors.makeVector3(v.I(0)), Number(v.I(0)) + " already exists", why);
     }},
    {"SET VECTOR3", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!IsKind(s, v.I(0), 3, why) || !Need(s.vectors.setVector3, "?SetVector3@@YAXHMMM@Z", why))
         return false;
       s.vectors.setVector3(v.I(0), v.F(1), v.F(2), v.F(3));
       return true;
     }},
    {"MAKE MATRIX4", "L",
     [](State& s, const Values& v, std::string& why) {
       return Need(s.vectors.makeMatrix, "?MakeMatrix@@YAHH@Z", why) &&
              Made(s.vectors.makeMatrix(v.I(0)), Number(v.I(0)) + " already exists", why);
     }},
    // Matrix4, then its sixteen elements row by row.
    {"SET MATRIX4", "LFFFFFFFFFFFFFFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!IsKind(s, v.I(0), 4, why) || !Need(s.vectors.setMatrix, "HostVectors_SetMatrix", why))
         return false;
       float elements[16];
       for (size_t k = 0; k < 16; ++k) elements[k] = v.F(k + 1);
       s.vectors.setMatrix(v.I(0), elements);
       return true;
     }},
    {"SET IDENTITY MATRIX4", "L",
     [](State& s, const Values& v, std::string& why) {
       if (!IsKind(s, v.I(0), 4, why) || !Need(s.vectors.setMatrix, "HostVectors_SetMatrix", why))
         return false;
       const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
       s.vectors.setMatrix(v.I(0), identity);
       return true;
     }},
    // The current camera's projection matrix into a Matrix4.
    {"PROJECTION MATRIX4", "L",
     [](State& s, const Values& v, std::string& why) {
       if (!IsKind(s, v.I(0), 4, why) ||
           !Need(s.vectors.getProjectionMatrix, "?GetProjectionMatrix@@YAXH@Z", why))
         return false;
       s.vectors.getProjectionMatrix(v.I(0));
       return true;
     }},

    // The host's pick variables: x, y, z, distance.
    {"SET PICK RESULT", "FFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!Need(s.basic3d.setPickResult, "HostBasic3D_SetPickResult", why)) return false;
       s.basic3d.setPickResult(v.F(0), v.F(1), v.F(2), v.F(3));
       return true;
     }},
};

}  // namespace

SceneObject* SceneRecord::FindObject(int number) {
  for (SceneObject& o : objects) {
    if (o.number == number) return &o;
  }
  return nullptr;
}

SceneMatrix* SceneRecord::FindMatrix(int number) {
  for (SceneMatrix& m : matrices) {
    if (m.number == number) return &m;
  }
  return nullptr;
}

Scene::Scene(const host::Runtime& runtime) {
  state_.setup = host::SetupSceneOf(runtime);
  state_.camera = host::CameraSceneOf(runtime);
  state_.vectors = host::VectorsSceneOf(runtime);
  state_.basic3d = host::Basic3DSceneOf(runtime);
  state_.matrix = host::MatrixSceneOf(runtime);
}

std::vector<std::string> Scene::FormsOf(const std::string& words) const {
  std::vector<std::string> forms;
  for (const Form& form : kForms) {
    if (words == form.words) forms.push_back(form.letters);
  }
  return forms;
}

bool Scene::Run(const Statement& statement, int form, std::string& why) {
  const std::string words = statement.Words();
  int seen = 0;
  for (const Form& f : kForms) {
    if (words != f.words) continue;
    if (seen++ == form) return f.run(state_, Values{statement.arguments}, why);
  }
  why = "no such form of " + words;
  return false;
}

}  // namespace runner
