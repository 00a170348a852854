// The mesh file that LOAD OBJECT reads comes from outside: every file that is not one the
// writer can make is refused with its reason, before anything is read out of bounds.
#include "host/basic3d/mesh_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using meshfile::Mesh;

// One vertex: position (k, 2k, 3k), normal and texture coordinates from k too.
void AddVertex(Mesh& mesh, float k) {
  mesh.vertices.insert(mesh.vertices.end(), {k, 2 * k, 3 * k, 0, 0, 1, k / 10, 1 - k / 10});
}

// Two triangles sharing an edge, through an index list (4 vertices for 6 corners).
Mesh IndexedQuad() {
  Mesh mesh;
  for (int k = 0; k < 4; ++k) AddVertex(mesh, float(k));
  mesh.indices = {0, 1, 2, 0, 2, 3};
  mesh.triangles = 2;
  return mesh;
}

// One triangle, its three vertices read in order.
Mesh PlainTriangle() {
  Mesh mesh;
  for (int k = 0; k < 3; ++k) AddVertex(mesh, float(k) + 0.5f);
  mesh.triangles = 1;
  return mesh;
}

// A mesh of two vertices and one triangle without area: three indices, padded with two bytes.
Mesh OddIndexMesh() {
  Mesh mesh;
  for (int k = 0; k < 2; ++k) AddVertex(mesh, float(k));
  mesh.indices = {0, 1, 1};
  mesh.triangles = 1;
  return mesh;
}

std::vector<uint8_t> TwoMeshFile() { return meshfile::Write({IndexedQuad(), PlainTriangle()}); }

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t word) {
  std::memcpy(&bytes[at], &word, sizeof word);
}

bool Reads(const std::vector<uint8_t>& bytes, std::string& why) {
  std::vector<Mesh> meshes;
  return meshfile::Read(bytes.data(), bytes.size(), meshes, why);
}

TEST(MeshFile, ReadsBackWhatWasWritten) {
  const std::vector<uint8_t> bytes = TwoMeshFile();
  // Header 16, quad 12 + 4 * 32 + 6 * 2 (no padding), triangle 12 + 3 * 32.
  EXPECT_EQ(bytes.size(), 16u + 12 + 128 + 12 + 12 + 96);
  std::vector<Mesh> meshes;
  std::string why;
  ASSERT_TRUE(meshfile::Read(bytes.data(), bytes.size(), meshes, why)) << why;
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[0].vertices, IndexedQuad().vertices);
  EXPECT_EQ(meshes[0].indices, IndexedQuad().indices);
  EXPECT_EQ(meshes[0].triangles, 2u);
  EXPECT_EQ(meshes[1].vertices, PlainTriangle().vertices);
  EXPECT_TRUE(meshes[1].indices.empty());
}

TEST(MeshFile, AnOddIndexCountIsPaddedToFourBytes) {
  const std::vector<uint8_t> bytes = meshfile::Write({OddIndexMesh(), PlainTriangle()});
  EXPECT_EQ(bytes.size(), 16u + 12 + 64 + 6 + 2 + 12 + 96);
  std::string why;
  EXPECT_TRUE(Reads(bytes, why)) << why;
}

TEST(MeshFile, EveryShortenedFileIsRefused) {
  for (const std::vector<uint8_t>& bytes :
       {TwoMeshFile(), meshfile::Write({OddIndexMesh(), PlainTriangle()})}) {
    for (size_t size = 0; size < bytes.size(); ++size) {
      const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + long(size));
      std::string why;
      EXPECT_FALSE(Reads(prefix, why)) << size;
      EXPECT_FALSE(why.empty()) << size;
    }
  }
}

// The padding after an odd index list belongs to its mesh: a last mesh without it ends early.
TEST(MeshFile, AnOddIndexListIsFollowedByItsPadding) {
  const std::vector<uint8_t> whole = meshfile::Write({PlainTriangle(), OddIndexMesh()});
  std::string why;
  EXPECT_TRUE(Reads(whole, why)) << why;
  const std::vector<uint8_t> unpadded(whole.begin(), whole.end() - 2);
  EXPECT_FALSE(Reads(unpadded, why));
  EXPECT_EQ(why, "the file ends in the data of mesh 1");
}

// As the import tool refuses a model with a vertex off every finite point, so does the reader;
// the largest finite floats are points, and normals and texture coordinates are not checked.
TEST(MeshFile, AVertexOffEveryFinitePointIsRefused) {
  const float kNan = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  const float kMax = std::numeric_limits<float>::max();
  const struct {
    size_t vertex, component;
    float value;
    bool reads;
  } cases[] = {
      {0, 0, kNan, false}, {1, 1, kInf, false}, {2, 2, -kInf, false}, {2, 2, kNan, false},
      {0, 2, kMax, true},  {1, 0, -kMax, true}, {2, 3, kNan, true},   {2, 7, kInf, true},
  };
  for (const auto& c : cases) {
    Mesh triangle = PlainTriangle();
    triangle.vertices[c.vertex * meshfile::kFloatsPerVertex + c.component] = c.value;
    std::string why;
    EXPECT_EQ(Reads(meshfile::Write({IndexedQuad(), triangle}), why), c.reads)
        << c.vertex << " " << c.component << " " << c.value;
    if (!c.reads) {
      EXPECT_EQ(why, "vertex " + std::to_string(c.vertex) + " of mesh 1 is not a finite point");
    }
  }
}

TEST(MeshFile, MalformedFilesSayWhy) {
  // Offsets in TwoMeshFile(): the header's words at 8 and 12, the quad's counts at 16, 20, 24,
  // its indices from 156, the triangle's counts at 168, 172, 176.
  struct Patch {
    size_t at;
    uint32_t word;
  };
  struct Case {
    const char* name;
    std::vector<Patch> patches;
    std::string why;
  };
  const std::string indexed =
      "an indexed mesh has 3 indices per triangle and fewer than 3 vertices per triangle, at "
      "most 65536";
  const Case cases[] = {
      {"magic", {{0, 0x4E52494D}}, "not a mesh file (it does not start with MIRMESH)"},
      {"version", {{8, 2}}, "mesh file version 2, this host reads version 1"},
      {"no meshes", {{12, 0}}, "a mesh file holds 1 to 4096 meshes, not 0"},
      {"too many meshes", {{12, 4097}}, "a mesh file holds 1 to 4096 meshes, not 4097"},
      {"more meshes than bytes", {{12, 40}}, "the file is too short for its 40 meshes"},
      {"no triangles", {{20, 0}}, "mesh 0 has no triangles"},
      {"too many triangles",
       {{172, meshfile::kMostTriangles - 1}},
       "the meshes have more than 500000 triangles"},
      {"index out of range", {{156, 4 | (1u << 16)}}, "index 0 of mesh 0 names vertex 4 of 4"},
      {"indices for the wrong count",
       {{24, 3}},
       "mesh 0 has 3 indices and 4 vertices for 2 triangles: " + indexed},
      // 6 vertices for 2 triangles: the host would read them in order, not through the indices.
      {"indices the host would not read",
       {{16, 6}},
       "mesh 0 has 6 indices and 6 vertices for 2 triangles: " + indexed},
      {"plain list short of vertices",
       {{168, 2}},
       "mesh 1 has no indices, so needs 3 vertices per triangle: 3, not 2"},
      {"vertices past the end",
       {{168, 90000}, {172, 30000}},
       "the file ends in the data of mesh 1"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = TwoMeshFile();
    for (const Patch& p : c.patches) PutWord(bytes, p.at, p.word);
    std::string why;
    EXPECT_FALSE(Reads(bytes, why)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
  }
}

TEST(MeshFile, NothingMayFollowTheLastMesh) {
  std::vector<uint8_t> bytes = TwoMeshFile();
  bytes.resize(bytes.size() + 4, 0);
  std::string why;
  EXPECT_FALSE(Reads(bytes, why));
  EXPECT_EQ(why, "4 bytes follow the last mesh");
}

TEST(MeshFile, AnIndexedMeshHasAtMost65536Vertices) {
  Mesh mesh;
  for (uint32_t k = 0; k < 65537; ++k) AddVertex(mesh, 0);
  for (uint32_t t = 0; t < 30000; ++t) mesh.indices.insert(mesh.indices.end(), {0, 1, 2});
  mesh.triangles = 30000;
  std::string why;
  EXPECT_FALSE(Reads(meshfile::Write({mesh}), why));
  EXPECT_NE(why.find("at most 65536"), std::string::npos) << why;
  mesh.vertices.resize(65536 * meshfile::kFloatsPerVertex);
  EXPECT_TRUE(Reads(meshfile::Write({mesh}), why)) << why;
}

// The largest files within the limits: indexed meshes of 3 vertices per triangle but one, each
// with an odd index count, up to the triangles of a model. A reader of the tool's files may take
// this many bytes; three vertices per triangle alone would be too few.
TEST(MeshFile, AFileAtTheLimitsFitsItsMostBytes) {
  Mesh largest;
  const uint32_t triangles = 21845;  // 65534 vertices, 65535 indices
  for (uint32_t k = 0; k < 3 * triangles - 1; ++k) AddVertex(largest, 0);
  for (uint32_t k = 0; k < 3 * triangles; ++k) largest.indices.push_back(uint16_t(k % 65534));
  largest.triangles = triangles;
  std::vector<Mesh> meshes(meshfile::kMostTriangles / triangles, largest);
  Mesh rest = PlainTriangle();
  rest.triangles = meshfile::kMostTriangles % triangles;
  rest.vertices.assign(size_t(3) * rest.triangles * meshfile::kFloatsPerVertex, 0.0f);
  meshes.push_back(rest);
  const std::vector<uint8_t> bytes = meshfile::Write(meshes);
  std::string why;
  ASSERT_TRUE(Reads(bytes, why)) << why;
  EXPECT_LE(bytes.size(), meshfile::kMostFileBytes);
  EXPECT_GT(bytes.size(),
            size_t(meshfile::kMostTriangles) * 3 * 32 + meshfile::kMostMeshes * 16 + 16);
}

}  // namespace
