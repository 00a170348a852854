// "ZR SET PROJECTION MATRIX4" against the real DLL: the camera's projection matrix becomes the
// Matrix4 bit for bit, the rest of its record and its queried fields stay as they were, and
// the conversions then project with the new matrix.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/camera/camera_data.h"
#include "tests/support/missing_module_text.h"
#include "tests/support/scene_test.h"

namespace {

// Id of the Matrix4 that serves as the source of the copied projection.
constexpr int kMatrix = 900;

// Sixteen different values, with bits a conversion would disturb (negative zero, a denormal).
const float kSource[16] = {-0.0f, 1e-40f, 3.4028235e38f, -1.5f, 0.1f, 7.0f,   -7.0f, 1e-7f,
                           2.0f,  3.0f,   4.0f,          5.0f,  6.0f, 123.0f, -1e9f, 1.0f};

// Fills the source Matrix4 before each test; a test that needs other values overwrites it.
class SetProjectionMatrix : public SceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp());
    ASSERT_TRUE(vectors_.setMatrix(kMatrix, kSource));
  }
};

TEST_F(SetProjectionMatrix, CopiesTheMatrix4AndLeavesTheOtherFields) {
  ASSERT_EQ(camera_.make(2), 1);
  for (int camera : {0, 2}) {  // the current camera and another one
    camera_.position(camera, 4.0f, 5.0f, 6.0f);
    camera_.setFov(camera, 75.0f);
    camera_.setRange(camera, 0.5f, 900.0f);
    camera_.setAspect(camera, 1.5f);
    // This points at the live record, not a copy, so the same pointer shows the new projection
    // after the command has run.
    const HostCameraData* record = CameraData(camera);
    // The range from view to the end of the record leaves out the projection, the one part that is
    // meant to change.
    const auto rest = BytesBetween(record, offsetof(HostCameraData, view), sizeof(HostCameraData));
    // 2 - camera picks the other camera of the pair: 2 for 0, and 0 for 2.
    const auto other = BytesOf(CameraData(2 - camera));

    runtime_.Call<void>("ZR_Vectors_SetProjectionMatrix", camera, kMatrix);

    EXPECT_EQ(std::memcmp(record->projection, kSource, sizeof kSource), 0) << "camera " << camera;
    EXPECT_EQ(BytesBetween(record, offsetof(HostCameraData, view), sizeof(HostCameraData)), rest)
        << "camera " << camera;
    EXPECT_EQ(BytesOf(CameraData(2 - camera)), other);
    // The queries must still give the values set above. Working them out from the new matrix,
    // whose numbers are arbitrary, would not return them. All four values are exact in a float, so
    // comparing them with == is sound.
    EXPECT_EQ(runtime_.Call<double>("ZR_Camera_GetCameraFOV", camera), 75.0);
    EXPECT_EQ(runtime_.Call<double>("ZR_Camera_GetCameraNear", camera), 0.5);
    EXPECT_EQ(runtime_.Call<double>("ZR_Camera_GetCameraFar", camera), 900.0);
    EXPECT_EQ(runtime_.Call<double>("ZR_Camera_GetCameraAspect", camera), 1.5);
    // The source must come through unchanged as well, since the command only reads it.
    float source[16];
    ASSERT_TRUE(vectors_.readMatrix(kMatrix, source));
    EXPECT_EQ(std::memcmp(source, kSource, 64), 0);
  }
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

TEST_F(SetProjectionMatrix, TheConversionsThenProjectWithIt) {
  // An orthographic projection of a 20 x 15 box from depth 1 to 101 (row vectors): a point's
  // screen position no longer depends on its depth.
  float ortho[16] = {};
  // x runs from -1 to 1 over a width of 20, so x = 2 gives 0.2. In the same way y = 1 gives 2 / 15
  // over the height of 15.
  ortho[0] = 2.0f / 20.0f;
  ortho[5] = 2.0f / 15.0f;
  ortho[10] = 1.0f / 100.0f;
  // Together with the scale above, this takes depth 1 to 0 and depth 101 to 1.
  ortho[14] = -1.0f / 100.0f;
  // With the last column 0, 0, 0, 1, w stays 1 and nothing is divided by depth. That is what keeps
  // the screen position the same for all three depths.
  ortho[15] = 1.0f;
  ASSERT_TRUE(vectors_.setMatrix(kMatrix, ortho));
  runtime_.Call<void>("ZR_Vectors_SetProjectionMatrix", 0, kMatrix);
  for (float depth : {2.0f, 30.0f, 90.0f}) {
    runtime_.Call<void>("ZR_Camera_Convert3DTo2D", 0, 2.0f, 1.0f, depth);
    const host::PickResult pick = runtime_.pickResult();
    // x = 0.2 becomes 1.2 * 320 = 384. Screen y runs downwards, so y = 2 / 15 is subtracted: (1 -
    // 0.1333) * 240 = 208. The distance is still the depth itself.
    EXPECT_NEAR(pick.x, (1.0 + 2.0 / 10.0) * 320.0, 1e-3) << depth;
    EXPECT_NEAR(pick.y, (1.0 - 1.0 / 7.5) * 240.0, 1e-3) << depth;
    EXPECT_EQ(pick.distance, depth);
  }
}

TEST_F(SetProjectionMatrix, UnknownCameraWritesNothing) {
  const auto before = BytesOf(CameraData(0));
  // One id that was never made and one below zero; neither may fall back to the current camera.
  for (int camera : {42, -1})
    runtime_.Call<void>("ZR_Vectors_SetProjectionMatrix", camera, kMatrix);
  EXPECT_EQ(BytesOf(CameraData(0)), before);
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

TEST(SetProjectionMatrixWithoutVectors, ShowsOneBoxAndWritesNothing) {
  host::Runtime runtime(
      host::ModuleOptions(host::kAllModules, host::kAllModules & ~host::kVectors));
  ASSERT_EQ(runtime.error(), "");
  const host::CameraScene camera = host::CameraSceneOf(runtime);
  // Stored through the scene, which works although the plug-in finds no Vectors module. The call
  // count of 0 at the end shows that this store isn't counted.
  ASSERT_TRUE(host::VectorsSceneOf(runtime).setMatrix(kMatrix, kSource));
  const auto before = BytesOf(CameraDataOf(camera, 0));
  runtime.Call<void>("ZR_Vectors_SetProjectionMatrix", 0, kMatrix);
  const auto boxes = runtime.TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, MissingModuleText(host::kVectors));
  EXPECT_EQ(boxes[0].caption, "MIRELO");
  EXPECT_EQ(BytesOf(CameraDataOf(camera, 0)), before);
  EXPECT_EQ(host::VectorsSceneOf(runtime).callCount(), 0);
}

// Here the missing module is Camera, and the command returns without a box. With no camera record
// to look at, the check is that the source Matrix4 keeps its bytes.
TEST(SetProjectionMatrixWithoutCamera, DoesNothingAndShowsNothing) {
  host::Runtime runtime(host::ModuleOptions(host::kAllModules & ~host::kCamera, host::kAllModules));
  ASSERT_EQ(runtime.error(), "");
  const host::VectorsScene vectors = host::VectorsSceneOf(runtime);
  ASSERT_TRUE(vectors.setMatrix(kMatrix, kSource));
  runtime.Call<void>("ZR_Vectors_SetProjectionMatrix", 0, kMatrix);
  EXPECT_TRUE(runtime.TakeMessageBoxes().empty());
  float m[16];
  ASSERT_TRUE(vectors.readMatrix(kMatrix, m));
  EXPECT_EQ(std::memcmp(m, kSource, 64), 0);
}

}  // namespace
