// "ZR INTERSECT LIMB" against the real DLL and the stand-in Basic3D module: the distance to the
// first triangle crossed and its number under the limb's world matrix, the host records it
// reads and leaves alone, the limb and object numbers that give no hit, and its module checks.
// The mesh forms it reads are tested in intersect_limb_mesh_test.cpp.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/picking/limb_missing_modules.h"
#include "tests/picking/limb_scene.h"

namespace {

using glm::vec3;

TEST_F(IntersectLimb, ReturnsTheDistanceToTheFirstTriangleCrossed) {
  const int limb = AddLimb(Joined({Wall(5), Wall(2), Wall(8)}), {}, kList, 3);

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
  const std::vector<unsigned char> limbBefore = BytesOf(LimbRecord(limb));
  const std::vector<unsigned char> meshBefore = BytesOf(MeshRecord(limb));
  EXPECT_GT(Intersect(limb, {0, 0, -5}, {0, 0, 5}), 0.0);
  EXPECT_EQ(BytesOf(LimbRecord(limb)), limbBefore);
  EXPECT_EQ(BytesOf(MeshRecord(limb)), meshBefore);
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
  ObjectRecord()->limbLimit = 1;
  EXPECT_EQ(Intersect(1, {0, 0, -1}, {0, 0, 10}), 0.0);
  EXPECT_EQ(Intersect(0, {0, 0, -1}, {0, 0, 10}), 3.0);
  ObjectRecord()->limbLimit = 2;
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
