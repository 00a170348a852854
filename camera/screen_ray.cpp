// The host-side screen ray: a camera's screen point in device coordinates, and that point
// carried back through the inverse projection to the near plane, made unit length, scaled, and
// carried into the world by the inverse view.
#include "camera/screen_ray.h"

#include "camera/matrix_capture.h"
#include "camera/screen_point.h"
#include "plugin/host_binding.h"
#include "plugin/reserved_ids.h"

bool CameraScreenPointOf(int camera, int x, int y, CameraScreenPoint* point) {
  point->record = CameraRecordOf(camera);
  if (point->record == nullptr) return false;
  const CameraRecord& r = *point->record;
  return ScreenToDevice(x, y, r.viewX, r.viewY, r.viewWidth, r.viewHeight, &point->nx, &point->ny);
}

void InvertCameraMatrices(int camera) {
  const auto& v = hostBinding.vectors;
  ZR_Vectors_ViewMatrix(camera, kViewWorkMatrix);
  ZR_Vectors_ProjectionMatrix(camera, kProjectionWorkMatrix);
  HostCall(v.inverseMatrix, kViewWorkMatrix, kViewWorkMatrix);
  HostCall(v.inverseMatrix, kProjectionWorkMatrix, kProjectionWorkMatrix);
}

void HostPointAlongScreenRay(int camera, float nx, float ny, float distance) {
  const auto& v = hostBinding.vectors;
  HostCall(v.setVector3, kWorkVector, nx, ny, 0.0f);
  InvertCameraMatrices(camera);
  HostCall(v.transformVectorCoordinates3, kWorkVector, kWorkVector, kProjectionWorkMatrix);
  HostCall(v.normalizeVector3, kWorkVector, kWorkVector);
  HostCall(v.multiplyVector3, kWorkVector, distance);
  HostCall(v.transformVectorCoordinates3, kWorkVector, kWorkVector, kViewWorkMatrix);
}
