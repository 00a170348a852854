// The stand-in host checked against known values, since every plug-in test trusts it: the
// getters' code layout the plug-in relies on, the Camera module's matrices in the host's
// convention, and the Vectors module's operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/support/pick_checks.h"
#include "tests/support/scene_test.h"

namespace {

constexpr float kTolerance = 1e-5f;

class StandInModules : public SceneTest {
 protected:
  // The caller spells out the function type, which must match the signature in the decorated name;
  // nothing checks one against the other.
  template <class Function>
  Function Vectors(const char* name) const {
    return runtime_.ModuleExport<Function>(host::kVectors, name);
  }

  // The 32-bit value at byte 6 of an export's code.
  uint32_t OperandAtByte6(host::ModuleBit module, const char* name) const {
    // The export's address is read as data, not called. memcpy is used because byte 6 need not be
    // aligned for a 32-bit read.
    const auto* code = runtime_.ModuleExport<const unsigned char*>(module, name);
    uint32_t value = 0;
    std::memcpy(&value, code + 6, sizeof value);
    return value;
  }

  // Also used to make a destination before an export writes to it.
  void Vector(int id, float x, float y, float z) {
    vectors_.makeVector3(id);
    vectors_.setVector3(id, x, y, z);
  }

  void ExpectVector(int id, float x, float y, float z) const {
    float v[3];
    // On failure this leaves the helper before v, which is not initialised, is read.
    ASSERT_TRUE(vectors_.getVector(id, v));
    EXPECT_NEAR(v[0], x, kTolerance);
    EXPECT_NEAR(v[1], y, kTolerance);
    EXPECT_NEAR(v[2], z, kTolerance);
  }
};

// The operand is compared with the variable's address, which fits 32 bits only in a 32-bit build.
// pickVariable follows the order of the getters: x, y, z, distance.
TEST_F(StandInModules, PickGettersHoldTheirVariableAtByte6AndReturnIt) {
  const char* getters[] = {"?GetPickVectorX@@YAKXZ", "?GetPickVectorY@@YAKXZ",
                           "?GetPickVectorZ@@YAKXZ", "?GetPickDistance@@YAKXZ"};
  basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(OperandAtByte6(host::kBasic3D, getters[i]),
              reinterpret_cast<uint32_t>(basic3d_.pickVariable(i)));
  }
  // Reads the four values back through the runtime, to show that they arrive in the same order.
  const host::PickResult pick = runtime_.pickResult();
  EXPECT_TRUE(PickResultIs(pick, 1.0f, 2.0f, 3.0f, 4.0f));
}

TEST_F(StandInModules, UpdatePtrHoldsTheCurrentCameraPointerAtByte6) {
  // The operand is the address of the variable that holds the pointer, so it takes one more
  // dereference to reach the current camera's record.
  void* const* slot =
      reinterpret_cast<void* const*>(OperandAtByte6(host::kCamera, "?UpdatePtr@@YA_NH@Z"));
  EXPECT_EQ(*slot, camera_.record(0));
  ASSERT_EQ(camera_.make(2), 1);
  auto updatePtr = runtime_.ModuleExport<bool(__cdecl*)(int)>(host::kCamera, "?UpdatePtr@@YA_NH@Z");
  EXPECT_TRUE(updatePtr(2));
  EXPECT_EQ(*slot, camera_.record(2));
  EXPECT_EQ(camera_.current(), 2);
  // No camera 9 was made: the call fails and camera 2 stays current.
  EXPECT_FALSE(updatePtr(9));
  EXPECT_EQ(*slot, camera_.record(2));
}

TEST_F(StandInModules, DefaultCameraLooksDownZWithADirect3DPerspective) {
  const float* projection = CameraData(0)->projection;
  const float* view = CameraData(0)->view;
  // Half of a 60 degree field of view: 1 / tan(30) is about 1.732, and divided by the 4:3 aspect
  // it gives an x scale of about 1.299.
  const float yScale = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
  // Near plane 1 and far plane 3000, laid out for row vectors. The 1 at index 11 puts the
  // view-space z into w.
  const float expected[16] = {
      yScale / (640.0f / 480.0f), 0, 0, 0, 0, yScale, 0, 0, 0, 0, 3000.0f / 2999.0f, 1, 0, 0,
      -3000.0f / 2999.0f,         0};
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(projection[k], expected[k], 1e-4f) << k;
    // Indices 0, 5, 10 and 15 are the diagonal, so the view is the identity.
    EXPECT_EQ(view[k], k % 5 == 0 ? 1.0f : 0.0f) << k;
  }
}

TEST_F(StandInModules, CameraViewMatrixMapsTheWorldIntoTheCamerasFrame) {
  // Turned 90 degrees about y, a left-handed camera looks along +x.
  camera_.position(0, 1.0f, 2.0f, 3.0f);
  camera_.rotate(0, 0.0f, 90.0f, 0.0f);
  Vector(1, 6.0f, 2.0f, 3.0f);  // 5 ahead
  Vector(2, 0.0f, 0.0f, 0.0f);
  float view[16];
  std::memcpy(view, CameraData(0)->view, sizeof view);
  ASSERT_TRUE(vectors_.setMatrix(3, view));
  // The point is (5, 0, 0) from the camera, which looks along +x, so all of it becomes depth: (0,
  // 0, 5).
  Vectors<void(__cdecl*)(int, int, int)>("?TransformVectorCoordinates3@@YAXHHH@Z")(2, 1, 3);
  ExpectVector(2, 0.0f, 0.0f, 5.0f);

  camera_.pointAt(0, 1.0f, 2.0f, -7.0f);  // now looking along -z
  // Matrix 3 still holds the view from before pointAt, so it is filled again. Facing -z, the
  // camera's right is -x, and the same offset of +5 in x comes out as -5.
  std::memcpy(view, CameraData(0)->view, sizeof view);
  ASSERT_TRUE(vectors_.setMatrix(3, view));
  Vectors<void(__cdecl*)(int, int, int)>("?TransformVectorCoordinates3@@YAXHHH@Z")(2, 1, 3);
  ExpectVector(2, -5.0f, 0.0f, 0.0f);  // 5 to the left of a camera facing -z, level with it
}

TEST_F(StandInModules, MoveGoesAlongTheLineOfSightAndKeepsTheProjection) {
  camera_.rotate(0, 0.0f, 90.0f, 0.0f);
  float projection[16];
  std::memcpy(projection, CameraData(0)->projection, sizeof projection);
  // From the origin, turned to face +x, 4 units forward end at (4, 0, 0).
  runtime_.ModuleExport<void(__cdecl*)(float)>(host::kCamera, "?Move@@YAXM@Z")(4.0f);
  const HostCameraData* record = CameraData(0);
  EXPECT_NEAR(record->posX, 4.0f, kTolerance);
  EXPECT_NEAR(record->posY, 0.0f, kTolerance);
  EXPECT_NEAR(record->posZ, 0.0f, kTolerance);
  EXPECT_EQ(std::memcmp(projection, CameraData(0)->projection, sizeof projection), 0);
}

// For (4, 6, 1) the row-vector product gives w = 1 * 1 + 1 * 1 = 2, so the result is (4, 6, 1) /
// 2. Without the division it would stay (4, 6, 1).
TEST_F(StandInModules, TransformDividesByW) {
  // A matrix whose fourth column makes w = 2 for every point with z = 1.
  const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1};
  ASSERT_TRUE(vectors_.setMatrix(10, m));
  Vector(11, 4.0f, 6.0f, 1.0f);
  Vector(12, 0.0f, 0.0f, 0.0f);
  Vectors<void(__cdecl*)(int, int, int)>("?TransformVectorCoordinates3@@YAXHHH@Z")(12, 11, 10);
  ExpectVector(12, 2.0f, 3.0f, 0.5f);
}

TEST_F(StandInModules, InverseNormaliseAndScale) {
  // Scale by 2, then translate by (1, 2, 3), as a row-vector matrix.
  const float m[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1};
  ASSERT_TRUE(vectors_.setMatrix(10, m));
  // Source and destination are the same matrix, so the inverse must also work in place.
  Vectors<uint32_t(__cdecl*)(int, int)>("?InverseMatrix@@YAKHH@Z")(10, 10);
  // The matrix takes (1, 2, 3) to (1*2+1, 2*2+2, 3*2+3) = (3, 6, 9); its inverse must lead back.
  Vector(11, 3.0f, 6.0f, 9.0f);
  Vectors<void(__cdecl*)(int, int, int)>("?TransformVectorCoordinates3@@YAXHHH@Z")(11, 11, 10);
  ExpectVector(11, 1.0f, 2.0f, 3.0f);

  Vector(12, 3.0f, 0.0f, 4.0f);
  Vectors<void(__cdecl*)(int, int)>("?NormalizeVector3@@YAXHH@Z")(12, 12);
  ExpectVector(12, 0.6f, 0.0f, 0.8f);
  Vectors<void(__cdecl*)(int, float)>("?MultiplyVector3@@YAXHM@Z")(12, -5.0f);
  ExpectVector(12, -3.0f, 0.0f, -4.0f);

  // A zero vector has no direction. It must stay zero, as a division by its length would give NaN.
  Vector(13, 0.0f, 0.0f, 0.0f);
  Vectors<void(__cdecl*)(int, int)>("?NormalizeVector3@@YAXHH@Z")(13, 13);
  ExpectVector(13, 0.0f, 0.0f, 0.0f);
}

TEST_F(StandInModules, ProjectGivesPixelsOfTheWholeDisplay) {
  float projection[16];
  std::memcpy(projection, CameraData(0)->projection, sizeof projection);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_TRUE(vectors_.setMatrix(20, projection));
  ASSERT_TRUE(vectors_.setMatrix(21, identity));
  Vector(22, 0.0f, 0.0f, 10.0f);  // straight ahead: the display's centre
  Vector(23, 0.0f, 0.0f, 0.0f);
  auto project = Vectors<void(__cdecl*)(int, int, int, int, int)>("?ProjectVector3@@YAXHHHHH@Z");
  // Destination, point and projection, then two further matrices, both the identity here, so the
  // point is already in camera space.
  project(23, 22, 20, 21, 21);
  float v[3];
  ASSERT_TRUE(vectors_.getVector(23, v));
  EXPECT_NEAR(v[0], 320.0f, 1e-3f);
  EXPECT_NEAR(v[1], 240.0f, 1e-3f);

  // A point on the top edge of the field of view projects to y = 0.
  const float halfHeight = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
  vectors_.setVector3(22, 0.0f, halfHeight, 10.0f);
  project(23, 22, 20, 21, 21);
  ASSERT_TRUE(vectors_.getVector(23, v));
  EXPECT_NEAR(v[0], 320.0f, 1e-3f);
  EXPECT_NEAR(v[1], 0.0f, 1e-3f);

  // The size is read when projecting: matrix 20 is unchanged, yet the centre moves from (320, 240)
  // to (400, 300).
  setup_.setDisplaySize(800, 600);
  vectors_.setVector3(22, 0.0f, 0.0f, 10.0f);
  project(23, 22, 20, 21, 21);
  ASSERT_TRUE(vectors_.getVector(23, v));
  EXPECT_NEAR(v[0], 400.0f, 1e-3f);
  EXPECT_NEAR(v[1], 300.0f, 1e-3f);
}

// getProjectionMatrix takes no camera number, so camera 1 must be made current first. Its own
// field of view tells its projection from camera 0's.
TEST_F(StandInModules, GetProjectionMatrixCopiesTheCurrentCamerasFirst64Bytes) {
  ASSERT_EQ(camera_.make(1), 1);
  camera_.setFov(1, 20.0f);
  ASSERT_EQ(camera_.setCurrent(1), 1);
  vectors_.makeMatrix(30);
  vectors_.getProjectionMatrix(30);
  float m[16];
  ASSERT_TRUE(vectors_.readMatrix(30, m));
  EXPECT_EQ(std::memcmp(m, CameraData(1)->projection, sizeof m), 0);
}

}  // namespace
