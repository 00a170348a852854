// "ZR PICK LIMB" against the real DLL and the stand-in modules: the ray a screen point gives,
// the order in which a range of limbs is tried and which hit wins, the results a pick leaves,
// and the no-hit result when there is no camera, no view or no ray.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/picking/limb_missing_modules.h"
#include "tests/picking/limb_scene.h"

namespace {

using glm::vec3;

class PickLimb : public LimbTest {
 protected:
  // A new limb of kObject holding the triangles, placed at offset.
  int AddLimb(const std::vector<vec3>& triangles, vec3 offset = vec3(0.0f)) {
    const int limb = LimbTest::AddLimb(triangles, {}, kList, int(triangles.size() / 3));
    basic3d_.offsetLimb(kObject, limb, offset.x, offset.y, offset.z);
    return limb;
  }

  // Camera 0 at the origin looking along +z, through a projection chosen so that the pick's
  // ray is exactly (0, 0, 0) to (0, 0, farPlane) for the centre of its 640 x 480 view: a
  // translation by -1 in z, whose inverse carries the device point (0, 0, 0) to (0, 0, 1).
  void UseExactRay(float farPlane) {
    camera_.setRange(0, 1.0f, farPlane);
    const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1};
    std::memcpy(CameraData(0)->projection, translation, sizeof translation);
  }

  // Runs the pick with the pick variables seeded and checks that the current camera's
  // projection matrix is as it was.
  int Pick(int camera, int x, int y, int limbStart, int limbEnd) {
    basic3d_.setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
    const Projection projection = CurrentProjection();
    const int limb =
        runtime_.Call<int>("ZR_Basic3D_PickLimb", camera, x, y, kObject, limbStart, limbEnd);
    EXPECT_EQ(CurrentProjection(), projection);
    return limb;
  }

  double Intersect(int limb, vec3 from, vec3 to) {
    return runtime_.Call<double>("ZR_Basic3D_IntersectLimb", kObject, limb, from.x, from.y, from.z,
                                 to.x, to.y, to.z);
  }

  vec3 PickVector() const {
    const host::PickResult pick = runtime_.pickResult();
    return vec3(pick.x, pick.y, pick.z);
  }

  float PickDistance() const { return runtime_.pickResult().distance; }

  void ExpectNoPickResult() const {
    EXPECT_EQ(PickVector(), vec3(0.0f));
    EXPECT_EQ(PickDistance(), 0.0f);
  }
};

TEST_F(PickLimb, CentreOfTheViewLooksAlongTheLineOfSight) {
  // Camera 1, not the current one, at (1, 2, 3) turned 30 degrees about y; a wall across its
  // line of sight 10 ahead.
  ASSERT_EQ(camera_.make(1), 1);
  camera_.position(1, 1, 2, 3);
  camera_.rotate(1, 0, 30, 0);
  camera_.setView(1, 100, 50, 200, 100);
  camera_.setAspect(1, 2.0f);
  const vec3 forward(std::sin(glm::radians(30.0f)), 0, std::cos(glm::radians(30.0f)));
  basic3d_.positionObject(kObject, 1, 2, 3);
  basic3d_.rotateObject(kObject, 0, 30, 0);
  const int wall = AddLimb(Wall(10, 100));

  EXPECT_EQ(Pick(1, 200, 100, wall, wall), wall);
  EXPECT_NEAR(PickDistance(), 10.0f, 1e-4f);
  ExpectNear(PickVector(), 10.0f * forward, 1e-4f);
}

TEST_F(PickLimb, ScreenPointsMapToDeviceCoordinatesOfTheView) {
  // View 320 x 200 at (40, 30): its left and top edges are device -1 and +1, the edges one
  // pixel past its right and bottom +1 and -1, points outside go beyond.
  camera_.setView(0, 40, 30, 320, 200);
  camera_.setAspect(0, 1.6f);
  camera_.setFov(0, 60.0f);
  const float tanY = std::tan(glm::radians(30.0f));
  const float tanX = tanY * 1.6f;
  AddLimb(Wall(10, 1000));
  struct Case {
    int x, y;
    float nx, ny;
  } cases[] = {
      {200, 130, 0, 0},       {40, 30, -1, 1},      {360, 230, 1, -1},
      {120, 180, -0.5, -0.5}, {0, 0, -1.25f, 1.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    ASSERT_EQ(Pick(0, c.x, c.y, 0, 0), 0);
    // The ray through device (nx, ny) meets the wall at z = 10.
    const vec3 hit(10 * c.nx * tanX, 10 * c.ny * tanY, 10);
    ExpectNear(PickVector(), hit, 1e-4f);
    EXPECT_NEAR(PickDistance(), glm::length(hit), 1e-4f);
  }
}

TEST_F(PickLimb, RayEndsAtTheFarDistanceFromTheEye) {
  // Far distance 50: straight ahead the ray reaches z = 50, towards the top-left corner only
  // 50 times the z of its unit direction, not the far clipping plane.
  camera_.setRange(0, 1.0f, 50.0f);
  const float tanY = std::tan(glm::radians(30.0f));
  const float tanX = tanY * 640.0f / 480.0f;
  const float cornerZ = 50 * glm::normalize(vec3(-tanX, tanY, 1)).z;
  struct Case {
    int x, y;
    float wallZ;
    bool hit;
  } cases[] = {
      {320, 240, 49.5f, true},       {320, 240, 50.5f, false}, {0, 0, cornerZ - 0.5f, true},
      {0, 0, cornerZ + 0.5f, false}, {0, 0, 49.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wallZ);
    const int wall = AddLimb(Wall(c.wallZ, 1000));
    EXPECT_EQ(Pick(0, c.x, c.y, wall, wall), c.hit ? wall : -1);
  }
}

TEST_F(PickLimb, RangesVisitLimbsInOrderAndTiesGoToTheFirstVisited) {
  // Distances straight ahead: limb 0 at 7, limbs 1, 2 and 4 all at 5, limb 3 at 9, limb 5 has
  // no mesh. Equal placements give equal distances to the bit.
  for (float distance : {7.0f, 5.0f, 5.0f, 9.0f, 5.0f}) {
    AddLimb(Wall(2), {0, 0, distance - 2});
  }
  basic3d_.addLimb(kObject);
  struct Case {
    int start, end;
    int winner;
    float distance;
  } cases[] = {
      {0, 4, 1, 5}, {4, 0, 4, 5}, {2, 4, 2, 5}, {4, 2, 4, 5}, {1, 2, 1, 5},  {2, 1, 2, 5},
      {3, 3, 3, 9}, {0, 0, 0, 7}, {3, 5, 4, 5}, {5, 3, 4, 5}, {-3, 0, 0, 7}, {5, 5, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.start << " to " << c.end);
    EXPECT_EQ(Pick(0, 320, 240, c.start, c.end), c.winner);
    EXPECT_NEAR(PickDistance(), c.distance, 1e-4f);
  }
}

TEST_F(PickLimb, HitAtExactlyTheFarDistanceIsRejected) {
  UseExactRay(8.0f);
  const int atFar = AddLimb(Wall(2), {0, 0, 6});
  ASSERT_EQ(Intersect(atFar, {0, 0, 0}, {0, 0, 8}), 8.0);
  EXPECT_EQ(Pick(0, 320, 240, atFar, atFar), -1);
  ExpectNoPickResult();

  const int nearer = AddLimb(Wall(2), {0, 0, 2});
  EXPECT_EQ(Pick(0, 320, 240, atFar, nearer), nearer);
  EXPECT_EQ(PickDistance(), 4.0f);
}

TEST_F(PickLimb, WinnerKeepsItsPolygonAndItsIntersectionDistance) {
  UseExactRay(20.0f);
  // Limb 0: a triangle off the ray, then the wall at z = 4 (polygon 2). Limbs 1 and 2, tested
  // after it, are hit farther away with polygons of their own.
  const std::vector<vec3> aside = {{100, 0, 1}, {101, 1, 1}, {102, 0, 1}};
  std::vector<vec3> first = aside;
  for (const vec3& p : Wall(2)) first.push_back(p);
  const int winner = AddLimb(first, {0, 0, 2});
  AddLimb({{10, -10, 6}, {0, 10, 6}, {-10, -10, 6}});  // facing +z
  AddLimb(Wall(9));

  EXPECT_EQ(Pick(0, 320, 240, winner, winner + 2), winner);
  const float distance = PickDistance();
  const vec3 pickVector = PickVector();
  const PickPoly poly = ReadPickPoly(runtime_);
  EXPECT_EQ(distance, 4.0f);
  EXPECT_EQ(pickVector, vec3(0, 0, 4));
  EXPECT_EQ(glm::length(pickVector), distance);
  EXPECT_EQ(poly.number, 2);
  EXPECT_EQ(poly.normal, vec3(0, 0, -1));
  EXPECT_EQ(poly.planeD, 2.0f);
  EXPECT_EQ(double(distance), Intersect(winner, {0, 0, 0}, {0, 0, 20}));
}

TEST_F(PickLimb, NoHitGivesMinusOneAndZeroPickVariables) {
  AddLimb(Wall(-5));               // behind the camera
  basic3d_.addLimb(kObject);       // no mesh
  AddLimb(Wall(10), {100, 0, 0});  // off to the side
  EXPECT_EQ(Pick(0, 320, 240, 0, 2), -1);
  ExpectNoPickResult();
  EXPECT_EQ(ReadPickPoly(runtime_).number, 0);
}

TEST_F(PickLimb, ViewWithoutSizeGivesNoHit) {
  const int wall = AddLimb(Wall(10, 1000));
  struct Case {
    int width, height;
  } cases[] = {{0, 480}, {640, 0}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    camera_.setView(0, 0, 0, 640, 480);
    ASSERT_EQ(Pick(0, 320, 240, wall, wall), wall);
    ASSERT_EQ(ReadPickPoly(runtime_).number, 1);
    camera_.setView(0, 0, 0, c.width, c.height);
    const int vectorsCalls = vectors_.callCount();
    EXPECT_EQ(Pick(0, 320, 240, wall, wall), -1);
    ExpectNoPickResult();
    EXPECT_EQ(vectors_.callCount(), vectorsCalls);
    EXPECT_EQ(ReadPickPoly(runtime_).number, 0);
  }
}

TEST_F(PickLimb, UnknownCameraGivesNoHit) {
  const int wall = AddLimb(Wall(10, 1000));
  ASSERT_EQ(Pick(0, 320, 240, wall, wall), wall);
  ASSERT_EQ(ReadPickPoly(runtime_).number, 1);
  const int vectorsCalls = vectors_.callCount();
  const int basic3dCalls = basic3d_.callCount();
  EXPECT_EQ(Pick(5, 320, 240, wall, wall), -1);
  ExpectNoPickResult();
  EXPECT_EQ(vectors_.callCount(), vectorsCalls);
  EXPECT_EQ(basic3d_.callCount(), basic3dCalls);
  EXPECT_EQ(ReadPickPoly(runtime_).number, 0);
}

TEST_F(PickLimb, ProjectionWithoutInverseGivesNoHit) {
  // A near distance of 0 makes the projection singular: the host leaves it uninverted, and the
  // point transform meets w = 0.
  const int wall = AddLimb(Wall(10, 1000));
  ASSERT_EQ(Pick(0, 320, 240, wall, wall), wall);
  camera_.setRange(0, 0.0f, 100.0f);
  EXPECT_EQ(Pick(0, 320, 240, wall, wall), -1);
  ExpectNoPickResult();
}

TEST(PickLimbModules, ReportsMissingModulesInOrderAndCallsNothing) {
  // -1, the no-hit result: 0 would claim that limb 0 was hit.
  ExpectLimbCommandChecksModules(
      kObject,
      [](host::Runtime& runtime) {
        return runtime.Call<int>("ZR_Basic3D_PickLimb", 0, 320, 240, kObject, 0, 3);
      },
      -1);
}

}  // namespace
