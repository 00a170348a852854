// "ZR CONVERT 3D TO 2D" in both its forms against the real DLL: a point's screen position in
// its camera's view rectangle and its depth, as the cameras' own geometry gives them and as the
// host's own projection of the same point gives them.
#include <gtest/gtest.h>

#include <cmath>

#include "host/common/float_bits.h"
#include "tests/camera/conversion_scene.h"

namespace {

// Each test places a camera, sends a world point through To2D and reads the pick result, where x
// and y are the screen position, z is 0.0 and the distance is the depth. World points are built
// from chosen device coordinates, so the expected pixel follows by scaling. HostProjection gives a
// second expectation, which must match bit for bit while the view covers the display. Further
// tests use shifted views, points behind the camera and the form that takes a vector number.
TEST_F(Conversion, FullDisplayViewGivesTheHostProjectionAndTheViewDepth) {
  // In front, off to the sides, far outside the view, and behind the camera.
  const glm::dvec3 devicePoints[] = {{0, 0, 10},      {0.5, -0.25, 3}, {-0.9, 0.8, 250},
                                     {4.0, -3.0, 20}, {0.3, 0.2, -15}, {-2.0, 1.5, -5}};
  for (int i = 0; i < 4; ++i) {
    Place(i, kCameras[i]);
    for (const glm::dvec3& d : devicePoints) {
      const glm::dvec3 world = PointAtDevice(kCameras[i], d.x, d.y, d.z);
      // Presets all four variables, so that one the command fails to write cannot pass for a
      // result.
      basic3d_.setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
      To2D(i, world);
      const host::PickResult pick = runtime_.pickResult();
      const glm::dvec3 host = HostProjection(i, world);
      // With the view equal to the display, mapping into the view multiplies by 1 and adds 0, so
      // the host's floats must come through unchanged.
      EXPECT_EQ(BitsOf(pick.x), BitsOf(float(host.x))) << "camera " << i << " point " << d.x;
      EXPECT_EQ(BitsOf(pick.y), BitsOf(float(host.y))) << "camera " << i << " point " << d.x;
      EXPECT_EQ(BitsOf(pick.z), BitsOf(0.0f));
      // The geometry: device coordinates to pixels of the whole 640 x 480 display.
      const double size = glm::length(kCameras[i].eye) + glm::length(world);
      // Device -1 to 1 spans 640 pixels, so x 0.5 gives 1.5 x 320 = 480; y is turned, so -0.25
      // gives 1.25 x 240 = 300.
      EXPECT_NEAR(pick.x, (d.x + 1.0) * 320.0, PixelTolerance(320.0, size, d.z)) << i;
      EXPECT_NEAR(pick.y, (1.0 - d.y) * 240.0, PixelTolerance(320.0, size, d.z)) << i;
      EXPECT_NEAR(pick.distance, d.z, Near(size)) << "camera " << i;
    }
  }
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

TEST_F(Conversion, PointOnTheLineOfSightOfAHalfDisplayViewIsReportedAt480) {
  camera_.setView(0, 320, 0, 320, 480);
  To2D(0, {0.0, 0.0, 10.0});
  const host::PickResult pick = runtime_.pickResult();
  // The host's projection runs over the whole display and puts the point at 320; the command's
  // mapping into the view then moves it to 480.
  ASSERT_EQ(HostProjection(0, {0.0, 0.0, 10.0}).x, 320.0);
  EXPECT_EQ(pick.x, 480.0f);  // 320 x (320 / 640) + 320
  EXPECT_EQ(pick.y, 240.0f);  // 240 x (480 / 480) + 0
  EXPECT_EQ(pick.z, 0.0f);
  EXPECT_EQ(pick.distance, 10.0f);
}

// A view rectangle with the display size it is converted under; the view may reach beyond the
// display, as the 800 x 600 one does.
struct ViewCase {
  Rect view;
  int displayWidth, displayHeight;
};

TEST_F(Conversion, TheWholeProjectionMapsOntoTheViewRectangleUnclamped) {
  const ViewCase cases[] = {
      {{320, 0, 320, 480}, 640, 480},    {{100, 50, 200, 100}, 640, 480},
      {{-40, -30, 800, 600}, 640, 480},  {{0, 0, 1024, 768}, 1024, 768},
      {{512, 384, 512, 384}, 1024, 768}, {{7, 3, 333, 211}, 800, 600},
  };
  // Device coordinates: the view's corners and centre, and points beyond its edges.
  const double devices[][2] = {{-1, 1}, {1, -1}, {1, 1}, {0, 0}, {3, -2.5}, {-4, 5}};
  CameraSetup c = kCameras[1];
  for (const ViewCase& v : cases) {
    // The display size varies while the expected pixel is computed from the view alone, so the
    // command must cancel the display size out.
    setup_.setDisplaySize(v.displayWidth, v.displayHeight);
    c.view = v.view;
    Place(0, c);
    for (const auto& d : devices) {
      const glm::dvec3 world = PointAtDevice(c, d[0], d[1], 40.0);
      To2D(0, world);
      const host::PickResult pick = runtime_.pickResult();
      // For the view 200 wide from 100, device x 3 gives 100 + 4 x 0.5 x 200 = 500, beyond the
      // right edge at 300.
      const double x = v.view.left + (d[0] + 1.0) * 0.5 * v.view.width;
      const double y = v.view.top + (1.0 - d[1]) * 0.5 * v.view.height;
      const double tolerance =
          PixelTolerance(v.view.width, glm::length(c.eye) + glm::length(world), 40.0);
      EXPECT_NEAR(pick.x, x, tolerance) << v.view.left << "," << v.view.top << " at " << d[0];
      EXPECT_NEAR(pick.y, y, tolerance) << v.view.left << "," << v.view.top << " at " << d[1];
      EXPECT_NEAR(pick.distance, 40.0, Near(40.0));
    }
  }
}

TEST_F(Conversion, APointBehindTheCameraHasTheOppositeDepthSign) {
  for (int i = 0; i < 4; ++i) {
    Place(i, kCameras[i]);
    const Axes axes = AxesOf(kCameras[i]);
    for (double depth : {0.5, 12.0, 700.0}) {
      To2D(i, kCameras[i].eye + depth * axes.forward + 0.1 * axes.right);
      const host::PickResult front = runtime_.pickResult();
      // Only the forward part is mirrored; the step of 0.1 to the right stays, so both points are
      // off the line of sight on the same side.
      To2D(i, kCameras[i].eye - depth * axes.forward + 0.1 * axes.right);
      const host::PickResult behind = runtime_.pickResult();
      EXPECT_GT(front.distance, 0.0f);
      EXPECT_LT(behind.distance, 0.0f);
      EXPECT_NEAR(behind.distance, -front.distance, Near(depth));
      EXPECT_TRUE(std::isfinite(behind.x) && std::isfinite(behind.y));
    }
  }
}

TEST_F(Conversion, BothFormsAgreeBitForBitAndTheVectorIsOnlyRead) {
  constexpr int kPoint = 700;
  ASSERT_EQ(vectors_.makeVector3(kPoint), 1);
  CameraSetup c = kCameras[2];
  c.view = {37, -11, 301, 177};
  Place(4, c);
  const glm::dvec3 points[] = {{1, 2, 3}, {-50.25, 7.5, 0.125}, {10, 0, 0}, {1e4, -3e3, 2e4}};
  for (const glm::dvec3& p : points) {
    To2D(4, p);
    const host::PickResult byFloats = runtime_.pickResult();
    vectors_.setVector3(kPoint, float(p.x), float(p.y), float(p.z));
    // Overwrites the first form's result, which would otherwise still be there and match without a
    // store by the second form.
    basic3d_.setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
    runtime_.Call<void>("ZR_Camera_Convert3DTo2DVector", 4, kPoint);
    const host::PickResult byVector = runtime_.pickResult();
    EXPECT_EQ(BitsOf(byVector.x), BitsOf(byFloats.x)) << p.x;
    EXPECT_EQ(BitsOf(byVector.y), BitsOf(byFloats.y)) << p.x;
    EXPECT_EQ(BitsOf(byVector.z), BitsOf(byFloats.z)) << p.x;
    EXPECT_EQ(BitsOf(byVector.distance), BitsOf(byFloats.distance)) << p.x;
    float source[3];
    ASSERT_TRUE(vectors_.getVector(kPoint, source));
    // A command that used the caller's vector as scratch for the transformed point would change
    // these values.
    EXPECT_EQ(source[0], float(p.x));
    EXPECT_EQ(source[1], float(p.y));
    EXPECT_EQ(source[2], float(p.z));
  }
}

}  // namespace
