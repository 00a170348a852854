// "ZR INTERSECT LIMB" over every mesh form the host stores: lists with and without an index
// list, strips and fans and the winding of their triangles, positions in any vertex format,
// the primitive types that hold no triangles, and meshes whose indices or data fall short.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/picking/limb_scene.h"

namespace {

using glm::vec3;

TEST_F(IntersectLimb, ListTooLongForItsVerticesIsReadThroughItsIndexList) {
  // Walls at z = 5, 2, 8 in the vertices; the index list names them as 2, 5, 8.
  const std::vector<vec3> positions = Joined({Wall(5), Wall(2), Wall(8)});
  const std::vector<uint16_t> indices = {3, 4, 5, 0, 1, 2, 6, 7, 8};
  struct Case {
    int vertexCount;
    int polyNumber;  // of the wall at z = 2
  } cases[] = {
      {9, 2},  // 3 x 3 triangles fit the vertices: read in order, index list or not
      {8, 1},  // one vertex short: through the index list
      {6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertexCount);
    const int limb = AddLimb(positions, indices, kList, 3, c.vertexCount);
    EXPECT_EQ(Intersect(limb, {0, 0, -1}, {0, 0, 10}), 3.0);
    EXPECT_EQ(ReadPickPoly(runtime_).number, c.polyNumber);
  }
}

TEST_F(IntersectLimb, StripTrianglesAllWindLikeTheFirst) {
  // A flat strip at z = 2 along x, p0 (0, 0), p1 (0, 1), p2 (1, 0), p3 (1, 1), ..., stored out of
  // order and put in strip order by the index list.
  const std::vector<vec3> strip = {{0, 0, 2}, {0, 1, 2}, {1, 0, 2},
                                   {1, 1, 2}, {2, 0, 2}, {2, 1, 2}};
  const std::vector<uint16_t> storedAt = {1, 3, 5, 0, 4, 2};
  std::vector<vec3> stored(strip.size());
  for (size_t k = 0; k < strip.size(); ++k) stored[storedAt[k]] = strip[k];
  const int limb = AddLimb(stored, storedAt, kStrip, 4);

  const vec3 firstNormal = FaceNormal(strip[0], strip[1], strip[2]);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const vec3 centre = (strip[i] + strip[i + 1] + strip[i + 2]) / 3.0f;
    EXPECT_FLOAT_EQ(Intersect(limb, {centre.x, centre.y, -1}, {centre.x, centre.y, 10}), 3.0);
    const PickPoly poly = ReadPickPoly(runtime_);
    EXPECT_EQ(poly.number, i + 1);
    ExpectNear(poly.normal, firstNormal, 1e-6f);
    EXPECT_NEAR(poly.planeD, -glm::dot(firstNormal, strip[0]), 1e-6f);
  }
}

TEST_F(IntersectLimb, FanTrianglesTurnAboutTheFirstIndex) {
  // An open pyramid: apex (0, 0, 1) over the square (+-1, +-1, 0), fanned from the apex with the
  // rim closed by repeating its first corner; stored out of order.
  const vec3 apex(0, 0, 1);
  const std::vector<vec3> rim = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}};
  const std::vector<vec3> stored = {rim[2], apex, rim[0], rim[3], rim[1]};
  const std::vector<uint16_t> indices = {1, 2, 4, 0, 3, 2};
  const int limb = AddLimb(stored, indices, kFan, 4);

  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The face (apex, rim i, rim i + 1), hit from above through its centre.
    const vec3 normal = FaceNormal(apex, rim[i], rim[i + 1]);
    const float planeD = -glm::dot(normal, apex);
    const vec3 centre = (apex + rim[i] + rim[i + 1]) / 3.0f;
    EXPECT_NEAR(Intersect(limb, {centre.x, centre.y, 5}, {centre.x, centre.y, -5}), 5.0f - centre.z,
                1e-5);
    const PickPoly poly = ReadPickPoly(runtime_);
    EXPECT_EQ(poly.number, i + 1);
    ExpectNear(poly.normal, normal, 1e-6f);
    EXPECT_NEAR(poly.planeD, planeD, 1e-6f);
  }
}

struct Format {
  uint32_t fvf;
  int words;     // per vertex
  int position;  // word of x, or -1
  int normal;    // word of the normal's x, or -1
  bool hit;
};

TEST_F(IntersectLimb, ReadsPositionsInAnyVertexFormatThatHasThem) {
  // The position words hold walls at z = 5 and 2, the normal words walls at z = 7 and 4:
  // reading the wrong words shows as a hit at another distance, or as a hit where there is no
  // position.
  const Format formats[] = {
      {0x002, 3, 0, -1, true},   // position
      {0x112, 8, 0, 3, true},    // position, normal, one texture set
      {0x252, 11, 0, 3, true},   // position, normal, diffuse, two texture sets
      {0x110, 5, -1, 0, false},  // normal and one texture set, no position
      {0x114, 9, 0, 4, false},   // transformed position (xyz and rhw): not bit 0x002
  };
  const std::vector<vec3> positions = Joined({Wall(5), Wall(2)});
  const std::vector<vec3> decoys = Joined({Wall(7), Wall(4)});
  for (const Format& f : formats) {
    SCOPED_TRACE(f.fvf);
    std::vector<float> vertices(6 * f.words, 0.25f);
    for (int k = 0; k < 6; ++k) {
      float* v = &vertices[k * f.words];
      if (f.position >= 0) std::memcpy(v + f.position, &positions[k], sizeof(vec3));
      if (f.normal >= 0) std::memcpy(v + f.normal, &decoys[k], sizeof(vec3));
    }
    const int limb = basic3d_.addLimb(kObject);
    ASSERT_EQ(basic3d_.setLimbMesh(kObject, limb, f.fvf, vertices.data(), 6, nullptr, 0, kList, 2),
              1);
    const int calls = basic3d_.callCount();
    EXPECT_EQ(Intersect(limb, {0, 0, -1}, {0, 0, 10}), f.hit ? 3.0 : 0.0);
    // The object, the limb's direction, and one offset map per triangle with a position.
    EXPECT_EQ(basic3d_.callCount() - calls, f.hit ? 4 : 2);
    EXPECT_EQ(ReadPickPoly(runtime_).number, f.hit ? 2 : 0);
  }
}

TEST_F(IntersectLimb, OnlyListsStripsAndFansHoldTriangles) {
  struct Case {
    int type;
    double distance;
  } cases[] = {{kList, 3}, {kStrip, 3}, {kFan, 3}, {1, 0}, {2, 0}, {3, 0}, {0, 0}, {7, 0}, {-1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const int limb = AddLimb(Wall(2), {0, 1, 2}, c.type, 1);
    const int calls = basic3d_.callCount();
    EXPECT_EQ(Intersect(limb, {0, 0, -1}, {0, 0, 10}), c.distance);
    EXPECT_EQ(basic3d_.callCount() - calls, c.distance > 0 ? 3 : 2);
    EXPECT_EQ(ReadPickPoly(runtime_).number, c.distance > 0 ? 1 : 0);
  }
}

TEST_F(IntersectLimb, TrianglesNamingVerticesPastTheEndAreSkipped) {
  // Each mesh is made with every vertex; then the host's vertexCount is lowered, so that the
  // skipped triangle's vertices are still in memory and would be hit if read.
  const std::vector<vec3> square = {{0, 0, 2}, {0, 1, 2}, {1, 0, 2}, {1, 1, 2}};
  const std::vector<vec3> fan = {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  struct Case {
    const char* name;
    std::vector<vec3> positions;
    std::vector<uint16_t> indices;
    int type, count;
    uint32_t vertexCount;
    vec3 through;  // the segment runs along z through this point
    double distance;
    int polyNumber;
  } cases[] = {
      // Triangle 1 names vertex 5 of 5: skipped; triangle 2 is the wall at z = 5.
      {"list", Joined({Wall(5), Wall(2)}), {3, 4, 5, 0, 1, 2}, kList, 2, 5, {0, 0, 0}, 6, 2},
      {"strip, valid", square, {0, 1, 2, 3}, kStrip, 2, 3, {0.3f, 0.3f, 0}, 3, 1},
      {"strip, past the end", square, {0, 1, 2, 3}, kStrip, 2, 3, {0.7f, 0.7f, 0}, 0, 0},
      {"fan, valid", fan, {0, 1, 2, 3}, kFan, 2, 3, {0.7f, 0.3f, 0}, 3, 1},
      {"fan, past the end", fan, {0, 1, 2, 3}, kFan, 2, 3, {0.3f, 0.7f, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int limb = AddLimb(c.positions, c.indices, c.type, c.count);
    MeshRecord(limb)->vertexCount = c.vertexCount;
    EXPECT_EQ(Intersect(limb, {c.through.x, c.through.y, -1}, {c.through.x, c.through.y, 10}),
              c.distance);
    EXPECT_EQ(ReadPickPoly(runtime_).number, c.polyNumber);
  }
}

TEST_F(IntersectLimb, MeshesLackingTheDataTheyAreReadThroughGiveNoHit) {
  const std::vector<float> wall = FloatsOf(Wall(2));
  struct Case {
    const char* name;
    const float* vertices;
    int type, count;
  } cases[] = {
      {"list of 2 over 3 vertices, no index list", wall.data(), kList, 2},
      {"strip, no index list", wall.data(), kStrip, 1},
      {"fan, no index list", wall.data(), kFan, 1},
      {"no vertex data", nullptr, kList, 1},
      // 3 x count is 2^32 + 2: taken in 32 bits it would seem to fit the 3 vertices.
      {"list of 0x55555556 over 3 vertices, no index list", wall.data(), kList, 0x55555556},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int limb = basic3d_.addLimb(kObject);
    ASSERT_EQ(basic3d_.setLimbMesh(kObject, limb, kXyz, c.vertices, 3, nullptr, 0, c.type, c.count),
              1);
    const int calls = basic3d_.callCount();
    EXPECT_EQ(Intersect(limb, {0, 0, -1}, {0, 0, 10}), 0.0);
    EXPECT_EQ(basic3d_.callCount() - calls, 2);
    ExpectNoPoly(ReadPickPoly(runtime_));
  }
}

}  // namespace
