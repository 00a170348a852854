// "ZR CONVERT 2D TO 3D": the world point at a given distance from a camera's eye, on the line
// through a screen pixel of the camera's view rectangle. The point goes to the host's
// pick-vector variables; the pick distance is left as it was.
#include <cstdint>

#include "camera/camera_record.h"
#include "camera/screen_ray.h"
#include "picking/pick_ray.h"
#include "picking/pick_result.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"
#include "plugin/missing_module.h"
#include "plugin/reserved_ids.h"

namespace {

void StoreWorldPoint(uint32_t x, uint32_t y, uint32_t z) {
  StorePickBits(hostBinding.pickVectorX, x);
  StorePickBits(hostBinding.pickVectorY, y);
  StorePickBits(hostBinding.pickVectorZ, z);
}

}  // namespace

extern "C" void __cdecl ZR_Camera_Convert2DTo3D(int camera, int x, int y, float distance) {
  if (!ModulesPresent({HostModule::Camera, HostModule::Vectors})) return;
  const CameraRecord* record = CameraRecordOf(camera);
  float nx;
  float ny;
  // An unknown camera, or a view of zero width or height (a division by zero), gives 0.0.
  if (record == nullptr || !ScreenToDevice(x, y, record->viewX, record->viewY, record->viewWidth,
                                           record->viewHeight, &nx, &ny)) {
    StoreWorldPoint(0, 0, 0);
    return;
  }
  HostPointAlongScreenRay(camera, nx, ny, distance);

  const uint32_t worldX = HostCall(hostBinding.vectors.getXVector3, kWorkVector);
  const uint32_t worldY = HostCall(hostBinding.vectors.getYVector3, kWorkVector);
  const uint32_t worldZ = HostCall(hostBinding.vectors.getZVector3, kWorkVector);
  StoreWorldPoint(worldX, worldY, worldZ);
}
