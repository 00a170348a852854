// "ZR GET PICK POLY" against the real DLL: before any intersection it returns 0 and writes
// 0.0 into the four host pick variables, which shows binding located all four.
#include <gtest/gtest.h>

#include "host/runtime/scene_api.h"
#include "tests/support/pick_checks.h"

namespace {

TEST(GetPickPoly, BeforeAnyIntersectionGivesZeroAndClearsTheHostVariables) {
  host::Runtime runtime;
  ASSERT_EQ(runtime.error(), "");
  host::Basic3DSceneOf(runtime).setPickResult(1.5f, -2.5f, 3.5f, 4.5f);
  EXPECT_EQ(runtime.Call<int>("ZR_GetPickPoly"), 0);
  const host::PickResult pick = runtime.pickResult();
  EXPECT_TRUE(PickResultIs(pick, 0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_TRUE(runtime.TakeMessageBoxes().empty());
}

TEST(GetPickPoly, WithoutBasic3DStoresNothingAndDoesNotFault) {
  host::Runtime runtime(
      host::ModuleOptions(host::kAllModules, host::kAllModules & ~host::kBasic3D));
  ASSERT_EQ(runtime.error(), "");
  host::Basic3DSceneOf(runtime).setPickResult(1.5f, -2.5f, 3.5f, 4.5f);
  EXPECT_EQ(runtime.Call<int>("ZR_GetPickPoly"), 0);
  const host::PickResult pick = runtime.pickResult();
  EXPECT_EQ(pick.x, 1.5f);
  EXPECT_EQ(pick.distance, 4.5f);
  EXPECT_TRUE(runtime.TakeMessageBoxes().empty());
}

}  // namespace
