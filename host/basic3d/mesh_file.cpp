// Writing and reading the mesh file. Both builds run on little-endian x86, so numbers are
// copied as their bytes lie in memory.
#include "host/basic3d/mesh_file.h"

#include <cmath>
#include <cstring>

namespace meshfile {
namespace {

// The magic bytes, the version word and the mesh count: 8 + 4 + 4 = 16.
constexpr size_t kHeaderBytes = sizeof kMagic + 8;
constexpr size_t kMeshHeaderBytes = 12;
constexpr size_t kVertexBytes = kFloatsPerVertex * sizeof(float);

// Here count is in elements, not bytes. T must be a plain type such as float or uint16_t, since
// its memory is copied as it lies.
template <class T>
void Append(std::vector<uint8_t>& out, const T* values, size_t count) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(values);
  out.insert(out.end(), bytes, bytes + count * sizeof(T));
}

void AppendWord(std::vector<uint8_t>& out, uint32_t word) { Append(out, &word, 1); }

// Indices take 2 bytes each, so only an odd count leaves the file off a multiple of 4: 3 indices
// fill 6 bytes and need 2 more, 6 indices fill 12 and need none.
size_t Padding(size_t indexCount) { return (indexCount % 2) * sizeof(uint16_t); }

// A cursor over bytes it does not own. It checks no bounds itself: callers compare left() with
// what they are about to take, because once at_ passed size_ the unsigned subtraction in left()
// would wrap to a huge number.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t left() const { return size_ - at_; }
  uint32_t Word() {
    // Copied rather than read through a cast pointer, as data_ need not be aligned for a uint32_t.
    uint32_t word;
    std::memcpy(&word, data_ + at_, sizeof word);
    at_ += sizeof word;
    return word;
  }
  template <class T>
  void Take(std::vector<T>& values, size_t count) {
    values.resize(count);
    // An empty vector's data() may be null, which memcpy does not accept even for zero bytes.
    if (count != 0) std::memcpy(values.data(), data_ + at_, count * sizeof(T));
    at_ += count * sizeof(T);
  }
  void Skip(size_t bytes) { at_ += bytes; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Checks mesh `number` (from 0) and reads it; false with the reason.
bool ReadMesh(Reader& in, uint32_t number, uint32_t& trianglesSoFar, Mesh& mesh, std::string& why) {
  const std::string which = "mesh " + std::to_string(number);
  if (in.left() < kMeshHeaderBytes) {
    why = "the file ends in the header of " + which;
    return false;
  }
  // These three words must be taken in the order Write appends them.
  const uint32_t vertexCount = in.Word();
  const uint32_t triangles = in.Word();
  const uint32_t indexCount = in.Word();
  if (triangles == 0) {
    why = which + " has no triangles";
    return false;
  }
  // Subtracting cannot wrap, since the running total never exceeds the limit, whereas adding an
  // arbitrary count from the file could. After 400000 triangles, a mesh of 100001 is refused.
  if (triangles > kMostTriangles - trianglesSoFar) {
    why = "the meshes have more than " + std::to_string(kMostTriangles) + " triangles";
    return false;
  }
  trianglesSoFar += triangles;
  const uint64_t corners = 3ull * triangles;
  if (indexCount == 0 && vertexCount != corners) {
    why = which + " has no indices, so needs 3 vertices per triangle: " + std::to_string(corners) +
          ", not " + std::to_string(vertexCount);
    return false;
  }
  // Two triangles sharing an edge pass with 6 indices and 4 vertices; with 6 vertices they are
  // refused. An indexed mesh of 0 vertices gets past this test, but the index loop below then
  // refuses its first index.
  if (indexCount != 0 &&
      (indexCount != corners || vertexCount > kMostIndexedVertices || vertexCount >= corners)) {
    why = which + " has " + std::to_string(indexCount) + " indices and " +
          std::to_string(vertexCount) + " vertices for " + std::to_string(triangles) +
          " triangles: an indexed mesh has 3 indices per triangle and fewer than 3 vertices "
          "per triangle, at most " +
          std::to_string(kMostIndexedVertices);
    return false;
  }
  // For 4 vertices and 6 indices this is 4 * 32 + 6 * 2 + 0 = 140. It is compared before Take
  // resizes the vectors, so a count the file cannot back allocates nothing.
  const uint64_t bytes =
      uint64_t(vertexCount) * kVertexBytes + uint64_t(indexCount) * 2 + Padding(indexCount);
  if (bytes > in.left()) {
    why = "the file ends in the data of " + which;
    return false;
  }
  in.Take(mesh.vertices, size_t(vertexCount) * kFloatsPerVertex);
  in.Take(mesh.indices, indexCount);
  in.Skip(Padding(indexCount));
  mesh.triangles = triangles;
  // The import tool writes no such vertex; a file from elsewhere is refused alike.
  for (uint32_t v = 0; v < vertexCount; ++v) {
    const float* p = &mesh.vertices[size_t(v) * kFloatsPerVertex];
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
      why = "vertex " + std::to_string(v) + " of " + which + " is not a finite point";
      return false;
    }
  }
  for (size_t k = 0; k < mesh.indices.size(); ++k) {
    if (mesh.indices[k] >= vertexCount) {
      why = "index " + std::to_string(k) + " of " + which + " names vertex " +
            std::to_string(mesh.indices[k]) + " of " + std::to_string(vertexCount);
      return false;
    }
  }
  return true;
}

}  // namespace

// Checks no limits: meshes that break them are written as they are and refused by Read. Each
// vertices array must hold a multiple of kFloatsPerVertex floats, because VertexCount() rounds
// down while every float is appended.
std::vector<uint8_t> Write(const std::vector<Mesh>& meshes) {
  std::vector<uint8_t> out;
  Append(out, kMagic, sizeof kMagic);
  AppendWord(out, kVersion);
  AppendWord(out, uint32_t(meshes.size()));
  for (const Mesh& mesh : meshes) {
    AppendWord(out, mesh.VertexCount());
    AppendWord(out, mesh.triangles);
    AppendWord(out, uint32_t(mesh.indices.size()));
    Append(out, mesh.vertices.data(), mesh.vertices.size());
    Append(out, mesh.indices.data(), mesh.indices.size());
    out.resize(out.size() + Padding(mesh.indices.size()), 0);
  }
  return out;
}

// On failure meshes is left empty and why holds the reason; on success why is untouched. The size
// test comes first, so data is not looked at when it is shorter than a header.
bool Read(const uint8_t* data, size_t size, std::vector<Mesh>& meshes, std::string& why) {
  meshes.clear();
  if (size < kHeaderBytes || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    why = "not a mesh file (it does not start with MIRMESH)";
    return false;
  }
  Reader in(data, size);
  in.Skip(sizeof kMagic);
  const uint32_t version = in.Word();
  if (version != kVersion) {
    why = "mesh file version " + std::to_string(version) + ", this host reads version " +
          std::to_string(kVersion);
    return false;
  }
  const uint32_t count = in.Word();
  if (count == 0 || count > kMostMeshes) {
    why = "a mesh file holds 1 to " + std::to_string(kMostMeshes) + " meshes, not " +
          std::to_string(count);
    return false;
  }
  // Each mesh takes at least its header, so a count the bytes cannot hold is refused before
  // anything is allocated for it.
  if (uint64_t(count) * kMeshHeaderBytes > in.left()) {
    why = "the file is too short for its " + std::to_string(count) + " meshes";
    return false;
  }
  meshes.resize(count);
  // Carried through every ReadMesh call, so the triangle limit applies to the whole file rather
  // than to each mesh.
  uint32_t triangles = 0;
  for (uint32_t m = 0; m < count; ++m) {
    if (!ReadMesh(in, m, triangles, meshes[m], why)) {
      // Drops the meshes already read, along with the partly filled one.
      meshes.clear();
      return false;
    }
  }
  if (in.left() != 0) {
    why = std::to_string(in.left()) + " bytes follow the last mesh";
    meshes.clear();
    return false;
  }
  return true;
}

}  // namespace meshfile
