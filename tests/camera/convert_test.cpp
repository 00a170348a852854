// "ZR CONVERT 3D TO 2D" (both forms) and "ZR CONVERT 2D TO 3D" against the real DLL. Expected
// positions come from the cameras' own geometry (eye, look-at point, field of view, aspect)
// worked out here in double precision, or from the host's own projection of the same point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/float_bits.h"
#include "tests/support/missing_module_text.h"
#include "tests/support/scene_test.h"

namespace {

// Tests both conversions against a small camera model in double precision. A CameraSetup feeds two
// paths: Place hands it to the host's camera, while AxesOf and PointAtDevice work out where points
// must lie. Results arrive in the host's four pick variables, so a test presets them where a
// missing store matters, calls the command and copies the result before the next call overwrites
// it. The later tests cover unknown cameras, zero sizes, absent modules and absent pick variables,
// the last two with runtimes of their own.
struct Vec {
  double x, y, z;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }
// Needs a vector of non-zero length, since it divides by that length.
Vec Normalized(Vec a) { return (1.0 / Length(a)) * a; }
// The operand order sets the sign: Cross({0, 1, 0}, {0, 0, 1}) gives {1, 0, 0}, the right axis of
// a camera looking along z.
Vec Cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Rect {
  int left, top, width, height;
};

// A camera placed at `eye` looking at `target`, with a vertical field of view in degrees.
struct CameraSetup {
  // Eye and target must differ, and the line between them must not be vertical, or AxesOf has no
  // right axis to normalize.
  Vec eye;
  Vec target;
  float fovDegrees;
  // Set apart from the view's shape: the cameras below use 2.0 and 0.75 with a 640 x 480 view.
  float aspect;
  Rect view;
};

// The camera's axes in the world: left-handed, x to the right, y up, z along the line of sight.
struct Axes {
  Vec right, up, forward;
};

Axes AxesOf(const CameraSetup& c) {
  const Vec forward = Normalized(c.target - c.eye);
  // Crossing with the world's up direction gives a level right axis, so the model describes
  // cameras without roll.
  const Vec right = Normalized(Cross({0.0, 1.0, 0.0}, forward));
  // Both factors are perpendicular unit vectors, so the up axis already has length 1.
  return {right, Cross(forward, right), forward};
}

double HalfHeightAtUnitDepth(const CameraSetup& c) {
  // Dividing by 360 instead of 180 halves the angle while turning it into radians: 90 degrees
  // gives tan(45 degrees) = 1.
  return std::tan(c.fovDegrees * 3.14159265358979323846 / 360.0);
}

// The world point at `depth` along the line of sight whose device coordinates are (nx, ny).
Vec PointAtDevice(const CameraSetup& c, double nx, double ny, double depth) {
  const Axes axes = AxesOf(c);
  const double t = HalfHeightAtUnitDepth(c);
  // A negative depth reverses all three parts of the offset, which puts the point behind the
  // camera with the same device coordinates.
  return c.eye + depth * (axes.forward + (nx * t * c.aspect) * axes.right + (ny * t) * axes.up);
}

// A tolerance of a few float steps at the size of `expected`.
double Near(double expected) { return 1e-3 + 4e-6 * std::fabs(expected); }

// The host works in floats: a point's view-space offsets carry errors of some float steps of
// the world coordinates (`worldSize`), which the perspective divide by `depth` and the scale to
// `pixelsPerUnit` carry into screen pixels.
double PixelTolerance(double pixelsPerUnit, double worldSize, double depth) {
  // With 320 pixels per unit, world size 100 and depth 10 the margin is 0.001 + 320 x 4e-6 x 100 /
  // 10 = 0.0138. The depth must not be 0.
  return 1e-3 + pixelsPerUnit * 4e-6 * worldSize / std::fabs(depth);
}

// The first camera looks along z from the origin; the others add an offset eye, slanted directions
// and aspects unlike the view's, so that a conversion which took the aspect from the view would
// fail.
const CameraSetup kCameras[] = {
    {{0, 0, 0}, {0, 0, 1}, 60.0f, 640.0f / 480.0f, {0, 0, 640, 480}},
    {{5, -3, 8}, {-2, 1, 30}, 75.0f, 1.25f, {0, 0, 640, 480}},
    {{-40, 12, 60}, {10, 0, 0}, 45.0f, 2.0f, {0, 0, 640, 480}},
    {{100, 50, -100}, {0, 0, 0}, 90.0f, 0.75f, {0, 0, 640, 480}},
};

// The helpers all act on the one runtime of SceneTest, so cameras and pick variables carry over
// from call to call within a test.
class Conversion : public SceneTest {
 protected:
  void Place(int camera, const CameraSetup& c) {
    if (camera != 0) {
      // Camera 0 exists already and can be placed again and again; another number is made here and
      // can be placed once per test. A failed assertion leaves only Place, not the test that
      // called it.
      ASSERT_EQ(camera_.make(camera), 1);
    }
    camera_.position(camera, float(c.eye.x), float(c.eye.y), float(c.eye.z));
    camera_.pointAt(camera, float(c.target.x), float(c.target.y), float(c.target.z));
    camera_.setFov(camera, c.fovDegrees);
    camera_.setAspect(camera, c.aspect);
    camera_.setView(camera, c.view.left, c.view.top, c.view.width, c.view.height);
  }

  void To2D(int camera, Vec p) {
    runtime_.Call<void>("ZR_Camera_Convert3DTo2D", camera, float(p.x), float(p.y), float(p.z));
  }

  void To3D(int camera, int x, int y, float distance) {
    runtime_.Call<void>("ZR_Camera_Convert2DTo3D", camera, x, y, distance);
  }

  Vec PickVector() const {
    const host::PickResult pick = runtime_.pickResult();
    return {pick.x, pick.y, pick.z};
  }

  // The host's own projection of a point through a camera's record matrices, to display
  // pixels.
  Vec HostProjection(int camera, Vec p) {
    // The record starts with the sixteen floats of the projection matrix, and the view matrix
    // follows at float 16.
    const auto* record = static_cast<const float*>(camera_.record(camera));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    vectors_.setMatrix(kProjection, record);
    vectors_.setMatrix(kView, record + 16);
    // The point is already in world coordinates, so the world matrix must change nothing.
    vectors_.setMatrix(kWorld, identity);
    vectors_.makeVector3(kSource);
    vectors_.makeVector3(kResult);
    vectors_.setVector3(kSource, float(p.x), float(p.y), float(p.z));
    // The decorated name stands for a __cdecl function with five int parameters and no result, and
    // the pointer type has to match it.
    auto project = runtime_.ModuleExport<void(__cdecl*)(int, int, int, int, int)>(
        host::kVectors, "?ProjectVector3@@YAXHHHHH@Z");
    project(kResult, kSource, kProjection, kView, kWorld);
    float xyz[3];
    vectors_.getVector(kResult, xyz);
    return {xyz[0], xyz[1], xyz[2]};
  }

  // These numbers lie outside the plug-in's reserved 240000000 to 240000012, so the test and the
  // commands do not overwrite each other's work.
  static constexpr int kProjection = 500, kView = 501, kWorld = 502, kSource = 503, kResult = 504;
};

TEST_F(Conversion, FullDisplayViewGivesTheHostProjectionAndTheViewDepth) {
  // In front, off to the sides, far outside the view, and behind the camera.
  const Vec devicePoints[] = {{0, 0, 10},      {0.5, -0.25, 3}, {-0.9, 0.8, 250},
                              {4.0, -3.0, 20}, {0.3, 0.2, -15}, {-2.0, 1.5, -5}};
  for (int i = 0; i < 4; ++i) {
    Place(i, kCameras[i]);
    for (const Vec& d : devicePoints) {
      const Vec world = PointAtDevice(kCameras[i], d.x, d.y, d.z);
      basic3d_.setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
      To2D(i, world);
      const host::PickResult pick = runtime_.pickResult();
      const Vec host = HostProjection(i, world);
      EXPECT_EQ(BitsOf(pick.x), BitsOf(float(host.x))) << "camera " << i << " point " << d.x;
      EXPECT_EQ(BitsOf(pick.y), BitsOf(float(host.y))) << "camera " << i << " point " << d.x;
      EXPECT_EQ(BitsOf(pick.z), BitsOf(0.0f));
      // The geometry: device coordinates to pixels of the whole 640 x 480 display.
      const double size = Length(kCameras[i].eye) + Length(world);
      // Device x -0.9 gives 0.1 x 320 = 32, and device y 0.8 gives 0.2 x 240 = 48.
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
  // An assertion rather than an expectation, because the 480 below is derived from the host
  // placing this point at exactly 320.
  ASSERT_EQ(HostProjection(0, {0.0, 0.0, 10.0}).x, 320.0);
  EXPECT_EQ(pick.x, 480.0f);  // 320 x (320 / 640) + 320
  EXPECT_EQ(pick.y, 240.0f);  // 240 x (480 / 480) + 0
  EXPECT_EQ(pick.z, 0.0f);
  EXPECT_EQ(pick.distance, 10.0f);
}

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
    setup_.setDisplaySize(v.displayWidth, v.displayHeight);
    c.view = v.view;
    Place(0, c);
    for (const auto& d : devices) {
      const Vec world = PointAtDevice(c, d[0], d[1], 40.0);
      To2D(0, world);
      const host::PickResult pick = runtime_.pickResult();
      // Results may leave the view on either side: for the view 333 x 211 at (7, 3), device (-4,
      // 5) gives x = 7 - 1.5 x 333 = -492.5 and y = 3 - 2 x 211 = -419.
      const double x = v.view.left + (d[0] + 1.0) * 0.5 * v.view.width;
      const double y = v.view.top + (1.0 - d[1]) * 0.5 * v.view.height;
      const double tolerance = PixelTolerance(v.view.width, Length(c.eye) + Length(world), 40.0);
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
      To2D(i, kCameras[i].eye - depth * axes.forward + 0.1 * axes.right);
      const host::PickResult behind = runtime_.pickResult();
      EXPECT_GT(front.distance, 0.0f);
      EXPECT_LT(behind.distance, 0.0f);
      EXPECT_NEAR(behind.distance, -front.distance, Near(depth));
      // Behind the camera only finite numbers are asked for here; the full-display test checks the
      // actual positions of such points.
      EXPECT_TRUE(std::isfinite(behind.x) && std::isfinite(behind.y));
    }
  }
}

TEST_F(Conversion, BothFormsAgreeBitForBitAndTheVectorIsOnlyRead) {
  constexpr int kPoint = 700;
  ASSERT_EQ(vectors_.makeVector3(kPoint), 1);
  CameraSetup c = kCameras[2];
  // An uneven size and a negative top make the scaling and the offset take part in the bit
  // comparison.
  c.view = {37, -11, 301, 177};
  Place(4, c);
  const Vec points[] = {{1, 2, 3}, {-50.25, 7.5, 0.125}, {10, 0, 0}, {1e4, -3e3, 2e4}};
  for (const Vec& p : points) {
    To2D(4, p);
    const host::PickResult byFloats = runtime_.pickResult();
    vectors_.setVector3(kPoint, float(p.x), float(p.y), float(p.z));
    basic3d_.setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
    runtime_.Call<void>("ZR_Camera_Convert3DTo2DVector", 4, kPoint);
    const host::PickResult byVector = runtime_.pickResult();
    EXPECT_EQ(BitsOf(byVector.x), BitsOf(byFloats.x)) << p.x;
    EXPECT_EQ(BitsOf(byVector.y), BitsOf(byFloats.y)) << p.x;
    EXPECT_EQ(BitsOf(byVector.z), BitsOf(byFloats.z)) << p.x;
    EXPECT_EQ(BitsOf(byVector.distance), BitsOf(byFloats.distance)) << p.x;
    float source[3];
    ASSERT_TRUE(vectors_.getVector(kPoint, source));
    EXPECT_EQ(source[0], float(p.x));
    EXPECT_EQ(source[1], float(p.y));
    EXPECT_EQ(source[2], float(p.z));
  }
}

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
  for (int i = 0; i < 4; ++i) Place(i, kCameras[i]);
  for (const PixelCase& p : cases) {
    CameraSetup c = kCameras[p.camera];
    c.view = p.view;
    camera_.setView(p.camera, p.view.left, p.view.top, p.view.width, p.view.height);
    // Pixels outside the view are extrapolated, not clamped: pixel 700 in a view 640 wide gives 2
    // x 700 / 640 - 1 = 1.1875.
    const double nx = 2.0 * (p.x - p.view.left) / p.view.width - 1.0;
    const double ny = 1.0 - 2.0 * (p.y - p.view.top) / p.view.height;
    const Vec direction = Normalized(PointAtDevice(c, nx, ny, 1.0) - c.eye);
    // Distance 0 must give the eye itself, and a negative distance a point behind it on the same
    // line.
    for (float distance : {10.0f, 0.0f, -7.5f, 1000.0f}) {
      To3D(p.camera, p.x, p.y, distance);
      const Vec got = PickVector();
      const Vec expected = c.eye + double(distance) * direction;
      const double tolerance = Near(Length(c.eye) + std::fabs(distance));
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
      To3D(i, 320, 240, distance);
      const Vec offset = PickVector() - kCameras[i].eye;
      const double tolerance = Near(Length(kCameras[i].eye) + std::fabs(distance));
      EXPECT_NEAR(Dot(offset, axes.forward), distance, tolerance) << i;
      EXPECT_NEAR(Dot(offset, axes.right), 0.0, tolerance) << i;
      EXPECT_NEAR(Dot(offset, axes.up), 0.0, tolerance) << i;
    }
  }
}

TEST_F(Conversion, TwoDToThreeDLeavesThePickDistanceAsItWas) {
  basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 77.25f);
  To3D(0, 100, 200, 15.0f);
  EXPECT_EQ(BitsOf(runtime_.pickResult().distance), BitsOf(77.25f));
  EXPECT_NE(runtime_.pickResult().x, 1.0f);
}

TEST_F(Conversion, TwoDToThreeDAndBackGivesThePixel) {
  // The orientation is given by angles, which the axis model does not cover. The test gets by
  // without axes, because the distance from the eye and the pixel that comes back do not depend on
  // the orientation.
  struct RoundTrip {
    Vec eye;
    Vec degrees;  // rotation about x, then y, then z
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
    camera_.rotate(i, float(c.degrees.x), float(c.degrees.y), float(c.degrees.z));
    camera_.setFov(i, c.fovDegrees);
    camera_.setAspect(i, c.aspect);
    camera_.setView(i, c.view.left, c.view.top, c.view.width, c.view.height);
    const double t = std::tan(c.fovDegrees * 3.14159265358979323846 / 360.0);
    for (const auto& pixel : pixels) {
      const double nx = 2.0 * (pixel[0] - c.view.left) / c.view.width - 1.0;
      const double ny = 1.0 - 2.0 * (pixel[1] - c.view.top) / c.view.height;
      // The depth of a point at unit distance through that pixel.
      const double depthPerDistance = 1.0 / Length({nx * t * c.aspect, ny * t, 1.0});
      for (float distance : {5.0f, 60.0f, 800.0f}) {
        To3D(i, pixel[0], pixel[1], distance);
        const Vec world = PickVector();
        // An upper bound for the coordinates involved: the point is at most distance + |eye| from
        // the origin, and the offset to the eye adds |eye| once more.
        const double size = distance + 2.0 * Length(c.eye);
        EXPECT_NEAR(Length(world - c.eye), distance, Near(size));
        To2D(i, world);
        const host::PickResult back = runtime_.pickResult();
        const double depth = distance * depthPerDistance;
        const double tolerance = PixelTolerance(c.view.width, size, depth);
        EXPECT_NEAR(back.x, pixel[0], tolerance) << "camera " << i << " at " << pixel[0];
        EXPECT_NEAR(back.y, pixel[1], tolerance) << "camera " << i << " at " << pixel[1];
        EXPECT_NEAR(back.distance, depth, Near(size)) << "camera " << i;
        // Depth is the distance times the cosine of the angle to the line of sight, so it cannot
        // be the larger of the two.
        EXPECT_LE(back.distance, distance);
      }
    }
  }
}

TEST_F(Conversion, UnknownCameraGivesZeroWithoutAReport) {
  constexpr int kPoint = 701;
  ASSERT_EQ(vectors_.makeVector3(kPoint), 1);
  for (int camera : {42, -1}) {
    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    To2D(camera, {1.0, 2.0, 3.0});
    const host::PickResult byFloats = runtime_.pickResult();
    // The combined bits are 0 only if all four values are +0.0; a single -0.0f would leave
    // 0x80000000 set.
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
    // Even for an unknown camera the 2D to 3D command resets only the pick vector, so the preset
    // distance stays.
    EXPECT_EQ(world.distance, 4.0f);
  }
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

// A view and display of which at least one size is 0; where only the display is affected, the view
// is still usable for the way from 2D to 3D.
struct ZeroSizeCase {
  Rect view;
  int displayWidth, displayHeight;
  bool affects2DTo3D;  // the display size is not read by "ZR CONVERT 2D TO 3D"
};

TEST_F(Conversion, ZeroSizedViewOrDisplayGivesZeroWithoutFault) {
  constexpr int kPoint = 702;
  ASSERT_EQ(vectors_.makeVector3(kPoint), 1);
  // This is the same point that To2D gets below, at z 30 in front of the camera at z 5, so the
  // zeros come from the sizes and not from the point.
  vectors_.setVector3(kPoint, 1.0f, 2.0f, 30.0f);
  // Away from the origin, so that a result of 0.0 is not the camera's position.
  const Vec eye = {3.0, 4.0, 5.0};
  camera_.position(0, 3.0f, 4.0f, 5.0f);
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
    // With a zero view there is no line through the pixel and the vector becomes 0.0; with a
    // usable view the point lies 10 from the eye whatever the display size is.
    if (z.affects2DTo3D) {
      EXPECT_EQ(BitsOf(pick.x) | BitsOf(pick.y) | BitsOf(pick.z), 0u);
    } else {
      EXPECT_NEAR(Length(PickVector() - eye), 10.0, Near(10.0));
    }
  }
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

// The module masks for one runtime and the texts each direction must then show; an empty list
// means the conversion runs.
struct MissingCase {
  unsigned loaded;
  unsigned coreData;
  std::vector<std::string> threeDToTwoD;  // the boxes, in order
  std::vector<std::string> twoDToThreeD;
};

const std::string kCameraText = MissingModuleText(host::kCamera);
const std::string kVectorsText = MissingModuleText(host::kVectors);
const std::string kSetupText = MissingModuleText(host::kSetup);

// Checks caption and style of each box on the way, so that comparing the returned list covers the
// number, order and wording.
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
  // Camera and Setup go missing by not being loaded, Vectors by being left out of the core data.
  // Setup is expected only in the 3D to 2D lists, because the other direction does not read the
  // display size.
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
    // Counted after start-up, so that calls made while the plug-in binds do not enter the
    // comparison.
    const int callsBefore = vectors.callCount();

    basic3d.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    runtime.Call<void>("ZR_Camera_Convert3DTo2D", 0, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(Texts(runtime.TakeMessageBoxes()), m.threeDToTwoD);
    // 240000003 is the plug-in's own kWorkVector, so the test makes no vector that would alter the
    // call count.
    runtime.Call<void>("ZR_Camera_Convert3DTo2DVector", 0, 240000003);
    EXPECT_EQ(Texts(runtime.TakeMessageBoxes()), m.threeDToTwoD);
    const host::PickResult after3DTo2D = runtime.pickResult();
    EXPECT_EQ(after3DTo2D.x, 1.0f);
    EXPECT_EQ(after3DTo2D.distance, 4.0f);
    // An unchanged count shows that the command stopped before any work in the Vectors module,
    // also when only Setup is missing.
    EXPECT_EQ(vectors.callCount(), callsBefore);

    runtime.Call<void>("ZR_Camera_Convert2DTo3D", 0, 320, 240, 10.0f);
    EXPECT_EQ(Texts(runtime.TakeMessageBoxes()), m.twoDToThreeD);
    const host::PickResult after2DTo3D = runtime.pickResult();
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
  // Without Basic3D in the core data the pick variables are not located, so each store meets a
  // null pointer and must be skipped.
  host::Runtime runtime(
      host::ModuleOptions(host::kAllModules, host::kAllModules & ~host::kBasic3D));
  ASSERT_EQ(runtime.error(), "");
  // This goes through the host's side and still works, because the module itself is loaded.
  host::Basic3DSceneOf(runtime).setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
  runtime.Call<void>("ZR_Camera_Convert3DTo2D", 0, 1.0f, 2.0f, 3.0f);
  runtime.Call<void>("ZR_Camera_Convert3DTo2DVector", 0, 240000003);
  runtime.Call<void>("ZR_Camera_Convert2DTo3D", 0, 320, 240, 10.0f);
  // The zero display here and the unknown camera 9 below lead to results of 0.0, whose stores must
  // be skipped as well.
  host::SetupSceneOf(runtime).setDisplaySize(0, 0);
  runtime.Call<void>("ZR_Camera_Convert3DTo2D", 0, 1.0f, 2.0f, 3.0f);
  runtime.Call<void>("ZR_Camera_Convert2DTo3D", 9, 320, 240, 10.0f);
  const host::PickResult pick = runtime.pickResult();
  EXPECT_EQ(pick.x, 1.0f);
  EXPECT_EQ(pick.y, 2.0f);
  EXPECT_EQ(pick.z, 3.0f);
  EXPECT_EQ(pick.distance, 4.0f);
  // The conversions do not list Basic3D among the modules they need, so its absence shows no box.
  EXPECT_TRUE(runtime.TakeMessageBoxes().empty());
}

}  // namespace
