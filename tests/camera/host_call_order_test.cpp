// The order in which the conversion and Matrix4 commands call the host, and with what: run
// from the plug-in's own objects, with every entry point they use recorded on its way to the
// stand-in module.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "plugin/commands.h"
#include "tests/support/bound_scene_test.h"
#include "tests/support/host_call_recorder.h"

namespace {

using support::Record;
using support::recordedCalls;

// Runs the commands directly and compares the host calls they make, as text with arguments,
// against a full expected list, so an extra, missing or swapped call fails. SetUp poses camera 1
// first, then wraps the entries of hostBinding with Record and empties recordedCalls, so a test
// sees only what its own command does. The fixture's camera_ and vectors_ helpers are for
// preparing and inspecting state around a command. The last two tests also replace parts of
// hostBinding to change what the host does in the middle of a command.
class HostCallOrder : public BoundSceneTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base only returns from the base's SetUp; this stops here as well,
    // before the bindings are used.
    ASSERT_NO_FATAL_FAILURE(BoundSceneTest::SetUp());
    ASSERT_EQ(camera_.make(1), 1);
    camera_.position(1, 2.0f, 3.0f, -4.0f);
    camera_.rotate(1, 10.0f, 20.0f, 0.0f);

    // The numbers differ throughout, so that each entry point gets its own instantiation of
    // Record.
    Record<1>(hostBinding.camera.getInternalData, "CameraRecord");
    Record<2>(hostBinding.camera.move, "Move");
    Record<3>(hostBinding.setup.getDisplayWidth, "DisplayWidth");
    Record<4>(hostBinding.setup.getDisplayHeight, "DisplayHeight");
    Record<5>(hostBinding.vectors.setVector3, "SetVector3");
    Record<6>(hostBinding.vectors.getXVector3, "GetX");
    Record<7>(hostBinding.vectors.getYVector3, "GetY");
    Record<8>(hostBinding.vectors.getZVector3, "GetZ");
    Record<9>(hostBinding.vectors.transformVectorCoordinates3, "Transform");
    Record<10>(hostBinding.vectors.normalizeVector3, "Normalize");
    Record<11>(hostBinding.vectors.multiplyVector3, "Multiply");
    Record<12>(hostBinding.vectors.inverseMatrix, "Inverse");
    Record<13>(hostBinding.vectors.projectVector3, "Project");
    Record<14>(hostBinding.vectors.getMatrix, "GetMatrix");
    Record<15>(hostBinding.vectors.getProjectionMatrix, "GetProjectionMatrix");
    recordedCalls.clear();
  }

  // Reads all 16 elements through the scene helper, which adds nothing to recordedCalls, so it can
  // be used before the list is compared.
  std::vector<float> Matrix4(int id) const {
    std::vector<float> m(16);
    EXPECT_TRUE(vectors_.readMatrix(id, m.data()));
    return m;
  }
};

TEST_F(HostCallOrder, ThreeDToTwoDWithAPoint) {
  ZR_Camera_Convert3DTo2D(1, 1.5f, -2.5f, 30.0f);
  // GetProjectionMatrix serves both captures: 240000008 receives the view and 240000007 the
  // projection. GetZ reads the depth of the point in view space before Project is called.
  const std::vector<std::string> expected = {
      "CameraRecord(1)",
      "DisplayWidth()",
      "DisplayHeight()",
      "SetVector3(240000003, 1.5, -2.5, 30)",
      "CameraRecord(1)",  // the view capture
      "GetProjectionMatrix(240000008)",
      "Transform(240000006, 240000003, 240000008)",
      "GetZ(240000006)",
      "CameraRecord(1)",  // the projection capture
      "GetProjectionMatrix(240000007)",
      "Project(240000005, 240000003, 240000007, 240000008, 240000009)",
      "GetX(240000005)",
      "GetY(240000005)",
  };
  EXPECT_EQ(recordedCalls, expected);
}

TEST_F(HostCallOrder, ThreeDToTwoDWithAVector3ReadsItAndSetsNothing) {
  ZR_Camera_Convert3DTo2DVector(1, 240000001);
  // The caller's vector takes the place of 240000003 and is only ever a source: Transform writes
  // to 240000006 and Project to 240000005, so it keeps its value.
  const std::vector<std::string> expected = {
      "CameraRecord(1)",
      "DisplayWidth()",
      "DisplayHeight()",
      "CameraRecord(1)",
      "GetProjectionMatrix(240000008)",
      "Transform(240000006, 240000001, 240000008)",
      "GetZ(240000006)",
      "CameraRecord(1)",
      "GetProjectionMatrix(240000007)",
      "Project(240000005, 240000001, 240000007, 240000008, 240000009)",
      "GetX(240000005)",
      "GetY(240000005)",
  };
  EXPECT_EQ(recordedCalls, expected);
}

TEST_F(HostCallOrder, TwoDToThreeD) {
  // Pixel (160, 120) of a 640 x 480 view: device coordinates (-0.5, 0.5).
  ZR_Camera_Convert2DTo3D(1, 160, 120, 2.5f);
  // x is 2 * 160 / 640 - 1 = -0.5 and y is 1 - 2 * 120 / 480 = 0.5. The point goes through the
  // inverted projection, is normalized and scaled to 2.5 while still relative to the camera, and
  // only then through the inverted view. Scaling after that last step would stretch the camera's
  // position too.
  const std::vector<std::string> expected = {
      "CameraRecord(1)",
      "SetVector3(240000003, -0.5, 0.5, 0)",
      "CameraRecord(1)",
      "GetProjectionMatrix(240000008)",
      "CameraRecord(1)",
      "GetProjectionMatrix(240000007)",
      "Inverse(240000008, 240000008)",
      "Inverse(240000007, 240000007)",
      "Transform(240000003, 240000003, 240000007)",
      "Normalize(240000003, 240000003)",
      "Multiply(240000003, 2.5)",
      "Transform(240000003, 240000003, 240000008)",
      "GetX(240000003)",
      "GetY(240000003)",
      "GetZ(240000003)",
  };
  EXPECT_EQ(recordedCalls, expected);
}

TEST_F(HostCallOrder, SetMatrixElementMovesTheCameraFirst) {
  ZR_Vectors_SetMatrixElement(240000010, 4, 3.0f);
  // The matrix is read with GetMatrix, and GetProjectionMatrix then writes the changed elements
  // back to the same matrix by way of the current camera's projection.
  const std::vector<std::string> expected = {
      "Move(0)",
      "GetMatrix(240000010)",
      "GetProjectionMatrix(240000010)",
  };
  EXPECT_EQ(recordedCalls, expected);
}

TEST_F(HostCallOrder, SetProjectionMatrixReadsTheMatrixThenTheCamera) {
  ZR_Vectors_SetProjectionMatrix(1, 240000010);
  const std::vector<std::string> expected = {"GetMatrix(240000010)", "CameraRecord(1)"};
  EXPECT_EQ(recordedCalls, expected);
}

// A host whose zero move makes camera 1 current, as a host's own bookkeeping might.
void(__cdecl* realMove)(float) = nullptr;
// Both pointers are at file scope because the binding holds a plain function pointer, which cannot
// carry state; the test fills them before installing the replacement.
decltype(&HostCamera_SetCurrent) setCurrent = nullptr;

void __cdecl MoveThenSwitchToCamera1(float step) {
  realMove(step);
  setCurrent(1);
}

TEST_F(HostCallOrder, SetMatrixElementBorrowsTheCameraCurrentAfterTheMove) {
  // Must be saved before the entry is replaced, or MoveThenSwitchToCamera1 would call itself
  // without end.
  realMove = hostBinding.camera.move;
  setCurrent = camera_.setCurrent;
  hostBinding.camera.move = &MoveThenSwitchToCamera1;
  std::vector<float> m(16);
  // Sixteen different values, so an element written to the wrong place shows up; only m[9] should
  // change, from 9.5 to -4.
  for (int k = 0; k < 16; ++k) m[k] = float(k) + 0.5f;
  ASSERT_TRUE(vectors_.setMatrix(240000010, m.data()));
  // Both projections are kept, because the command may disturb either camera: the one current
  // before the move or the one after it.
  const std::vector<float> camera0(std::begin(CameraData(0)->projection),
                                   std::end(CameraData(0)->projection));
  const std::vector<float> camera1(std::begin(CameraData(1)->projection),
                                   std::end(CameraData(1)->projection));

  ZR_Vectors_SetMatrixElement(240000010, 9, -4.0f);

  m[9] = -4.0f;
  EXPECT_EQ(Matrix4(240000010), m);
  // The switch made during the move has to stand; the command must not put the earlier camera
  // back.
  EXPECT_EQ(camera_.current(), 1);
  // 64 bytes are the 16 floats of a projection, compared bit for bit, so the borrowed one must be
  // restored exactly.
  EXPECT_EQ(std::memcmp(CameraData(0)->projection, camera0.data(), 64), 0);
  EXPECT_EQ(std::memcmp(CameraData(1)->projection, camera1.data(), 64), 0);
}

TEST_F(HostCallOrder, SetMatrixElementWithoutACurrentCameraChangesNothing) {
  // The slot itself stays readable and holds null, which is how the command finds that no camera
  // is current.
  void* noCamera = nullptr;
  hostBinding.currentCameraSlot = &noCamera;
  const std::vector<float> before = Matrix4(240000009);
  ZR_Vectors_SetMatrixElement(240000009, 0, 8.0f);
  EXPECT_EQ(Matrix4(240000009), before);
  // The move and the read still happen, but without a camera to borrow there is no
  // GetProjectionMatrix, so nothing is written back.
  const std::vector<std::string> expected = {"Move(0)", "GetMatrix(240000009)"};
  EXPECT_EQ(recordedCalls, expected);
}

}  // namespace
