// The terrain commands against a Matrix module whose lock or unlock entry the plug-in cannot
// find (the module is there, so its check passes): the two are one pair, and without either
// the grid is skipped, as for a matrix without vertex data, and nothing is ever locked.
#include <gtest/gtest.h>

#include <string>

#include "tests/picking/pick_poly_reader.h"
#include "tests/support/pick_checks.h"
#include "tests/support/scene_test.h"

namespace {

struct Hiding {
  const char* what;
  const char* name;  // the hidden export, or null for none
  bool gridRead;
};

std::string WhatIsHidden(const ::testing::TestParamInfo<Hiding>& info) { return info.param.what; }

host::RuntimeOptions HidingExport(const Hiding& hiding) {
  host::RuntimeOptions options;
  if (hiding.name != nullptr) options.hiddenExports = {{host::kMatrix, hiding.name}};
  return options;
}

class VertexLockPair : public SceneTest, public ::testing::WithParamInterface<Hiding> {
 protected:
  VertexLockPair() : SceneTest(HidingExport(GetParam())) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp());
    // A flat grid 100 by 100 at height -10 around the origin, and camera 0 above it looking
    // down.
    ASSERT_EQ(matrix_.make(1, 100.0f, 100.0f, 4, 4), 1);
    matrix_.position(1, -50.0f, -10.0f, -50.0f);
    camera_.position(0, 0.0f, 30.0f, 0.0f);
    camera_.pointAt(0, 0.0f, 0.0f, 5.0f);
    camera_.setRange(0, 1.0f, 500.0f);
    basic3d_.setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
  }

  // After a command: no lock left, and as many locks as unlocks, once per intersection when
  // the grid is read and never otherwise.
  void ExpectLocked(int times) const {
    EXPECT_EQ(matrix_.lockCount(1), times);
    EXPECT_EQ(matrix_.unlockCount(1), times);
    EXPECT_EQ(matrix_.isLocked(1), 0);
  }
};

TEST_P(VertexLockPair, TheIntersectionReadsTheGridOnlyUnderTheLock) {
  const int matrixCalls = matrix_.callCount();
  const double distance =
      runtime_.Call<double>("ZR_Matrix_IntersectMatrix", 1, 0.0f, 5.0f, 0.0f, 0.0f, -15.0f, 0.0f);
  EXPECT_EQ(distance, GetParam().gridRead ? 15.0 : 0.0);
  EXPECT_TRUE(PickResultIs(runtime_.pickResult(), 0.0f, 0.0f, 0.0f, 0.0f));
  ExpectLocked(GetParam().gridRead ? 1 : 0);
  // Without the pair the Matrix module is not asked anything.
  if (!GetParam().gridRead) {
    EXPECT_EQ(matrix_.callCount(), matrixCalls);
  }
  EXPECT_EQ(ReadPickPoly(runtime_).number != 0, GetParam().gridRead);
}

TEST_P(VertexLockPair, ThePickFindsNoGridWithoutThePair) {
  const int matrix = runtime_.Call<int>("ZR_Matrix_PickMatrix", 0, 320, 240, 1, 3);
  EXPECT_EQ(matrix, GetParam().gridRead ? 1 : 0);
  if (!GetParam().gridRead) {
    EXPECT_TRUE(PickResultIs(runtime_.pickResult(), 0.0f, 0.0f, 0.0f, 0.0f));
  }
  ExpectLocked(GetParam().gridRead ? 1 : 0);
  EXPECT_EQ(ReadPickPoly(runtime_).number != 0, GetParam().gridRead);
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Hidden, VertexLockPair,
                         ::testing::Values(Hiding{"NothingHidden", nullptr, true},
                                           Hiding{"NoLock", "?LockVertexData@@YA_NH@Z", false},
                                           Hiding{"NoUnlock", "?UnlockVertexData@@YA_NH@Z", false}),
                         WhatIsHidden);

}  // namespace
