// The far point of a screen point, built three ways for the same camera and pixel: by
// "ZR PICK LIMB" with its own point transform, by "ZR PICK MATRIX" and by "ZR CONVERT 2D TO 3D"
// at the camera's far distance with the host's vector operations. The two host-built points
// agree bit for bit, the limb pick's to float precision. Run from the plug-in's own objects so
// that the end point the limb pick hands to its intersection can be seen.
#include <gtest/gtest.h>

#include <cmath>

#include "plugin/commands.h"
#include "plugin/reserved_ids.h"
#include "tests/support/bound_scene_test.h"

namespace {

// The first point set into the work vector: the end point the limb pick's intersection
// carries into the limb's space.
struct FirstSetVector {
  static inline void(__cdecl* original)(int, float, float, float) = nullptr;
  static inline bool seen = false;
  static inline float point[3] = {};
  static void __cdecl Call(int id, float x, float y, float z) {
    if (!seen && id == kWorkVector) {
      seen = true;
      point[0] = x;
      point[1] = y;
      point[2] = z;
    }
    original(id, x, y, z);
  }
};

struct CameraCase {
  const char* name;
  float position[3];
  float rotation[3];
  int view[4];  // left, top, width, height
  float fov, farPlane;
  int x, y;
};

constexpr CameraCase kCameras[] = {
    {"straight_ahead_full_view", {0, 0, 0}, {0, 0, 0}, {0, 0, 640, 480}, 60, 100, 320, 240},
    {"corner_pixel", {0, 0, 0}, {0, 0, 0}, {0, 0, 640, 480}, 60, 100, 0, 0},
    {"rotated_off_centre_view",
     {5, 12, -30},
     {25, -40, 10},
     {100, 50, 400, 300},
     75,
     500,
     170,
     333},
    {"looking_down", {-8, 40, 3}, {80, 15, 0}, {320, 0, 320, 480}, 45, 250, 600, 20},
    {"outside_the_view", {1, 2, 3}, {-10, 200, 5}, {10, 10, 200, 200}, 90, 60, 400, -50},
};

class FarPoint : public BoundSceneTest, public ::testing::WithParamInterface<CameraCase> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BoundSceneTest::SetUp());
    FirstSetVector::original = hostBinding.vectors.setVector3;
    hostBinding.vectors.setVector3 = &FirstSetVector::Call;

    const CameraCase& c = GetParam();
    ASSERT_EQ(camera_.make(1), 1);
    camera_.position(1, c.position[0], c.position[1], c.position[2]);
    camera_.rotate(1, c.rotation[0], c.rotation[1], c.rotation[2]);
    camera_.setView(1, c.view[0], c.view[1], c.view[2], c.view[3]);
    camera_.setFov(1, c.fov);
    camera_.setAspect(1, float(c.view[2]) / float(c.view[3]));
    camera_.setRange(1, 0.5f, c.farPlane);

    // One limb with a small mesh far off to the side: the ray misses it, but its intersection
    // runs up to the point transforms.
    ASSERT_EQ(basic3d_.makeObject(1), 1);
    ASSERT_EQ(basic3d_.addLimb(1), 0);
    ASSERT_EQ(basic3d_.setLimbBox(1, 0, 1, 1, 1), 1);
    basic3d_.positionObject(1, 1e6f, 1e6f, 1e6f);
    ASSERT_EQ(matrix_.make(1, 10, 10, 2, 2), 1);
    matrix_.position(1, 1e6f, 1e6f, 1e6f);
  }
  void TearDown() override {
    hostBinding.vectors.setVector3 = FirstSetVector::original;
    BoundSceneTest::TearDown();
  }
};

TEST_P(FarPoint, AllThreeCommandsBuildTheSamePoint) {
  const CameraCase& c = GetParam();
  float work[3];

  EXPECT_EQ(ZR_Matrix_PickMatrix(1, c.x, c.y, 1, 1), 0);
  ASSERT_TRUE(vectors_.getVector(kWorkVector, work));  // the far point
  const float byMatrixPick[3] = {work[0], work[1], work[2]};

  ZR_Camera_Convert2DTo3D(1, c.x, c.y, c.farPlane);
  const host::PickResult converted = runtime_.pickResult();
  EXPECT_EQ(converted.x, byMatrixPick[0]);
  EXPECT_EQ(converted.y, byMatrixPick[1]);
  EXPECT_EQ(converted.z, byMatrixPick[2]);

  FirstSetVector::seen = false;
  EXPECT_EQ(ZR_Basic3D_PickLimb(1, c.x, c.y, 1, 0, 0), -1);
  ASSERT_TRUE(FirstSetVector::seen);
  const float tolerance = c.farPlane * 1e-5f;
  EXPECT_NEAR(FirstSetVector::point[0], converted.x, tolerance);
  EXPECT_NEAR(FirstSetVector::point[1], converted.y, tolerance);
  EXPECT_NEAR(FirstSetVector::point[2], converted.z, tolerance);

  // And it lies the far distance from the eye.
  const float dx = converted.x - c.position[0];
  const float dy = converted.y - c.position[1];
  const float dz = converted.z - c.position[2];
  EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), c.farPlane, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Cameras, FarPoint, ::testing::ValuesIn(kCameras),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
