// The object statements: making, placing and deleting 3D objects, adding limbs (empty, box,
// sphere, plane) and moving them, and building a limb's mesh from vertices and indices added
// one statement at a time.
#include <algorithm>
#include <cstdint>

#include "host/runner/scene_forms.h"

namespace runner {
namespace {

constexpr uint32_t kPositionOnly = 0x002;  // Direct3D's XYZ vertex format
constexpr int kDefaultRings = 8;
constexpr int kDefaultSegments = 12;
// Bounds rings and segments alike.
constexpr int kMostSphereDivisions = 256;

// Adds a limb to the object and returns its number, or -1 with the reason.
int AddLimb(State& s, int object, std::string& why) {
  SceneObject* o = ObjectOf(s, object, why);
  if (o == nullptr || !Need(s.basic3d.addLimb, "HostBasic3D_AddLimb", why)) return -1;
  // Room is checked before the host is called, so a refusal leaves both the host and the record as
  // they were.
  if (!RoomForLimbs(s, 1, why)) return -1;
  const int limb = s.basic3d.addLimb(object);
  if (limb < 0) {
    why =
        "the stand-in host has no memory left for another limb of object " + std::to_string(object);
    return -1;
  }
  // Limbs are numbered from 0, so limb 2 means a count of at least 3. The maximum keeps the count
  // from shrinking if the host returns a lower number.
  o->limbs = std::max(o->limbs, limb + 1);
  return limb;
}

// Whether every triangle the mesh declares can be read from the lists it has, as the limb
// intersection reads them: a list directly when 3 count <= vertices, else through the indices;
// strips and fans through the indices.
bool MeshIsReadable(const Scene::PendingMesh& mesh, int type, int count, std::string& why) {
  // Positions are stored flat, three floats to a vertex.
  const size_t vertices = mesh.positions.size() / 3;
  for (size_t k = 0; k < mesh.indices.size(); ++k) {
    // Every index added is checked, even those past what the declared triangles would read. With 4
    // vertices, index 4 is already out of range.
    if (mesh.indices[k] >= vertices) {
      why = "index " + std::to_string(k) + " names vertex " + std::to_string(mesh.indices[k]) +
            ", but the mesh has " + std::to_string(vertices) + " vertices";
      return false;
    }
  }
  // A mesh declaring no triangles reads nothing, so it passes here and goes on to the host.
  if (count <= 0) return true;
  long long needed = 0;
  // Two triangles need 6 corners. With 6 vertices they are read directly and no index is needed;
  // with 4 vertices, 6 indices are. The product is taken in 64 bits so a huge count cannot wrap
  // past the test.
  if (type == 4 && 3LL * count > static_cast<long long>(vertices)) needed = 3LL * count;
  // After the first triangle, each one in a strip or fan adds a single corner, so 3 triangles read
  // 5 indices.
  if (type == 5 || type == 6) needed = count + 2LL;
  if (needed <= static_cast<long long>(mesh.indices.size())) return true;
  why = "the mesh's " + std::to_string(count) + " triangles read " + std::to_string(needed) +
        " indices, but it has " + std::to_string(mesh.indices.size());
  return false;
}

// Object, limb, then one to three indices.
bool AddIndices(State& s, const Values& v, std::string& why) {
  // Must come before the lookup below, which creates the pending mesh if there is none; otherwise
  // a limb that does not exist would get one.
  if (!LimbExists(s, v.I(0), v.I(1), why)) return false;
  Scene::PendingMesh& mesh = s.pending[{v.I(0), v.I(1)}];
  const size_t count = v.arguments.size() - 2;
  // All values are checked before one is stored, so a refused statement adds nothing: 5, 70000, 6
  // leaves out the 5 too. Whether an index names an existing vertex is tested only by SET LIMB
  // MESH, so indices may be added before their vertices.
  for (size_t k = 2; k < 2 + count; ++k) {
    if (v.I(k) < 0 || v.I(k) > 65535) {
      why = "index " + std::to_string(v.I(k)) + " does not fit in 16 bits";
      return false;
    }
  }
  for (size_t k = 2; k < 2 + count; ++k) mesh.indices.push_back(static_cast<uint16_t>(v.I(k)));
  return true;
}

// The divisions and the export are checked before AddLimb, so a sphere refused on either ground
// leaves no empty limb behind.
bool AddSphere(State& s, int object, float radius, int rings, int segments, std::string& why) {
  if (rings < 2 || rings > kMostSphereDivisions || segments < 3 ||
      segments > kMostSphereDivisions) {
    why = "a sphere takes 2 to " + std::to_string(kMostSphereDivisions) + " rings and 3 to " +
          std::to_string(kMostSphereDivisions) + " segments, not " + std::to_string(rings) +
          " and " + std::to_string(segments);
    return false;
  }
  if (!Need(s.basic3d.setLimbSphere, "HostBasic3D_SetLimbSphere", why)) return false;
  const int limb = AddLimb(s, object, why);
  return limb >= 0 && Made(s.basic3d.setLimbSphere(object, limb, radius, rings, segments),
                           "the sphere could not be made", why);
}

// For the statements that need only the yes or no, not the record's entry.
bool ObjectExists(State& s, int object, std::string& why) {
  return ObjectOf(s, object, why) != nullptr;
}

}  // namespace

const std::vector<Form> kObjectForms = {
    {"MAKE OBJECT", "L",
     [](State& s, const Values& v, std::string& why) {
       if (!Need(s.basic3d.makeObject, "HostBasic3D_MakeObject", why)) return false;
       // The host, not the record, decides here whether the number is taken; the record follows
       // its answer.
       if (!Made(s.basic3d.makeObject(v.I(0)),
                 "object " + std::to_string(v.I(0)) + " already exists", why))
         return false;
       SceneObject made;
       made.number = v.I(0);
       s.record.objects.push_back(made);
       return true;
     }},
    {"DELETE OBJECT", "L",
     [](State& s, const Values& v, std::string& why) {
       // The record and the pending meshes are cleared only after the host's delete succeeds, so
       // on failure the object stays usable.
       if (!CallWhen(ObjectExists(s, v.I(0), why), s.basic3d.deleteObject,
                     "HostBasic3D_DeleteObject", why, v.I(0)))
         return false;
       auto& objects = s.record.objects;
       objects.erase(std::remove_if(objects.begin(), objects.end(),
                                    [&](const SceneObject& o) { return o.number == v.I(0); }),
                     objects.end());
       // Pending meshes are keyed by object and limb. Left in place, they would add their vertices
       // to a later object of the same number.
       for (auto it = s.pending.begin(); it != s.pending.end();) {
         // The iterator moves on through erase's result, since the erased one is no longer valid;
         // that is why the loop header has no increment.
         it = it->first.first == v.I(0) ? s.pending.erase(it) : std::next(it);
       }
       return true;
     }},
    {"POSITION OBJECT", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       SceneObject* o = ObjectOf(s, v.I(0), why);
       if (!CallWhen(o != nullptr, s.basic3d.positionObject, "HostBasic3D_PositionObject", why,
                     v.I(0), v.F(1), v.F(2), v.F(3)))
         return false;
       // The record takes the position only after the host accepted it, so the two stay in step.
       o->position[0] = v.F(1);
       o->position[1] = v.F(2);
       o->position[2] = v.F(3);
       return true;
     }},
    {"ROTATE OBJECT", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       // Only the host is told of a rotation; unlike the position, it is not copied into the
       // record. Scale works the same way.
       return CallWhen(ObjectExists(s, v.I(0), why), s.basic3d.rotateObject,
                       "HostBasic3D_RotateObject", why, v.I(0), v.F(1), v.F(2), v.F(3));
     }},
    {"SCALE OBJECT", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(ObjectExists(s, v.I(0), why), s.basic3d.scaleObject,
                       "HostBasic3D_ScaleObject", why, v.I(0), v.F(1), v.F(2), v.F(3));
     }},
    {"ADD LIMB", "L",
     [](State& s, const Values& v, std::string& why) { return AddLimb(s, v.I(0), why) >= 0; }},
    {"ADD LIMB BOX", "LFFF",
     [](State& s, const Values& v, std::string& why) {
       // The setter is looked up before the limb is added, or a host without it would be left with
       // an empty limb. ADD LIMB PLANE keeps the same order.
       if (!Need(s.basic3d.setLimbBox, "HostBasic3D_SetLimbBox", why)) return false;
       const int limb = AddLimb(s, v.I(0), why);
       return limb >= 0 && Made(s.basic3d.setLimbBox(v.I(0), limb, v.F(1), v.F(2), v.F(3)),
                                "the box could not be made", why);
     }},
    {"ADD LIMB SPHERE", "LF",
     [](State& s, const Values& v, std::string& why) {
       // The short form goes through the same checks as the long one, with 8 rings and 12
       // segments.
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
       return CallWhen(LimbExists(s, v.I(0), v.I(1), why), s.basic3d.offsetLimb,
                       "HostBasic3D_OffsetLimb", why, v.I(0), v.I(1), v.F(2), v.F(3), v.F(4));
     }},
    {"ROTATE LIMB", "LLFFF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(LimbExists(s, v.I(0), v.I(1), why), s.basic3d.rotateLimb,
                       "HostBasic3D_RotateLimb", why, v.I(0), v.I(1), v.F(2), v.F(3), v.F(4));
     }},
    {"SCALE LIMB", "LLFFF",
     [](State& s, const Values& v, std::string& why) {
       return CallWhen(LimbExists(s, v.I(0), v.I(1), why), s.basic3d.scaleLimb,
                       "HostBasic3D_ScaleLimb", why, v.I(0), v.I(1), v.F(2), v.F(3), v.F(4));
     }},
    {"ADD MESH VERTEX", "LLFFF",
     [](State& s, const Values& v, std::string& why) {
       if (!LimbExists(s, v.I(0), v.I(1), why)) return false;
       std::vector<float>& positions = s.pending[{v.I(0), v.I(1)}].positions;
       // Appending three floats at once keeps the length a multiple of 3, on which the vertex
       // counts rely. A vertex's index is its order of adding, so the fourth one is index 3.
       positions.insert(positions.end(), {v.F(2), v.F(3), v.F(4)});
       return true;
     }},
    {"ADD MESH INDEX", "LLL", AddIndices},
    {"ADD MESH INDEX", "LLLL", AddIndices},
    {"ADD MESH INDEX", "LLLLL", AddIndices},
    // Object, limb, primitive type, primitive count: the vertices and indices added so far.
    {"SET LIMB MESH", "LLLL",
     [](State& s, const Values& v, std::string& why) {
       if (!LimbExists(s, v.I(0), v.I(1), why) ||
           !Need(s.basic3d.setLimbMesh, "HostBasic3D_SetLimbMesh", why))
         return false;
       // A copy, because the pending entry is erased before the host reads the data through
       // pointers into this mesh. If nothing was added, the mesh is empty.
       const Scene::PendingMesh mesh = s.pending[{v.I(0), v.I(1)}];
       // A refusal here keeps the pending mesh, so a program can add the missing vertices or
       // indices and repeat the statement.
       if (!MeshIsReadable(mesh, v.I(2), v.I(3), why)) return false;
       // From here the pending mesh is gone even if the host refuses it, and the next ADD MESH
       // VERTEX for this limb starts from vertex 0.
       s.pending.erase({v.I(0), v.I(1)});
       const uint32_t vertexCount = static_cast<uint32_t>(mesh.positions.size() / 3);
       const uint32_t indexCount = static_cast<uint32_t>(mesh.indices.size());
       // A mesh without indices passes null and a count of 0, not a pointer to an empty list.
       return Made(s.basic3d.setLimbMesh(
                       v.I(0), v.I(1), kPositionOnly, mesh.positions.data(), vertexCount,
                       indexCount != 0 ? mesh.indices.data() : nullptr, indexCount, v.I(2), v.I(3)),
                   "the mesh could not be set", why);
     }},
    {"REMOVE LIMB MESH", "LL",
     [](State& s, const Values& v, std::string& why) {
       // Vertices and indices still pending for the limb are untouched, so a mesh being built
       // survives this.
       return CallWhen(LimbExists(s, v.I(0), v.I(1), why), s.basic3d.removeLimbMesh,
                       "HostBasic3D_RemoveLimbMesh", why, v.I(0), v.I(1));
     }},
};

}  // namespace runner
