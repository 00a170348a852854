// "ZR SET PROJECTION MATRIX4": a host Matrix4 copied for good over a camera's projection
// matrix. The camera's field of view, range and aspect fields stay as they were, and nothing
// asks the host to rebuild the camera.
#include <cstring>

#include "camera/camera_record.h"
#include "camera/matrix_capture.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"

extern "C" void __cdecl ZR_Vectors_SetProjectionMatrix(int camera, int matrix) {
  // The camera's record comes from the Camera module.
  if (!Matrix4CopyPossible()) return;
  const D3DXMATRIX source = HostCall(hostBinding.vectors.getMatrix, matrix);
  CameraRecord* record = CameraRecordOf(camera);
  if (record == nullptr) return;
  std::memcpy(&record->projectionMatrix, &source, sizeof source);
}
