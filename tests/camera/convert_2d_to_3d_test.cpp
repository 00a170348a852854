// "ZR CONVERT 2D TO 3D" against the real DLL: the world point at a distance along the line
// through a pixel of the camera's view, as the cameras' own geometry gives it, and back to the
// pixel through "ZR CONVERT 3D TO 2D".
#include <gtest/gtest.h>

#include <cmath>

#include "host/common/float_bits.h"
#include "tests/camera/conversion_scene.h"

namespace {

// Each test sets up cameras, calls To3D and reads the world point from the host's pick vector,
// since the command returns nothing. Expected points come from turning the pixel into device
// coordinates and then into a direction from the eye. The round trip feeds the point to To2D,
// which overwrites the same pick variables, so the point is copied out first. Tolerances grow with
// the size of the coordinates.
TEST_F(Conversion, PixelAndDistanceGiveThePointOnTheLineThroughThePixel) {
  struct PixelCase {
    int camera;
    Rect view;
    int x, y;
  };
  // Centre pixels, the left and top edges, one past the right and bottom edges, and outside.
  const PixelCase cases[] = {
      {0, {0, 0, 640, 480}, 320, 240},     {1, {0, 0, 640, 480}, 320, 240},
      {2, {100, 40, 300, 200}, 250, 140},  {3, {-60, -20, 500, 400}, 190, 180},
      {1, {0, 0, 640, 480}, 0, 0},         {2, {100, 40, 300, 200}, 400, 240},
      {3, {-60, -20, 500, 400}, -60, 380}, {0, {0, 0, 640, 480}, 700, -100},
      {2, {100, 40, 300, 200}, 120, 230},
  };
  // Place asserts that making cameras 1 to 3 succeeds, so it runs once for each, and the loop
  // below changes only the view rectangle.
  for (int i = 0; i < 4; ++i) Place(i, kCameras[i]);
  for (const PixelCase& p : cases) {
    CameraSetup c = kCameras[p.camera];
    c.view = p.view;
    camera_.setView(p.camera, p.view.left, p.view.top, p.view.width, p.view.height);
    // The view's left edge becomes -1 and its right edge 1: pixel 250 in a view from 100 with
    // width 300 gives 2 x 150 / 300 - 1 = 0.
    const double nx = 2.0 * (p.x - p.view.left) / p.view.width - 1.0;
    // Pixel y grows downward and device y upward, hence the turned sign: pixel 240 in a view from
    // 40 with height 200 gives 1 - 2 x 200 / 200 = -1.
    const double ny = 1.0 - 2.0 * (p.y - p.view.top) / p.view.height;
    // Normalized because the distance is measured along the line through the pixel, not as depth
    // along the line of sight.
    const glm::dvec3 direction = glm::normalize(PointAtDevice(c, nx, ny, 1.0) - c.eye);
    for (float distance : {10.0f, 0.0f, -7.5f, 1000.0f}) {
      To3D(p.camera, p.x, p.y, distance);
      const glm::dvec3 got = PickVector();
      const glm::dvec3 expected = c.eye + double(distance) * direction;
      const double tolerance = Near(glm::length(c.eye) + std::fabs(distance));
      EXPECT_NEAR(got.x, expected.x, tolerance) << p.camera << " " << p.x << "," << p.y;
      EXPECT_NEAR(got.y, expected.y, tolerance) << p.camera << " " << p.x << "," << p.y;
      EXPECT_NEAR(got.z, expected.z, tolerance) << p.camera << " " << p.x << "," << p.y;
    }
  }
}

TEST_F(Conversion, CentrePixelLiesAlongTheLineOfSight) {
  for (int i = 0; i < 4; ++i) {
    Place(i, kCameras[i]);
    const Axes axes = AxesOf(kCameras[i]);
    for (float distance : {25.0f, 0.0f, -3.0f}) {
      // These cameras all have the 640 x 480 view, so pixel (320, 240) is device (0, 0) and the
      // offset may have only a forward part.
      To3D(i, 320, 240, distance);
      const glm::dvec3 offset = PickVector() - kCameras[i].eye;
      const double tolerance = Near(glm::length(kCameras[i].eye) + std::fabs(distance));
      EXPECT_NEAR(glm::dot(offset, axes.forward), distance, tolerance) << i;
      EXPECT_NEAR(glm::dot(offset, axes.right), 0.0, tolerance) << i;
      EXPECT_NEAR(glm::dot(offset, axes.up), 0.0, tolerance) << i;
    }
  }
}

TEST_F(Conversion, TwoDToThreeDLeavesThePickDistanceAsItWas) {
  basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 77.25f);
  To3D(0, 100, 200, 15.0f);
  EXPECT_EQ(BitsOf(runtime_.pickResult().distance), BitsOf(77.25f));
  // A changed x shows that the command did store its point, so the untouched distance is not just
  // the sign of a call without effect.
  EXPECT_NE(runtime_.pickResult().x, 1.0f);
}

TEST_F(Conversion, TwoDToThreeDAndBackGivesThePixel) {
  struct RoundTrip {
    glm::dvec3 eye;
    glm::dvec3 degrees;  // rotation about x, then y, then z
    float fovDegrees;
    float aspect;
    Rect view;
  };
  const RoundTrip cameras[] = {
      {{0, 0, 0}, {0, 0, 0}, 60.0f, 4.0f / 3.0f, {0, 0, 640, 480}},
      {{10, 5, -20}, {15, 30, 0}, 70.0f, 1.0f, {320, 0, 320, 480}},
      {{-100, 40, 250}, {-30, 200, 45}, 50.0f, 1.6f, {17, 33, 401, 259}},
      {{3, -7, 11}, {80, -45, -170}, 100.0f, 0.6f, {-50, 120, 300, 500}},
  };
  const int pixels[][2] = {{320, 240}, {0, 0}, {639, 479}, {123, 456}, {-40, 700}, {900, 10}};
  for (int i = 0; i < 4; ++i) {
    const RoundTrip& c = cameras[i];
    if (i != 0) {
      ASSERT_EQ(camera_.make(i), 1);
    }
    camera_.position(i, float(c.eye.x), float(c.eye.y), float(c.eye.z));
    // Angles instead of a look-at point, so that two of the cameras are also rolled about z, by 45
    // and -170 degrees.
    camera_.rotate(i, float(c.degrees.x), float(c.degrees.y), float(c.degrees.z));
    camera_.setFov(i, c.fovDegrees);
    camera_.setAspect(i, c.aspect);
    camera_.setView(i, c.view.left, c.view.top, c.view.width, c.view.height);
    const double t = std::tan(c.fovDegrees * 3.14159265358979323846 / 360.0);
    for (const auto& pixel : pixels) {
      const double nx = 2.0 * (pixel[0] - c.view.left) / c.view.width - 1.0;
      const double ny = 1.0 - 2.0 * (pixel[1] - c.view.top) / c.view.height;
      // The depth of a point at unit distance through that pixel.
      const double depthPerDistance = 1.0 / glm::length(glm::dvec3(nx * t * c.aspect, ny * t, 1.0));
      for (float distance : {5.0f, 60.0f, 800.0f}) {
        To3D(i, pixel[0], pixel[1], distance);
        const glm::dvec3 world = PickVector();
        const double size = distance + 2.0 * glm::length(c.eye);
        EXPECT_NEAR(glm::length(world - c.eye), distance, Near(size));
        To2D(i, world);
        const host::PickResult back = runtime_.pickResult();
        // Camera 0 at pixel (0, 0) has a ratio of about 0.72, so distance 60 gives a depth of
        // about 43.2; only on the line of sight are the two equal.
        const double depth = distance * depthPerDistance;
        const double tolerance = PixelTolerance(c.view.width, size, depth);
        EXPECT_NEAR(back.x, pixel[0], tolerance) << "camera " << i << " at " << pixel[0];
        EXPECT_NEAR(back.y, pixel[1], tolerance) << "camera " << i << " at " << pixel[1];
        EXPECT_NEAR(back.distance, depth, Near(size)) << "camera " << i;
        EXPECT_LE(back.distance, distance);
      }
    }
  }
}

}  // namespace
