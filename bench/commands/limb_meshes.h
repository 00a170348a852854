// The limb meshes "ZR INTERSECT LIMB" is timed on: a given number of triangles over the wavy
// surface, in each form the host stores (a triangle list read directly, an indexed triangle
// list, a triangle strip, a triangle fan), with positions only (vertex format 0x002).
// 16-bit indices reach 65536 vertices at most, so the indexed forms repeat their triangles
// once a mesh needs more than those vertices hold.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/commands/bare_kernel.h"

namespace bench {

enum class MeshForm { DirectList, IndexedList, Strip, Fan };

const char* NameOf(MeshForm form);

struct LimbMesh {
  std::vector<float> vertices;    // x, y, z of each vertex
  std::vector<uint16_t> indices;  // empty for a list read directly
  int primitiveType = 0;          // 4 list, 5 strip, 6 fan
  int primitiveCount = 0;
  bool repeats = false;  // some triangles stand again later in the mesh
  uint32_t vertexCount() const { return uint32_t(vertices.size() / 3); }
};

LimbMesh MakeLimbMesh(MeshForm form, int triangles);

// The three vertex numbers of each triangle in the host's order, each form by its own numbering.
std::vector<uint32_t> VertexNumbersOf(const LimbMesh& mesh);

// The mesh's triangles in the host's order, each form read by its own vertex numbering.
std::vector<Triangle> TrianglesOf(const LimbMesh& mesh);

}  // namespace bench
