// "ZR CONVERT 2D TO 3D": the world point at a given distance from a camera's eye, on the line
// through a screen pixel of the camera's view rectangle. The point goes to the host's
// pick-vector variables; the pick distance is left as it was.
#include <cstdint>

#include "camera/camera_record.h"
#include "camera/matrix_capture.h"
#include "picking/pick_result.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"
#include "plugin/missing_module.h"
#include "plugin/reserved_ids.h"

namespace {

// A pixel's offset from a view edge, as the host's 32-bit integer subtraction gives it (it
// wraps instead of overflowing).
int32_t PixelOffset(int pixel, int32_t edge) {
  return static_cast<int32_t>(static_cast<uint32_t>(pixel) - static_cast<uint32_t>(edge));
}

void StoreWorldPoint(uint32_t x, uint32_t y, uint32_t z) {
  StorePickBits(hostBinding.pickVectorX, x);
  StorePickBits(hostBinding.pickVectorY, y);
  StorePickBits(hostBinding.pickVectorZ, z);
}

}  // namespace

extern "C" void __cdecl ZR_Camera_Convert2DTo3D(int camera, int x, int y, float distance) {
  if (!ModulesPresent({HostModule::Camera, HostModule::Vectors})) return;
  const CameraRecord* record = CameraRecordOf(camera);
  // An unknown camera, or a view of zero width or height (a division by zero), gives 0.0.
  if (record == nullptr || record->viewWidth == 0 || record->viewHeight == 0) {
    StoreWorldPoint(0, 0, 0);
    return;
  }
  const int32_t viewX = record->viewX;
  const int32_t viewY = record->viewY;
  const float viewWidth = static_cast<float>(record->viewWidth);
  const float viewHeight = static_cast<float>(record->viewHeight);

  // Normalised device coordinates: -1 at the left edge, +1 at the top edge, not clamped.
  const float nx = 2.0f * static_cast<float>(PixelOffset(x, viewX)) / viewWidth - 1.0f;
  const float ny = 1.0f - 2.0f * static_cast<float>(PixelOffset(y, viewY)) / viewHeight;
  HostCall(hostBinding.vectors.setVector3, kWorkVector, nx, ny, 0.0f);

  ZR_Vectors_ViewMatrix(camera, kViewWorkMatrix);
  ZR_Vectors_ProjectionMatrix(camera, kProjectionWorkMatrix);
  HostCall(hostBinding.vectors.inverseMatrix, kViewWorkMatrix, kViewWorkMatrix);
  HostCall(hostBinding.vectors.inverseMatrix, kProjectionWorkMatrix, kProjectionWorkMatrix);

  // Back through the projection to the near plane, then along that direction from the eye.
  HostCall(hostBinding.vectors.transformVectorCoordinates3, kWorkVector, kWorkVector,
           kProjectionWorkMatrix);
  HostCall(hostBinding.vectors.normalizeVector3, kWorkVector, kWorkVector);
  HostCall(hostBinding.vectors.multiplyVector3, kWorkVector, distance);
  HostCall(hostBinding.vectors.transformVectorCoordinates3, kWorkVector, kWorkVector,
           kViewWorkMatrix);

  const uint32_t worldX = HostCall(hostBinding.vectors.getXVector3, kWorkVector);
  const uint32_t worldY = HostCall(hostBinding.vectors.getYVector3, kWorkVector);
  const uint32_t worldZ = HostCall(hostBinding.vectors.getZVector3, kWorkVector);
  StoreWorldPoint(worldX, worldY, worldZ);
}
