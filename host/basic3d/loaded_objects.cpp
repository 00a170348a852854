// LOAD OBJECT's part of the stand-in Basic3D module: an object made from the meshes of a mesh
// file, one limb per mesh in the file's order, each an indexed or plain triangle list of
// vertices with a position, a normal and one texture set.
#include <cstring>
#include <string>
#include <vector>

#include "host/basic3d/basic3d_api.h"
#include "host/basic3d/mesh_file.h"

namespace {

constexpr uint32_t kFvfPositionNormalTexture = 0x002 | 0x010 | 0x100;
constexpr int kTriangleList = 4;

int Refuse(const std::string& reason, char* why, uint32_t whySize) {
  if (why != nullptr && whySize > 0) {
    const size_t length = reason.size() < whySize - 1 ? reason.size() : whySize - 1;
    std::memcpy(why, reason.data(), length);
    why[length] = '\0';
  }
  return 0;
}

}  // namespace

extern "C" int __cdecl HostBasic3D_LoadObject(int object, const uint8_t* data, uint32_t size,
                                              char* why, uint32_t whySize) {
  std::vector<meshfile::Mesh> meshes;
  std::string reason;
  if (!meshfile::Read(data, size, meshes, reason)) return Refuse(reason, why, whySize);
  if (HostBasic3D_MakeObject(object) == 0) {
    return Refuse("object " + std::to_string(object) + " already exists", why, whySize);
  }
  for (const meshfile::Mesh& mesh : meshes) {
    const int limb = HostBasic3D_AddLimb(object);
    HostBasic3D_SetLimbMesh(object, limb, kFvfPositionNormalTexture, mesh.vertices.data(),
                            mesh.VertexCount(),
                            mesh.indices.empty() ? nullptr : mesh.indices.data(),
                            uint32_t(mesh.indices.size()), kTriangleList, int(mesh.triangles));
  }
  return int(meshes.size());
}
