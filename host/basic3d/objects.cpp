// Objects of the stand-in Basic3D module: each has limbs numbered from 0, and each limb a world
// matrix and optionally a mesh. The world matrix, in the host's row-vector convention, is
// limb scale * limb rotation * limb offset * object scale * object rotation * object position,
// rotations about x, then y, then z, in degrees; it is recomputed after every change. The data
// a plug-in reads in place (limb lists, vertices, indices) ends at an inaccessible page.
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>
#include <memory>
#include <vector>

#include "host/basic3d/basic3d_api.h"
#include "host/basic3d/basic3d_internal.h"
#include "host/common/float_bits.h"
#include "host/common/guarded_array.h"

namespace {

struct Mesh {
  HostMesh record;
  GuardedArray<float> vertices;
  GuardedArray<uint16_t> indices;
};

struct Placement {
  glm::vec3 position{0.0f};
  glm::vec3 rotationDegrees{0.0f};
  glm::vec3 scale{1.0f};
};

struct Limb {
  HostLimbFrame record;
  Placement placement;  // offset, rotation and scale relative to the object
  std::unique_ptr<Mesh> mesh;
};

struct Object {
  HostObject record;
  Placement placement;
  bool visible = true;
  std::vector<std::unique_ptr<Limb>> limbs;
  GuardedArray<HostLimbFrame*> limbList;  // what record.limbList points at
};

std::map<int, std::unique_ptr<Object>> objects;

Object* FindObject(int object) {
  auto it = objects.find(object);
  return it == objects.end() ? nullptr : it->second.get();
}

Limb* FindLimb(int object, int limb) {
  Object* o = FindObject(object);
  if (o == nullptr || limb < 0 || limb >= static_cast<int>(o->limbs.size())) return nullptr;
  return o->limbs[static_cast<size_t>(limb)].get();
}

// glm multiplies column vectors, so the row-vector product A * B of the host is B * A here; the
// memory layout of the result is the host's row-by-row layout.
glm::mat4 Rotation(const Placement& p) {
  const glm::mat4 identity(1.0f);
  const glm::vec3 r = glm::radians(p.rotationDegrees);
  return glm::rotate(identity, r.z, glm::vec3(0, 0, 1)) *
         glm::rotate(identity, r.y, glm::vec3(0, 1, 0)) *
         glm::rotate(identity, r.x, glm::vec3(1, 0, 0));
}

glm::mat4 Transform(const Placement& p) {
  const glm::mat4 identity(1.0f);
  return glm::translate(identity, p.position) * Rotation(p) * glm::scale(identity, p.scale);
}

void UpdateWorld(const Object& object, Limb& limb) {
  const glm::mat4 world = Transform(object.placement) * Transform(limb.placement);
  std::memcpy(limb.record.worldMatrix, glm::value_ptr(world), sizeof limb.record.worldMatrix);
}

void UpdateAllWorlds(Object& object) {
  for (auto& limb : object.limbs) UpdateWorld(object, *limb);
}

void ChangeObject(int object, void (*change)(Placement&, const glm::vec3&), const glm::vec3& v) {
  Object* o = FindObject(object);
  if (o == nullptr) return;
  change(o->placement, v);
  UpdateAllWorlds(*o);
}

void ChangeLimb(int object, int limb, void (*change)(Placement&, const glm::vec3&),
                const glm::vec3& v) {
  Limb* l = FindLimb(object, limb);
  if (l == nullptr) return;
  change(l->placement, v);
  UpdateWorld(*FindObject(object), *l);
}

void SetPosition(Placement& p, const glm::vec3& v) { p.position = v; }
void SetRotation(Placement& p, const glm::vec3& v) { p.rotationDegrees = v; }
void SetScale(Placement& p, const glm::vec3& v) { p.scale = v; }

}  // namespace

extern "C" void* __cdecl Basic3DGetInternalData(int object) {
  CountBasic3DCall();
  Object* o = FindObject(object);
  return o != nullptr ? &o->record : nullptr;
}

// The limb's own rotation about x, in degrees, as a float's bits; 0.0 for no limb.
extern "C" uint32_t __cdecl Basic3DGetLimbXDirection(int object, int limb) {
  CountBasic3DCall();
  const Limb* l = FindLimb(object, limb);
  return BitsOf(l != nullptr ? l->placement.rotationDegrees.x : 0.0f);
}

extern "C" int __cdecl HostBasic3D_MakeObject(int object) {
  if (FindObject(object) != nullptr) return 0;
  auto made = std::make_unique<Object>();
  std::memset(&made->record, kBasic3DGapFill, sizeof made->record);
  made->record.limbLimit = 0;
  made->record.limbList = nullptr;
  objects[object] = std::move(made);
  return 1;
}

extern "C" int __cdecl HostBasic3D_DeleteObject(int object) { return objects.erase(object) != 0; }

extern "C" void __cdecl HostBasic3D_PositionObject(int object, float x, float y, float z) {
  ChangeObject(object, SetPosition, glm::vec3(x, y, z));
}

extern "C" void __cdecl HostBasic3D_RotateObject(int object, float xDegrees, float yDegrees,
                                                 float zDegrees) {
  ChangeObject(object, SetRotation, glm::vec3(xDegrees, yDegrees, zDegrees));
}

extern "C" void __cdecl HostBasic3D_ScaleObject(int object, float x, float y, float z) {
  ChangeObject(object, SetScale, glm::vec3(x, y, z));
}

extern "C" int __cdecl HostBasic3D_GetObjectPlacement(int object, float* placement) {
  const Object* o = FindObject(object);
  if (o == nullptr) return 0;
  const Placement& p = o->placement;
  const glm::vec3 parts[] = {p.position, p.rotationDegrees, p.scale};
  for (int k = 0; k < 3; ++k) std::memcpy(placement + 3 * k, glm::value_ptr(parts[k]), 12);
  return 1;
}

// Along the same z axis the world matrices turn, so that a pick after a move agrees with it.
extern "C" void __cdecl HostBasic3D_MoveObject(int object, float distance) {
  Object* o = FindObject(object);
  if (o == nullptr) return;
  const glm::vec3 forward(Rotation(o->placement)[2]);
  ChangeObject(object, SetPosition, o->placement.position + distance * forward);
}

extern "C" void __cdecl HostBasic3D_SetObjectVisible(int object, int visible) {
  Object* o = FindObject(object);
  if (o != nullptr) o->visible = visible != 0;
}

extern "C" int __cdecl HostBasic3D_ObjectVisible(int object) {
  const Object* o = FindObject(object);
  return o == nullptr ? -1 : (o->visible ? 1 : 0);
}

extern "C" int __cdecl HostBasic3D_AddLimb(int object) {
  Object* o = FindObject(object);
  if (o == nullptr) return -1;
  auto limb = std::make_unique<Limb>();
  std::memset(&limb->record, kBasic3DGapFill, sizeof limb->record);
  limb->record.mesh = nullptr;
  UpdateWorld(*o, *limb);
  o->limbs.push_back(std::move(limb));
  std::vector<HostLimbFrame*> list;
  for (const auto& l : o->limbs) list.push_back(&l->record);
  o->limbList = GuardedArray<HostLimbFrame*>(list.data(), list.size());
  o->record.limbList = o->limbList.data();
  o->record.limbLimit = static_cast<int32_t>(o->limbList.size());
  return o->record.limbLimit - 1;
}

extern "C" void __cdecl HostBasic3D_OffsetLimb(int object, int limb, float x, float y, float z) {
  ChangeLimb(object, limb, SetPosition, glm::vec3(x, y, z));
}

extern "C" void __cdecl HostBasic3D_RotateLimb(int object, int limb, float xDegrees, float yDegrees,
                                               float zDegrees) {
  ChangeLimb(object, limb, SetRotation, glm::vec3(xDegrees, yDegrees, zDegrees));
}

extern "C" void __cdecl HostBasic3D_ScaleLimb(int object, int limb, float x, float y, float z) {
  ChangeLimb(object, limb, SetScale, glm::vec3(x, y, z));
}

// Null vertices or indices leave the mesh without vertex data or without an index list.
extern "C" int __cdecl HostBasic3D_SetLimbMesh(int object, int limb, uint32_t fvf,
                                               const float* vertices, uint32_t vertexCount,
                                               const uint16_t* indices, uint32_t indexCount,
                                               int primitiveType, int primitiveCount) {
  Limb* l = FindLimb(object, limb);
  if (l == nullptr) return 0;
  auto mesh = std::make_unique<Mesh>();
  HostOffsetMap map;
  FillOffsetMap(fvf, &map);
  if (vertices != nullptr) {
    mesh->vertices = GuardedArray<float>(vertices, size_t(vertexCount) * map.vertexSize);
  }
  if (indices != nullptr) mesh->indices = GuardedArray<uint16_t>(indices, indexCount);

  HostMesh& r = mesh->record;
  std::memset(&r, kBasic3DGapFill, sizeof r);
  r.fvf = fvf;
  r.vertexData = mesh->vertices.empty() ? nullptr : mesh->vertices.data();
  r.indexData = mesh->indices.empty() ? nullptr : mesh->indices.data();
  r.vertexCount = vertexCount;
  r.primitiveType = primitiveType;
  r.primitiveCount = primitiveCount;
  l->mesh = std::move(mesh);
  l->record.mesh = &l->mesh->record;
  return 1;
}

extern "C" void __cdecl HostBasic3D_RemoveLimbMesh(int object, int limb) {
  Limb* l = FindLimb(object, limb);
  if (l == nullptr) return;
  l->record.mesh = nullptr;
  l->mesh.reset();
}
