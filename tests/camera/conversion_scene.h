// What the conversion tests share: cameras placed by eye, look-at point, field of view and
// aspect, their geometry worked out in double precision, the tolerances of the host's float
// arithmetic, and a fixture that places cameras, runs both conversions and projects a point the
// host's own way.
#pragma once

#include <cmath>
#include <glm/glm.hpp>

#include "host/camera/camera_data.h"
#include "tests/support/scene_test.h"

struct Rect {
  int left, top, width, height;
};

// A camera placed at `eye` looking at `target`, with a vertical field of view in degrees.
struct CameraSetup {
  glm::dvec3 eye;
  glm::dvec3 target;
  float fovDegrees;
  float aspect;
  Rect view;
};

// The camera's axes in the world: left-handed, x to the right, y up, z along the line of sight.
struct Axes {
  glm::dvec3 right, up, forward;
};

inline Axes AxesOf(const CameraSetup& c) {
  const glm::dvec3 forward = glm::normalize(c.target - c.eye);
  const glm::dvec3 right = glm::normalize(glm::cross(glm::dvec3(0.0, 1.0, 0.0), forward));
  return {right, glm::cross(forward, right), forward};
}

inline double HalfHeightAtUnitDepth(const CameraSetup& c) {
  return std::tan(c.fovDegrees * 3.14159265358979323846 / 360.0);
}

// The world point at `depth` along the line of sight whose device coordinates are (nx, ny).
inline glm::dvec3 PointAtDevice(const CameraSetup& c, double nx, double ny, double depth) {
  const Axes axes = AxesOf(c);
  const double t = HalfHeightAtUnitDepth(c);
  return c.eye + depth * (axes.forward + (nx * t * c.aspect) * axes.right + (ny * t) * axes.up);
}

// A tolerance of a few float steps at the size of `expected`.
inline double Near(double expected) { return 1e-3 + 4e-6 * std::fabs(expected); }

// The host works in floats: a point's view-space offsets carry errors of some float steps of
// the world coordinates (`worldSize`), which the perspective divide by `depth` and the scale to
// `pixelsPerUnit` carry into screen pixels.
inline double PixelTolerance(double pixelsPerUnit, double worldSize, double depth) {
  return 1e-3 + pixelsPerUnit * 4e-6 * worldSize / std::fabs(depth);
}

inline const CameraSetup kCameras[] = {
    {{0, 0, 0}, {0, 0, 1}, 60.0f, 640.0f / 480.0f, {0, 0, 640, 480}},
    {{5, -3, 8}, {-2, 1, 30}, 75.0f, 1.25f, {0, 0, 640, 480}},
    {{-40, 12, 60}, {10, 0, 0}, 45.0f, 2.0f, {0, 0, 640, 480}},
    {{100, 50, -100}, {0, 0, 0}, 90.0f, 0.75f, {0, 0, 640, 480}},
};

class Conversion : public SceneTest {
 protected:
  void Place(int camera, const CameraSetup& c) {
    if (camera != 0) {
      ASSERT_EQ(camera_.make(camera), 1);
    }
    camera_.position(camera, float(c.eye.x), float(c.eye.y), float(c.eye.z));
    camera_.pointAt(camera, float(c.target.x), float(c.target.y), float(c.target.z));
    camera_.setFov(camera, c.fovDegrees);
    camera_.setAspect(camera, c.aspect);
    camera_.setView(camera, c.view.left, c.view.top, c.view.width, c.view.height);
  }

  void To2D(int camera, glm::dvec3 p) {
    runtime_.Call<void>("ZR_Camera_Convert3DTo2D", camera, float(p.x), float(p.y), float(p.z));
  }

  void To3D(int camera, int x, int y, float distance) {
    runtime_.Call<void>("ZR_Camera_Convert2DTo3D", camera, x, y, distance);
  }

  glm::dvec3 PickVector() const {
    const host::PickResult pick = runtime_.pickResult();
    return glm::dvec3(pick.x, pick.y, pick.z);
  }

  // The host's own projection of a point through a camera's record matrices, to display
  // pixels.
  glm::dvec3 HostProjection(int camera, glm::dvec3 p) {
    const auto* record = static_cast<const HostCameraData*>(camera_.record(camera));
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    vectors_.setMatrix(kProjection, record->projection);
    vectors_.setMatrix(kView, record->view);
    vectors_.setMatrix(kWorld, identity);
    vectors_.makeVector3(kSource);
    vectors_.makeVector3(kResult);
    vectors_.setVector3(kSource, float(p.x), float(p.y), float(p.z));
    auto project = runtime_.ModuleExport<void(__cdecl*)(int, int, int, int, int)>(
        host::kVectors, "?ProjectVector3@@YAXHHHHH@Z");
    project(kResult, kSource, kProjection, kView, kWorld);
    float xyz[3];
    vectors_.getVector(kResult, xyz);
    return {xyz[0], xyz[1], xyz[2]};
  }

  static constexpr int kProjection = 500, kView = 501, kWorld = 502, kSource = 503, kResult = 504;
};
