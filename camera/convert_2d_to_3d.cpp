// "ZR CONVERT 2D TO 3D": the world point at a given distance from a camera's eye, on the line
// through a screen pixel of the camera's view rectangle. The point goes to the host's
// pick-vector variables; the pick distance is left as it was.
#include "camera/screen_ray.h"
#include "plugin/commands.h"
#include "plugin/host_pick_result.h"
#include "plugin/host_vector3.h"
#include "plugin/missing_module.h"
#include "plugin/reserved_ids.h"

extern "C" void __cdecl ZR_Camera_Convert2DTo3D(int camera, int x, int y, float distance) {
  if (!ModulesPresent({HostModule::Camera, HostModule::Vectors})) return;
  CameraScreenPoint point;
  // An unknown camera, or a view of zero width or height (a division by zero), gives 0.0.
  if (!CameraScreenPointOf(camera, x, y, &point)) {
    StorePickVector({0, 0, 0});
    return;
  }
  HostPointAlongScreenRay(camera, point.nx, point.ny, distance);
  StorePickVector(HostVector3Bits(kWorkVector));
}
