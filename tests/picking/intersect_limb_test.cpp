// "ZR INTERSECT LIMB" against the real DLL and the stand-in Basic3D module: the distance to the
// first triangle crossed and its number, in every mesh form the host stores, under the limb's
// world matrix; what gives no hit; and the results each call leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "tests/picking/limb_missing_modules.h"
#include "tests/picking/pick_poly_reader.h"
#include "tests/support/scene_test.h"

namespace {

using glm::vec3;

constexpr int kObject = 1;
constexpr uint32_t kXyz = 0x002;
constexpr int kList = 4;
constexpr int kStrip = 5;
constexpr int kFan = 6;

// A triangle in the plane z whose vertex order gives the normal (0, 0, -1) and the plane
// constant z; it covers the point (0, 0, z) with room around it.
std::vector<vec3> Wall(float z) { return {{-10, -10, z}, {0, 10, z}, {10, -10, z}}; }

std::vector<vec3> Join(std::initializer_list<std::vector<vec3>> parts) {
  std::vector<vec3> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<float> Floats(const std::vector<vec3>& positions) {
  std::vector<float> floats;
  for (const vec3& p : positions) floats.insert(floats.end(), {p.x, p.y, p.z});
  return floats;
}

vec3 FaceNormal(const vec3& a, const vec3& b, const vec3& c) {
  return glm::normalize(glm::cross(b - a, c - a));
}

void ExpectNear(const vec3& actual, const vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectNoPoly(const PickPoly& poly) {
  EXPECT_EQ(poly.number, 0);
  EXPECT_EQ(poly.normal, vec3(0.0f));
  EXPECT_EQ(poly.planeD, 0.0f);
}

class IntersectLimb : public SceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp());
    ASSERT_EQ(basic3d_.makeObject(kObject), 1);
  }

  // A new limb of kObject whose mesh holds the first vertexCount positions (all by default).
  int AddLimb(const std::vector<vec3>& positions, const std::vector<uint16_t>& indices, int type,
              int count, int vertexCount = -1) {
    const int limb = basic3d_.addLimb(kObject);
    const std::vector<float> floats = Floats(positions);
    const uint32_t vertices = vertexCount < 0 ? uint32_t(positions.size()) : uint32_t(vertexCount);
    EXPECT_EQ(basic3d_.setLimbMesh(kObject, limb, kXyz, floats.data(), vertices,
                                   indices.empty() ? nullptr : indices.data(),
                                   uint32_t(indices.size()), type, count),
              1);
    return limb;
  }

  unsigned char* LimbRecord(int limb) const {
    unsigned char* object = static_cast<unsigned char*>(basic3d_.object(kObject));
    unsigned char** list;
    std::memcpy(&list, object + 12, sizeof list);
    return list[limb];
  }

  unsigned char* MeshRecord(int limb) const {
    unsigned char* mesh;
    std::memcpy(&mesh, LimbRecord(limb) + 760, sizeof mesh);
    return mesh;
  }

  // Runs the command with the pick variables seeded, and checks what every call leaves: the
  // pick variables at 0.0, and the current camera's projection matrix as it was.
  double Intersect(int limb, vec3 from, vec3 to, int object = kObject) {
    basic3d_.setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
    const auto* current = static_cast<const unsigned char*>(camera_.currentRecord());
    std::array<unsigned char, 64> projection;
    std::memcpy(projection.data(), current, 64);
    const double d = runtime_.Call<double>("ZR_Basic3D_IntersectLimb", object, limb, from.x, from.y,
                                           from.z, to.x, to.y, to.z);
    const host::PickResult pick = runtime_.pickResult();
    EXPECT_EQ(pick.x, 0.0f);
    EXPECT_EQ(pick.y, 0.0f);
    EXPECT_EQ(pick.z, 0.0f);
    EXPECT_EQ(pick.distance, 0.0f);
    EXPECT_EQ(std::memcmp(projection.data(), current, 64), 0);
    EXPECT_EQ(double(float(d)), d);
    return d;
  }
};

TEST_F(IntersectLimb, ReturnsTheDistanceToTheFirstTriangleCrossed) {
  const int limb = AddLimb(Join({Wall(5), Wall(2), Wall(8)}), {}, kList, 3);

  EXPECT_EQ(Intersect(limb, {0.5f, 0.5f, -1}, {0.5f, 0.5f, 10}), 3.0);
  PickPoly poly = ReadPickPoly(runtime_);
  EXPECT_EQ(poly.number, 2);
  EXPECT_EQ(poly.normal, vec3(0, 0, -1));
  EXPECT_EQ(poly.planeD, 2.0f);
  EXPECT_EQ(ReadPickPoly(runtime_).number, 2);  // asking again changes nothing

  // From the other side the wall at z = 8 comes first; its normal keeps its vertex order.
  EXPECT_EQ(Intersect(limb, {0, 0, 10}, {0, 0, -1}), 2.0);
  poly = ReadPickPoly(runtime_);
  EXPECT_EQ(poly.number, 3);
  EXPECT_EQ(poly.normal, vec3(0, 0, -1));
  EXPECT_EQ(poly.planeD, 8.0f);

  // A segment that stops short of every wall: the last call's polygon is gone.
  EXPECT_EQ(Intersect(limb, {0, 0, -1}, {0, 0, 1.5f}), 0.0);
  ExpectNoPoly(ReadPickPoly(runtime_));
}

TEST_F(IntersectLimb, ReadsTheHostRecordsWithoutWritingThem) {
  const int limb = AddLimb(Wall(2), {0, 1, 2}, kStrip, 1);
  basic3d_.rotateLimb(kObject, limb, 10, 20, 30);
  std::vector<unsigned char> limbBefore(LimbRecord(limb), LimbRecord(limb) + 800);
  std::vector<unsigned char> meshBefore(MeshRecord(limb), MeshRecord(limb) + 64);
  EXPECT_GT(Intersect(limb, {0, 0, -5}, {0, 0, 5}), 0.0);
  EXPECT_EQ(std::vector<unsigned char>(LimbRecord(limb), LimbRecord(limb) + 800), limbBefore);
  EXPECT_EQ(std::vector<unsigned char>(MeshRecord(limb), MeshRecord(limb) + 64), meshBefore);
}

struct Placement {
  const char* name;
  vec3 objectPosition, objectRotation, objectScale;
  vec3 limbOffset, limbRotation, limbScale;
  vec3 from, to;
  float distance;  // measured in the limb's space
  vec3 normal;     // the wall's (0, 0, -1) turned by the world matrix
};

TEST_F(IntersectLimb, MeasuresInTheLimbsSpaceUnderItsWorldMatrix) {
  // The wall lies at z = 2 in the limb's space; each case places it in the world by hand.
  // Rotations by 90 degrees: y takes +z to +x, z takes +x to +y.
  const vec3 o(0.0f);
  const vec3 one(1.0f);
  const Placement cases[] = {
      {"identity", o, o, one, o, o, one, {0, 0, -1}, {0, 0, 10}, 3, {0, 0, -1}},
      // The wall at world z = 5, so the world plane constant would be 5, not 2.
      {"limb offset", o, o, one, {3, -1, 3}, o, one, {3, -1, -1}, {3, -1, 10}, 6, {0, 0, -1}},
      {"object position", {0, 0, 4}, o, one, {0, 0, -1}, o, one, o, {0, 0, 10}, 5, {0, 0, -1}},
      // Twice the size: half the world distance, a normal of length 2.
      {"limb scale", o, o, one, o, o, {2, 2, 2}, {0, 0, -2}, {0, 0, 10}, 3, {0, 0, -2}},
      {"object scale", o, o, {2, 2, 2}, {0, 0, 1}, o, one, o, {0, 0, 10}, 3, {0, 0, -2}},
      {"limb rotation", o, o, one, o, {0, 90, 0}, one, {-1, 0, 0}, {10, 0, 0}, 3, {-1, 0, 0}},
      {"both rotations",
       o,
       {0, 0, 90},
       one,
       o,
       {0, 90, 0},
       one,
       {0, -1, 0},
       {0, 10, 0},
       3,
       {0, -1, 0}},
      // Wall at world x = 14 facing -x, twice the size.
      {"scale, rotation and position",
       {10, 0, 0},
       {0, 90, 0},
       one,
       o,
       o,
       {2, 2, 2},
       {8, 0, 0},
       {20, 0, 0},
       3,
       {-2, 0, 0}},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.name);
    const int limb = AddLimb(Wall(2), {}, kList, 1);
    basic3d_.positionObject(kObject, c.objectPosition.x, c.objectPosition.y, c.objectPosition.z);
    basic3d_.rotateObject(kObject, c.objectRotation.x, c.objectRotation.y, c.objectRotation.z);
    basic3d_.scaleObject(kObject, c.objectScale.x, c.objectScale.y, c.objectScale.z);
    basic3d_.offsetLimb(kObject, limb, c.limbOffset.x, c.limbOffset.y, c.limbOffset.z);
    basic3d_.rotateLimb(kObject, limb, c.limbRotation.x, c.limbRotation.y, c.limbRotation.z);
    basic3d_.scaleLimb(kObject, limb, c.limbScale.x, c.limbScale.y, c.limbScale.z);

    EXPECT_NEAR(Intersect(limb, c.from, c.to), c.distance, 1e-5);
    const PickPoly poly = ReadPickPoly(runtime_);
    EXPECT_EQ(poly.number, 1);
    ExpectNear(poly.normal, c.normal, 1e-5f);
    EXPECT_NEAR(poly.planeD, 2.0f, 1e-5f);  // the limb-space plane constant
  }
}

TEST_F(IntersectLimb, ListTooLongForItsVerticesIsReadThroughItsIndexList) {
  // Walls at z = 5, 2, 8 in the vertices; the index list names them as 2, 5, 8.
  const std::vector<vec3> positions = Join({Wall(5), Wall(2), Wall(8)});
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
  const std::vector<vec3> positions = Join({Wall(5), Wall(2)});
  const std::vector<vec3> decoys = Join({Wall(7), Wall(4)});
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

TEST_F(IntersectLimb, LimbNumbersNamingNoLimbWithAMeshGiveNoHit) {
  const int hittable = AddLimb(Wall(2), {}, kList, 1);
  const int meshless = basic3d_.addLimb(kObject);
  const int limbLimit = 2;
  for (int limb : {-1, limbLimit, 1000, INT_MIN, INT_MAX, meshless}) {
    SCOPED_TRACE(limb);
    ASSERT_EQ(Intersect(hittable, {0, 0, -1}, {0, 0, 10}), 3.0);
    const int basic3dCalls = basic3d_.callCount();
    const int vectorsCalls = vectors_.callCount();
    EXPECT_EQ(Intersect(limb, {0, 0, -1}, {0, 0, 10}), 0.0);
    ExpectNoPoly(ReadPickPoly(runtime_));
    // Nothing after fetching the object's record.
    EXPECT_EQ(basic3d_.callCount() - basic3dCalls, 1);
    EXPECT_EQ(vectors_.callCount(), vectorsCalls);
  }
}

TEST_F(IntersectLimb, LimbLimitBoundsTheLimbList) {
  AddLimb(Wall(2), {}, kList, 1);
  AddLimb(Wall(2), {}, kList, 1);
  // The host says the list has one entry; the second is still in memory and hittable.
  int32_t limbLimit = 1;
  unsigned char* object = static_cast<unsigned char*>(basic3d_.object(kObject));
  std::memcpy(object + 4, &limbLimit, sizeof limbLimit);
  EXPECT_EQ(Intersect(1, {0, 0, -1}, {0, 0, 10}), 0.0);
  EXPECT_EQ(Intersect(0, {0, 0, -1}, {0, 0, 10}), 3.0);
  limbLimit = 2;
  std::memcpy(object + 4, &limbLimit, sizeof limbLimit);
  EXPECT_EQ(Intersect(1, {0, 0, -1}, {0, 0, 10}), 3.0);
}

TEST_F(IntersectLimb, UnknownObjectGivesNoHit) {
  const int limb = AddLimb(Wall(2), {}, kList, 1);
  ASSERT_EQ(basic3d_.makeObject(2), 1);
  ASSERT_EQ(basic3d_.addLimb(2), 0);
  ASSERT_EQ(basic3d_.deleteObject(2), 1);
  for (int object : {2, 77, -1}) {
    SCOPED_TRACE(object);
    ASSERT_EQ(Intersect(limb, {0, 0, -1}, {0, 0, 10}), 3.0);
    const int basic3dCalls = basic3d_.callCount();
    const int vectorsCalls = vectors_.callCount();
    EXPECT_EQ(Intersect(0, {0, 0, -1}, {0, 0, 10}, object), 0.0);
    ExpectNoPoly(ReadPickPoly(runtime_));
    EXPECT_EQ(basic3d_.callCount() - basic3dCalls, 1);
    EXPECT_EQ(vectors_.callCount(), vectorsCalls);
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
      {"list", Join({Wall(5), Wall(2)}), {3, 4, 5, 0, 1, 2}, kList, 2, 5, {0, 0, 0}, 6, 2},
      {"strip, valid", square, {0, 1, 2, 3}, kStrip, 2, 3, {0.3f, 0.3f, 0}, 3, 1},
      {"strip, past the end", square, {0, 1, 2, 3}, kStrip, 2, 3, {0.7f, 0.7f, 0}, 0, 0},
      {"fan, valid", fan, {0, 1, 2, 3}, kFan, 2, 3, {0.7f, 0.3f, 0}, 3, 1},
      {"fan, past the end", fan, {0, 1, 2, 3}, kFan, 2, 3, {0.3f, 0.7f, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int limb = AddLimb(c.positions, c.indices, c.type, c.count);
    std::memcpy(MeshRecord(limb) + 28, &c.vertexCount, sizeof c.vertexCount);
    EXPECT_EQ(Intersect(limb, {c.through.x, c.through.y, -1}, {c.through.x, c.through.y, 10}),
              c.distance);
    EXPECT_EQ(ReadPickPoly(runtime_).number, c.polyNumber);
  }
}

TEST_F(IntersectLimb, MeshesLackingTheDataTheyAreReadThroughGiveNoHit) {
  const std::vector<float> wall = Floats(Wall(2));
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

TEST(IntersectLimbModules, ReportsMissingModulesInOrderAndCallsNothing) {
  ExpectLimbCommandChecksModules(
      kObject,
      [](host::Runtime& runtime) {
        return runtime.Call<double>("ZR_Basic3D_IntersectLimb", kObject, 0, 0.0f, 5.0f, 0.0f, 0.0f,
                                    -5.0f, 0.0f);
      },
      0.0);
}

}  // namespace
