// The camera matrix captures and the projection-slot transfer, run from the plug-in's own
// objects against the stand-in Camera and Vectors modules: the Matrix4 receives exactly the
// bytes asked for, and every camera record is bit for bit as before.
#include "camera/matrix_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/reserved_ids.h"
#include "tests/support/bound_scene_test.h"

namespace {

// Gives camera 1 its own position, rotation, field of view and range, and points camera 0
// elsewhere. Their view and projection matrices then differ, so a capture taken from the wrong
// camera fails the comparison.
class MatrixCapture : public BoundSceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BoundSceneTest::SetUp());
    ASSERT_EQ(camera_.make(1), 1);
    camera_.position(1, 5.0f, -3.0f, 8.0f);
    camera_.rotate(1, 10.0f, 200.0f, -30.0f);
    camera_.setFov(1, 75.0f);
    camera_.setRange(1, 0.5f, 900.0f);
    camera_.position(0, 1.0f, 2.0f, 3.0f);
    camera_.pointAt(0, 4.0f, 0.0f, 9.0f);
  }

  // The whole record: the shared layout and the stand-in's bookkeeping.
  std::vector<unsigned char> Snapshot(int camera) const { return BytesOf(CameraData(camera)); }

  // The result is compared as floats, where -0.0 equals 0.0. A test that needs the exact bits has
  // to use memcmp on it, as the transfer test does.
  std::vector<float> Matrix4(int id) const {
    std::vector<float> m(16);
    EXPECT_TRUE(vectors_.readMatrix(id, m.data()));
    return m;
  }

  static std::vector<float> Floats(const float* m) { return std::vector<float>(m, m + 16); }
};

TEST_F(MatrixCapture, ProjectionOfTheCurrentCameraEqualsThePlainHostCopy) {
  const auto before = Snapshot(0);
  ZR_Vectors_ProjectionMatrix(0, kProjectionWorkMatrix);
  // The view work matrix serves as scratch space here for the host's own copy of the projection,
  // so that both results can be compared.
  vectors_.getProjectionMatrix(kViewWorkMatrix);
  EXPECT_EQ(Matrix4(kProjectionWorkMatrix), Matrix4(kViewWorkMatrix));
  EXPECT_EQ(Matrix4(kProjectionWorkMatrix), Floats(CameraData(0)->projection));
  EXPECT_EQ(Snapshot(0), before);
}

TEST_F(MatrixCapture, ViewOfAnotherCameraLeavesBothRecordsAlone) {
  const auto current = Snapshot(0);
  const auto other = Snapshot(1);
  ZR_Vectors_ViewMatrix(1, kViewWorkMatrix);
  EXPECT_EQ(Matrix4(kViewWorkMatrix), Floats(CameraData(1)->view));
  // Makes sure the two views really differ; otherwise the check above would also pass for a
  // capture of the current camera.
  EXPECT_NE(Matrix4(kViewWorkMatrix), Floats(CameraData(0)->view));
  EXPECT_EQ(Snapshot(0), current);
  EXPECT_EQ(Snapshot(1), other);
}

TEST_F(MatrixCapture, ProjectionOfAnotherCamera) {
  const auto current = Snapshot(0);
  ZR_Vectors_ProjectionMatrix(1, kProjectionWorkMatrix);
  EXPECT_EQ(Matrix4(kProjectionWorkMatrix), Floats(CameraData(1)->projection));
  EXPECT_NE(Matrix4(kProjectionWorkMatrix), Floats(CameraData(0)->projection));
  EXPECT_EQ(Snapshot(0), current);
}

// The snapshot covers the whole record, projection included, so a projection that was changed and
// not put back would show here.
TEST_F(MatrixCapture, ViewOfTheCurrentCameraKeepsItsProjection) {
  const auto before = Snapshot(0);
  ZR_Vectors_ViewMatrix(0, kViewWorkMatrix);
  EXPECT_EQ(Matrix4(kViewWorkMatrix), Floats(CameraData(0)->view));
  EXPECT_EQ(Snapshot(0), before);
}

TEST_F(MatrixCapture, FollowsTheCurrentCameraAtTheMomentOfUse) {
  // Swaps the roles set up by the fixture: camera 0 is now the one that isn't current, and the
  // record to protect is that of camera 1.
  ASSERT_EQ(camera_.setCurrent(1), 1);
  const auto current = Snapshot(1);
  ZR_Vectors_ViewMatrix(0, kViewWorkMatrix);
  EXPECT_EQ(Matrix4(kViewWorkMatrix), Floats(CameraData(0)->view));
  EXPECT_EQ(Snapshot(1), current);
}

TEST_F(MatrixCapture, UnknownCameraChangesNothing) {
  const auto before = Matrix4(kViewWorkMatrix);
  const auto current = Snapshot(0);
  ZR_Vectors_ViewMatrix(42, kViewWorkMatrix);
  // Aims at the same Matrix4 as the call before, so one comparison covers both the id that was
  // never made and the negative one.
  ZR_Vectors_ProjectionMatrix(-1, kViewWorkMatrix);
  EXPECT_EQ(Matrix4(kViewWorkMatrix), before);
  EXPECT_EQ(Snapshot(0), current);
}

TEST_F(MatrixCapture, TransferMovesAnyBytesUnchanged) {
  const float values[16] = {-0.0f, 1e-40f, 3.4028235e38f, -1.5f, 0.1f, 7.0f,   -7.0f, 1e-7f,
                            2.0f,  3.0f,   4.0f,          5.0f,  6.0f, 123.0f, -1e9f, 1.0f};
  D3DXMATRIX source;
  std::memcpy(&source, values, sizeof source);
  const auto current = Snapshot(0);
  // The record of the current camera is handed over for the transfer, which is why it is compared
  // afterwards.
  ProjectionSlotTransfer(source, static_cast<CameraRecord*>(camera_.currentRecord()),
                         kLimbWorkMatrix);
  const auto stored = Matrix4(kLimbWorkMatrix);
  // Compares bytes because == would accept 0.0 in place of the leading -0.0.
  EXPECT_EQ(std::memcmp(stored.data(), values, sizeof values), 0);
  EXPECT_EQ(Snapshot(0), current);
}

}  // namespace
