// The mesh file: the meshes of one model, as mirelo-import writes them and LOAD OBJECT reads
// them (docs/host.md, "Model files"). Little-endian throughout:
//
//   "MIRMESH" and a zero byte, uint32 version (1), uint32 mesh count
//   per mesh: uint32 vertex count, uint32 triangle count, uint32 index count (0, or three per
//             triangle), the vertices (8 floats each: position, normal, u, v), the 16-bit
//             indices, then zero bytes up to a multiple of 4
//
// A mesh with indices has at most 65536 vertices and fewer than three per triangle, so that the
// host reads its triangles through the indices; a mesh without indices has exactly three
// vertices per triangle, read in order. Nothing follows the last mesh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace meshfile {

constexpr char kMagic[8] = {'M', 'I', 'R', 'M', 'E', 'S', 'H', '\0'};
constexpr uint32_t kVersion = 1;
constexpr uint32_t kFloatsPerVertex = 8;  // x, y, z, nx, ny, nz, u, v
constexpr uint32_t kMostIndexedVertices = 65536;
// The limits of one model: meshes (limbs) and triangles over all of them.
constexpr uint32_t kMostMeshes = 4096;
constexpr uint32_t kMostTriangles = 500000;
// The most bytes a file within the limits takes: per mesh its header and up to 2 bytes of
// padding; per triangle at most 3 vertices (an indexed mesh has fewer) and 3 indices.
constexpr uint64_t kMostFileBytes =
    16 + uint64_t(kMostMeshes) * (12 + 2) + uint64_t(kMostTriangles) * (3 * 32 + 3 * 2);

struct Mesh {
  std::vector<float> vertices;    // kFloatsPerVertex per vertex
  std::vector<uint16_t> indices;  // empty: the vertices are the triangles, three each
  uint32_t triangles = 0;
  uint32_t VertexCount() const { return uint32_t(vertices.size() / kFloatsPerVertex); }
};

// The file's bytes laid out as above.
std::vector<uint8_t> Write(const std::vector<Mesh>& meshes);

// The mesh count the file's header gives, unchecked; 0 for a file too short to give one.
inline uint32_t DeclaredMeshes(const uint8_t* data, size_t size) {
  uint32_t count = 0;
  if (size >= sizeof kMagic + 8) std::memcpy(&count, data + sizeof kMagic + 4, sizeof count);
  return count;
}

// Reads and checks a whole file: every count against the limits and the bytes there are,
// every index below its mesh's vertex count, every vertex's position finite. False with the reason
// when it is not such a file.
bool Read(const uint8_t* data, size_t size, std::vector<Mesh>& meshes, std::string& why);

}  // namespace meshfile
