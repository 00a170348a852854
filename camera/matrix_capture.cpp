// The camera matrix captures and the projection-slot transfer they are built on.
#include "camera/matrix_capture.h"

#include <cstring>

#include "plugin/host_binding.h"
#include "plugin/missing_module.h"

void ProjectionSlotTransfer(const D3DXMATRIX& source, CameraRecord* current, int matrix) {
  if (current == nullptr) return;
  D3DXMATRIX saved;
  std::memcpy(&saved, &current->projectionMatrix, sizeof saved);
  // The source may be the current camera's own projection matrix.
  std::memmove(&current->projectionMatrix, &source, sizeof source);
  HostCall(hostBinding.vectors.getProjectionMatrix, matrix);
  std::memcpy(&current->projectionMatrix, &saved, sizeof saved);
}

bool Matrix4CopyPossible() {
  if (!ModulesPresent({HostModule::Vectors})) return false;
  return ModuleBound(HostModule::Camera) && hostBinding.vectors.getMatrix != nullptr;
}

namespace {

void CaptureCameraMatrix(int camera, int matrix, D3DXMATRIX CameraRecord::*which) {
  if (!ModulesPresent({HostModule::Vectors})) return;
  CameraRecord* current = CurrentCameraRecord();  // read before the host is asked anything
  const CameraRecord* record = CameraRecordOf(camera);
  if (record == nullptr) return;
  ProjectionSlotTransfer(record->*which, current, matrix);
}

}  // namespace

void ZR_Vectors_ProjectionMatrix(int camera, int matrix) {
  CaptureCameraMatrix(camera, matrix, &CameraRecord::projectionMatrix);
}

void ZR_Vectors_ViewMatrix(int camera, int matrix) {
  CaptureCameraMatrix(camera, matrix, &CameraRecord::viewMatrix);
}
