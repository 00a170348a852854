// The camera queries and the world/screen conversions in the sweep. A query gives its camera's
// field unchanged, or 0 for a camera that does not exist. A conversion without a camera, or
// with a view or display of zero width or height, leaves 0.0 in every pick variable it writes;
// the 3D-to-2D forms put 0.0 in the pick vector's z; 2D to 3D never writes the pick distance;
// none of them touches the pick polygon.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "host/camera/camera_data.h"
#include "tests/robustness/sweep_commands.h"

namespace {

template <class Field>
Field FieldOf(const WorldSnapshot& s, int camera, size_t offset) {
  Field value{};
  auto found = s.cameras.find(camera);
  if (found != s.cameras.end()) std::memcpy(&value, found->second.data() + offset, sizeof value);
  return value;
}

void PlanCamera(SweepScene& scene, SweepRandom&, PlannedCall* call) {
  call->Int(scene.CameraArgument());
}

template <size_t kOffset>
void ExpectIntField(const CallCheck& c) {
  const int32_t expected = FieldOf<int32_t>(c.before, c.call.IntAt(0), kOffset);
  c.Expect(c.result.integer == expected, "result " + std::to_string(c.result.integer) +
                                             ", the camera's field (0 for none) " +
                                             std::to_string(expected));
  ExpectPickUnchanged(c);
  ExpectPolyUnchanged(c);
}

template <size_t kOffset>
void ExpectFloatField(const CallCheck& c) {
  const float expected = FieldOf<float>(c.before, c.call.IntAt(0), kOffset);
  const double r = c.result.real;
  const bool same = std::isnan(expected)
                        ? std::isnan(r)
                        : r == double(expected) && std::signbit(r) == std::signbit(expected);
  c.Expect(same, "result " + std::to_string(r) + ", the camera's field (0.0 for none) " +
                     Hex(BitsOf(expected)));
  ExpectPickUnchanged(c);
  ExpectPolyUnchanged(c);
}

// A query of one camera field: it writes nothing.
CommandSweep CameraQuery(const char* exportName, void (*expect)(const CallCheck&)) {
  return {exportName, PlanCamera, expect, kWritesNothing};
}

// The conversions stop with 0.0 when there is no camera or a size would divide by zero.
bool ConversionStops(const CallCheck& c, bool withDisplay) {
  int32_t view[4];
  if (!ViewOf(c.before, c.call.IntAt(0), view) || view[2] == 0 || view[3] == 0) return true;
  return withDisplay && (c.scene.DisplayWidth() == 0 || c.scene.DisplayHeight() == 0);
}

void ExpectScreenPoint(const CallCheck& c) {
  if (ConversionStops(c, true)) {
    ExpectPickZero(c);
  } else if (c.PickWritable()) {
    c.Expect(c.after.pick[2] == 0, "pick vector z " + Hex(c.after.pick[2]) + ", not 0.0");
  }
  ExpectPolyUnchanged(c);
}

void PlanPoint(SweepScene& scene, SweepRandom& random, PlannedCall* call) {
  call->Int(scene.CameraArgument());
  for (int k = 0; k < 3; ++k) call->Float(random.CoordinateBits(k == 2 ? 40 : 15));
}

void PlanVector(SweepScene& scene, SweepRandom&, PlannedCall* call) {
  call->Int(scene.CameraArgument());
  call->Int(scene.Vector3Argument());
}

void PlanScreenPoint(SweepScene& scene, SweepRandom& random, PlannedCall* call) {
  const int32_t camera = scene.CameraArgument();
  int32_t x;
  int32_t y;
  scene.ScreenPoint(camera, &x, &y);
  call->Int(camera);
  call->Int(x);
  call->Int(y);
  call->Float(random.Percent(15) ? random.OddFloatBits() : BitsOf(random.Uniform(-50, 50)));
}

void ExpectWorldPoint(const CallCheck& c) {
  c.Expect(c.after.pick[3] == c.before.pick[3],
           "pick distance " + Hex(c.after.pick[3]) + ", was " + Hex(c.before.pick[3]));
  if (ConversionStops(c, false) && c.PickWritable()) {
    c.Expect(c.after.pick[0] == 0 && c.after.pick[1] == 0 && c.after.pick[2] == 0,
             "pick vector " + Hex(c.after.pick[0]) + " " + Hex(c.after.pick[1]) + " " +
                 Hex(c.after.pick[2]) + ", not 0.0 without a camera or a view");
  }
  if (!c.PickWritable()) ExpectPickUnchanged(c);
  ExpectPolyUnchanged(c);
}

}  // namespace

std::vector<CommandSweep> CameraCommands() {
  return {
      CameraQuery("ZR_Camera_GetCameraFOV", ExpectFloatField<offsetof(HostCameraData, fovDegrees)>),
      CameraQuery("ZR_Camera_GetCameraNear", ExpectFloatField<offsetof(HostCameraData, zNear)>),
      CameraQuery("ZR_Camera_GetCameraFar", ExpectFloatField<offsetof(HostCameraData, zFar)>),
      CameraQuery("ZR_Camera_GetCameraViewX", ExpectIntField<offsetof(HostCameraData, viewLeft)>),
      CameraQuery("ZR_Camera_GetCameraViewY", ExpectIntField<offsetof(HostCameraData, viewTop)>),
      CameraQuery("ZR_Camera_GetCameraWidth", ExpectIntField<offsetof(HostCameraData, viewWidth)>),
      CameraQuery("ZR_Camera_GetCameraHeight",
                  ExpectIntField<offsetof(HostCameraData, viewHeight)>),
      CameraQuery("ZR_Camera_GetCameraAspect",
                  ExpectFloatField<offsetof(HostCameraData, aspectRatio)>),
      {"ZR_Camera_Convert3DTo2D", PlanPoint, ExpectScreenPoint, kWritesNothing},
      {"ZR_Camera_Convert3DTo2DVector", PlanVector, ExpectScreenPoint, kWritesNothing},
      {"ZR_Camera_Convert2DTo3D", PlanScreenPoint, ExpectWorldPoint, kWritesNothing},
  };
}
