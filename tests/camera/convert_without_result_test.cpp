// Both conversions where they have nothing to give: an unknown camera, a view or display of
// zero size, missing host modules (each reported in the command's order) and a host without
// pick variables. Each call leaves zeros or what was there before, and does not fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/common/float_bits.h"
#include "tests/camera/conversion_scene.h"
#include "tests/support/missing_module_text.h"
#include "tests/support/pick_checks.h"

namespace {

// Primes the pick variables with 1, 2, 3, 4, runs a conversion and reads them back, so that
// cleared, written and untouched values can be told apart. The first two tests use the fixture's
// single runtime, where the 3D to 2D commands must clear all four values and 2D to 3D must leave
// the distance alone. The last two build their own host::Runtime, because the set of modules is
// chosen at construction. Message boxes gather in the runtime until taken, so one check at the end
// of a test covers all the calls before it.
TEST_F(Conversion, UnknownCameraGivesZeroWithoutAReport) {
  constexpr int kPoint = 701;
  ASSERT_EQ(vectors_.makeVector3(kPoint), 1);
  for (int camera : {42, -1}) {
    // Primed again before each conversion: zeros left by the previous one would let the next check
    // pass without a write.
    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    To2D(camera, {1.0, 2.0, 3.0});
    const host::PickResult byFloats = runtime_.pickResult();
    // The OR is 0 only if all four floats have no bit set, so even -0.0, whose sign bit is set,
    // would fail.
    EXPECT_EQ(
        BitsOf(byFloats.x) | BitsOf(byFloats.y) | BitsOf(byFloats.z) | BitsOf(byFloats.distance),
        0u);
    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    runtime_.Call<void>("ZR_Camera_Convert3DTo2DVector", camera, kPoint);
    const host::PickResult byVector = runtime_.pickResult();
    EXPECT_EQ(
        BitsOf(byVector.x) | BitsOf(byVector.y) | BitsOf(byVector.z) | BitsOf(byVector.distance),
        0u);
    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    To3D(camera, 10, 10, 5.0f);
    const host::PickResult world = runtime_.pickResult();
    EXPECT_EQ(BitsOf(world.x) | BitsOf(world.y) | BitsOf(world.z), 0u);
    // 2D to 3D has no distance to give, so the primed 4 must survive even when the position is
    // cleared.
    EXPECT_EQ(world.distance, 4.0f);
  }
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

// One row of view and display sizes, with the outcome expected of 2D to 3D; 3D to 2D must give
// zeros for all rows.
struct ZeroSizeCase {
  Rect view;
  int displayWidth, displayHeight;
  bool affects2DTo3D;  // the display size is not read by "ZR CONVERT 2D TO 3D"
};

TEST_F(Conversion, ZeroSizedViewOrDisplayGivesZeroWithoutFault) {
  constexpr int kPoint = 702;
  ASSERT_EQ(vectors_.makeVector3(kPoint), 1);
  // The same point as the literal passed to To2D below, so both 3D to 2D commands face the same
  // input.
  vectors_.setVector3(kPoint, 1.0f, 2.0f, 30.0f);
  // Away from the origin, so that a result of 0.0 is not the camera's position.
  const glm::dvec3 eye = {3.0, 4.0, 5.0};
  camera_.position(0, 3.0f, 4.0f, 5.0f);
  // The first three rows have a view without width, height or both; the last three keep a 640 x
  // 480 view and take the same away from the display.
  const ZeroSizeCase cases[] = {
      {{0, 0, 0, 480}, 640, 480, true},  {{0, 0, 640, 0}, 640, 480, true},
      {{10, 10, 0, 0}, 640, 480, true},  {{0, 0, 640, 480}, 0, 480, false},
      {{0, 0, 640, 480}, 640, 0, false}, {{0, 0, 640, 480}, 0, 0, false},
  };
  for (const ZeroSizeCase& z : cases) {
    setup_.setDisplaySize(z.displayWidth, z.displayHeight);
    camera_.setView(0, z.view.left, z.view.top, z.view.width, z.view.height);

    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    To2D(0, {1.0, 2.0, 30.0});
    host::PickResult pick = runtime_.pickResult();
    EXPECT_EQ(BitsOf(pick.x) | BitsOf(pick.y) | BitsOf(pick.z) | BitsOf(pick.distance), 0u)
        << z.view.width << "x" << z.view.height << " on " << z.displayWidth;

    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    runtime_.Call<void>("ZR_Camera_Convert3DTo2DVector", 0, kPoint);
    pick = runtime_.pickResult();
    EXPECT_EQ(BitsOf(pick.x) | BitsOf(pick.y) | BitsOf(pick.z) | BitsOf(pick.distance), 0u);

    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    To3D(0, 5, 5, 10.0f);
    pick = runtime_.pickResult();
    EXPECT_EQ(pick.distance, 4.0f);
    if (z.affects2DTo3D) {
      EXPECT_EQ(BitsOf(pick.x) | BitsOf(pick.y) | BitsOf(pick.z), 0u);
    } else {
      // The direction does not matter here, only that the point lies the requested 10 from the
      // camera. A cleared result would be sqrt(9 + 16 + 25), about 7.07, from the eye and fail.
      EXPECT_NEAR(glm::length(PickVector() - eye), 10.0, Near(10.0));
    }
  }
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

// A host with some modules missing and the boxes each direction must raise. An empty twoDToThreeD
// means that conversion is expected to succeed.
struct MissingCase {
  // A module counts as missing when its bit is cleared in either mask; the rows clear Camera and
  // Setup here, and Vectors in coreData.
  unsigned loaded;
  unsigned coreData;
  std::vector<std::string> threeDToTwoD;  // the boxes, in order
  std::vector<std::string> twoDToThreeD;
};

const std::string kCameraText = MissingModuleText(host::kCamera);
const std::string kVectorsText = MissingModuleText(host::kVectors);
const std::string kSetupText = MissingModuleText(host::kSetup);

// Checks caption and style without stopping, so the full list of texts is still returned and the
// caller can compare number and order at once.
std::vector<std::string> Texts(const std::vector<host::MessageBoxCall>& boxes) {
  std::vector<std::string> texts;
  for (const host::MessageBoxCall& box : boxes) {
    EXPECT_EQ(box.caption, "MIRELO");
    EXPECT_EQ(box.style, 0x10u);
    texts.push_back(box.text);
  }
  return texts;
}

TEST(ConversionWithoutModules, ReportsEachMissingModuleInOrderAndWritesNothing) {
  using host::kAllModules;
  // Rows with several modules missing fix the reporting order: Camera, Vectors, Setup. 2D to 3D
  // never lists Setup, as it does not need it.
  const MissingCase cases[] = {
      {kAllModules & ~host::kCamera, kAllModules, {kCameraText}, {kCameraText}},
      {kAllModules, kAllModules & ~host::kVectors, {kVectorsText}, {kVectorsText}},
      {kAllModules & ~host::kSetup, kAllModules, {kSetupText}, {}},
      {kAllModules & ~(host::kCamera | host::kSetup),
       kAllModules & ~host::kVectors,
       {kCameraText, kVectorsText, kSetupText},
       {kCameraText, kVectorsText}},
      {kAllModules & ~host::kSetup,
       kAllModules & ~host::kVectors,
       {kVectorsText, kSetupText},
       {kVectorsText}},
  };
  for (const MissingCase& m : cases) {
    host::Runtime runtime(host::ModuleOptions(m.loaded, m.coreData));
    ASSERT_EQ(runtime.error(), "");
    const host::Basic3DScene basic3d = host::Basic3DSceneOf(runtime);
    const host::VectorsScene vectors = host::VectorsSceneOf(runtime);
    // Later counts are compared with this one, so calls made while the host was being set up do
    // not matter.
    const int callsBefore = vectors.callCount();

    basic3d.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    runtime.Call<void>("ZR_Camera_Convert3DTo2D", 0, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(Texts(runtime.TakeMessageBoxes()), m.threeDToTwoD);
    // Must raise the same boxes again: a report is not limited to the first call. The boxes of the
    // first call have already been taken, so they are not counted twice.
    runtime.Call<void>("ZR_Camera_Convert3DTo2DVector", 0, 240000003);
    EXPECT_EQ(Texts(runtime.TakeMessageBoxes()), m.threeDToTwoD);
    const host::PickResult after3DTo2D = runtime.pickResult();
    EXPECT_EQ(after3DTo2D.x, 1.0f);
    EXPECT_EQ(after3DTo2D.distance, 4.0f);
    // Holds even when Setup alone is missing, so the modules have to be checked before any work is
    // done in Vectors.
    EXPECT_EQ(vectors.callCount(), callsBefore);

    runtime.Call<void>("ZR_Camera_Convert2DTo3D", 0, 320, 240, 10.0f);
    EXPECT_EQ(Texts(runtime.TakeMessageBoxes()), m.twoDToThreeD);
    const host::PickResult after2DTo3D = runtime.pickResult();
    // The call count is checked only in the other branch, since a conversion that succeeds does
    // use Vectors.
    if (m.twoDToThreeD.empty()) {
      // Without Setup the pixel still converts: the centre pixel 10 along the line of sight.
      EXPECT_NEAR(after2DTo3D.z, 10.0f, 1e-4f);
    } else {
      EXPECT_EQ(after2DTo3D.x, 1.0f);
      EXPECT_EQ(after2DTo3D.z, 3.0f);
      EXPECT_EQ(vectors.callCount(), callsBefore);
    }
  }
}

TEST(ConversionWithoutPickVariables, StoresNothingAndDoesNotFault) {
  // Basic3D stays loaded and only its core data is left out, which is what takes the pick
  // variables away from the commands.
  host::Runtime runtime(
      host::ModuleOptions(host::kAllModules, host::kAllModules & ~host::kBasic3D));
  ASSERT_EQ(runtime.error(), "");
  host::Basic3DSceneOf(runtime).setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
  runtime.Call<void>("ZR_Camera_Convert3DTo2D", 0, 1.0f, 2.0f, 3.0f);
  runtime.Call<void>("ZR_Camera_Convert3DTo2DVector", 0, 240000003);
  runtime.Call<void>("ZR_Camera_Convert2DTo3D", 0, 320, 240, 10.0f);
  // The next two calls take the paths that would otherwise clear the pick variables, a zero
  // display and an unknown camera; those must not store either.
  host::SetupSceneOf(runtime).setDisplaySize(0, 0);
  runtime.Call<void>("ZR_Camera_Convert3DTo2D", 0, 1.0f, 2.0f, 3.0f);
  runtime.Call<void>("ZR_Camera_Convert2DTo3D", 9, 320, 240, 10.0f);
  const host::PickResult pick = runtime.pickResult();
  EXPECT_TRUE(PickResultIs(pick, 1.0f, 2.0f, 3.0f, 4.0f));
  // Unlike the modules in the previous test, missing pick variables are not reported.
  EXPECT_TRUE(runtime.TakeMessageBoxes().empty());
}

}  // namespace
