// The host-side screen ray: the device point carried back through the inverse projection to
// the near plane, made unit length, scaled, and carried into the world by the inverse view.
#include "camera/screen_ray.h"

#include "camera/matrix_capture.h"
#include "plugin/host_binding.h"
#include "plugin/reserved_ids.h"

void HostPointAlongScreenRay(int camera, float nx, float ny, float distance) {
  const auto& v = hostBinding.vectors;
  HostCall(v.setVector3, kWorkVector, nx, ny, 0.0f);
  ZR_Vectors_ViewMatrix(camera, kViewWorkMatrix);
  ZR_Vectors_ProjectionMatrix(camera, kProjectionWorkMatrix);
  HostCall(v.inverseMatrix, kViewWorkMatrix, kViewWorkMatrix);
  HostCall(v.inverseMatrix, kProjectionWorkMatrix, kProjectionWorkMatrix);
  HostCall(v.transformVectorCoordinates3, kWorkVector, kWorkVector, kProjectionWorkMatrix);
  HostCall(v.normalizeVector3, kWorkVector, kWorkVector);
  HostCall(v.multiplyVector3, kWorkVector, distance);
  HostCall(v.transformVectorCoordinates3, kWorkVector, kWorkVector, kViewWorkMatrix);
}
