// The host calls of "ZR INTERSECT MATRIX" and "ZR PICK MATRIX", watched from the plug-in's
// own objects: each host entry point is recorded on its way to the stand-in module. Also the
// intersection with a host that hands out no vertex data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/commands.h"
#include "plugin/reserved_ids.h"
#include "tests/support/bound_scene_test.h"
#include "tests/support/host_call_recorder.h"

namespace {

using support::CallText;
using support::Logged;
using support::Record;
using support::recordedCalls;
using support::WithFloatResult;

// Put in place of the host's getVertexData to give the plug-in a null pointer for whatever matrix
// it asks about.
void* __cdecl NoVertexData(int) { return nullptr; }

// Wraps entries of hostBinding so that a call the plug-in makes through them adds a line of text
// to recordedCalls. The tests compare that log with an expected list, so order, arguments and
// extra calls all count.
class MatrixHostCalls : public BoundSceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BoundSceneTest::SetUp());
    auto& m = hostBinding.matrix;
    Record<1>(m.getPositionXEx, "GetPositionXEx");
    Record<2>(m.getPositionYEx, "GetPositionYEx");
    Record<3>(m.getPositionZEx, "GetPositionZEx");
    Record<4>(m.lockVertexData, "LockVertexData");
    Record<5>(m.getVertexData, "GetVertexData");
    Record<6>(m.getNumVertices, "GetNumVertices");
    Record<7>(m.unlockVertexData, "UnlockVertexData");
    auto& v = hostBinding.vectors;
    Record<8>(v.setVector3, "SetVector3");
    // The three getters also log the float they return, because the pick test reads the far point
    // back out of the log.
    Record<9>(v.getXVector3, "GetXVector3", Logged::CallAndFloatResult);
    Record<10>(v.getYVector3, "GetYVector3", Logged::CallAndFloatResult);
    Record<11>(v.getZVector3, "GetZVector3", Logged::CallAndFloatResult);
    Record<12>(v.transformVectorCoordinates3, "TransformVectorCoordinates3");
    Record<13>(v.normalizeVector3, "NormalizeVector3");
    Record<14>(v.multiplyVector3, "MultiplyVector3");
    Record<15>(v.inverseMatrix, "InverseMatrix");
    Record<16>(v.getMatrix, "GetMatrix");
    Record<17>(v.getProjectionMatrix, "GetProjectionMatrix");
    // The tests index the log from its first entry, so it must start empty.
    recordedCalls.clear();

    // A flat grid 100 by 100 at height -10, around the origin.
    ASSERT_EQ(matrix_.make(1, 100.0f, 100.0f, 4, 4), 1);
    // Centres the grid: x and z run from -50 to 50, so a vertical ray at x = z = 0 meets it.
    matrix_.position(1, -50.0f, -10.0f, -50.0f);
  }

  // The log one intersection leaves: seven calls, each with the matrix number as its argument, the
  // vertex data read between lock and unlock.
  static std::vector<std::string> MatrixCalls(int matrix) {
    const char* names[] = {"GetPositionXEx", "GetPositionYEx", "GetPositionZEx",  "LockVertexData",
                           "GetVertexData",  "GetNumVertices", "UnlockVertexData"};
    std::vector<std::string> expected;
    for (const char* name : names) expected.push_back(CallText(name, matrix));
    return expected;
  }
};

TEST_F(MatrixHostCalls, TheIntersectionAsksTheMatrixModuleInOrderAndNothingElse) {
  // The ray falls from y = 5 to y = -15 and meets the grid at -10, so the distance is 5 + 10 = 15.
  EXPECT_EQ(ZR_Matrix_IntersectMatrix(1, 0.0f, 5.0f, 0.0f, 0.0f, -15.0f, 0.0f), 15.0);
  EXPECT_EQ(recordedCalls, MatrixCalls(1));
  recordedCalls.clear();
  // Matrix 3 was never made, yet the same seven calls are expected.
  EXPECT_EQ(ZR_Matrix_IntersectMatrix(3, 0.0f, 5.0f, 0.0f, 0.0f, -15.0f, 0.0f), 0.0);
  EXPECT_EQ(recordedCalls, MatrixCalls(3));
}

TEST_F(MatrixHostCalls, NoVertexDataMeansNoTrianglesAndTheLockIsStillReleased) {
  hostBinding.matrix.getVertexData = NoVertexData;
  // The assignment above dropped the recorder set in SetUp; without wrapping the entry again,
  // GetVertexData would be absent from the log.
  Record<18>(hostBinding.matrix.getVertexData, "GetVertexData");
  EXPECT_EQ(ZR_Matrix_IntersectMatrix(1, 0.0f, 5.0f, 0.0f, 0.0f, -15.0f, 0.0f), 0.0);
  EXPECT_EQ(ZR_GetPickPoly(), 0);
  EXPECT_EQ(recordedCalls, MatrixCalls(1));
  EXPECT_EQ(matrix_.lockCount(1), 1);
  EXPECT_EQ(matrix_.unlockCount(1), 1);
  EXPECT_EQ(matrix_.isLocked(1), 0);
}

// Camera 0 at (0, 30, 0) looking down on the grid; screen point (100, 50) of its 640 by 480
// view, range of matrices 1 and 2 (2 does not exist).
TEST_F(MatrixHostCalls, ThePickBuildsItsRayWithTheHostsVectorOperationsInOrder) {
  camera_.position(0, 0.0f, 30.0f, 0.0f);
  camera_.pointAt(0, 0.0f, 0.0f, 5.0f);
  camera_.setRange(0, 1.0f, 500.0f);
  recordedCalls.clear();

  EXPECT_EQ(ZR_Matrix_PickMatrix(0, 100, 50, 1, 2), 1);
  // 12 calls build the ray, 7 go to each of two matrices and 6 make the pick vector. The slices
  // below rely on at least that many.
  ASSERT_GE(recordedCalls.size(), 12u + 14u + 6u);

  // For pixel (100, 50), nx = 200 / 640 - 1 = -0.6875 and ny = 1 - 100 / 480, about 0.792; y is
  // flipped because screen rows count downwards.
  const float nx = 2.0f * 100.0f / 640.0f - 1.0f;
  const float ny = 1.0f - 2.0f * 50.0f / 480.0f;
  const int w = kWorkVector;
  const int view = kViewWorkMatrix;
  const int projection = kProjectionWorkMatrix;
  const std::vector<std::string> ray(recordedCalls.begin(), recordedCalls.begin() + 12);
  // Both matrices are fetched with GetProjectionMatrix; a GetMatrix call would be logged and fail
  // the comparison. Entries 9 to 11 are copied from the log itself, as their results are not known
  // beforehand, and are checked in the loop below.
  const std::vector<std::string> expectedRay = {
      CallText("SetVector3", w, nx, ny, 0.0f),
      CallText("GetProjectionMatrix", view),
      CallText("GetProjectionMatrix", projection),
      CallText("InverseMatrix", view, view),
      CallText("InverseMatrix", projection, projection),
      CallText("TransformVectorCoordinates3", w, w, projection),
      CallText("NormalizeVector3", w, w),
      CallText("MultiplyVector3", w, 500.0f),
      CallText("TransformVectorCoordinates3", w, w, view),
      ray[9],
      ray[10],
      ray[11],
  };
  EXPECT_EQ(ray, expectedRay);
  // The far point the three getters returned.
  float farPoint[3];
  const char* getters[] = {"GetXVector3", "GetYVector3", "GetZVector3"};
  for (int k = 0; k < 3; ++k) {
    const std::string prefix = CallText(getters[k], w) + " = ";
    ASSERT_EQ(ray[size_t(9 + k)].compare(0, prefix.size(), prefix), 0) << ray[size_t(9 + k)];
    // What follows the prefix is the returned float as text.
    farPoint[k] = std::stof(ray[size_t(9 + k)].substr(prefix.size()));
  }

  std::vector<std::string> expectedRest = MatrixCalls(1);
  for (const std::string& call : MatrixCalls(2)) expectedRest.push_back(call);
  // The pick vector: the ray's direction, unit length, times the winning distance.
  const float distance = runtime_.pickResult().distance;
  const float eyeY = 30.0f;
  expectedRest.push_back(
      CallText("SetVector3", w, farPoint[0] - 0.0f, farPoint[1] - eyeY, farPoint[2] - 0.0f));
  expectedRest.push_back(CallText("NormalizeVector3", w, w));
  expectedRest.push_back(CallText("MultiplyVector3", w, distance));
  const host::PickResult pick = runtime_.pickResult();
  // Ties the pick variables to the getters: each must hold the very float its getter returned.
  expectedRest.push_back(WithFloatResult(CallText("GetXVector3", w), pick.x));
  expectedRest.push_back(WithFloatResult(CallText("GetYVector3", w), pick.y));
  expectedRest.push_back(WithFloatResult(CallText("GetZVector3", w), pick.z));
  EXPECT_EQ(std::vector<std::string>(recordedCalls.begin() + 12, recordedCalls.end()),
            expectedRest);
  // Rules out a match in which the distance is merely zero on both sides.
  EXPECT_GT(distance, 0.0f);
}

TEST_F(MatrixHostCalls, APickWithoutAHitStopsAfterTheIntersections) {
  EXPECT_EQ(ZR_Matrix_PickMatrix(0, 320, 240, 2, 3), 0);
  // Neither matrix 2 nor 3 exists, so the log ends at 26 calls, without the six that make a pick
  // vector.
  ASSERT_EQ(recordedCalls.size(), 12u + 14u);
  std::vector<std::string> expectedRest = MatrixCalls(2);
  for (const std::string& call : MatrixCalls(3)) expectedRest.push_back(call);
  EXPECT_EQ(std::vector<std::string>(recordedCalls.begin() + 12, recordedCalls.end()),
            expectedRest);
}

}  // namespace
