// Fetching camera records from the host.
#include "camera/camera_record.h"

#include "plugin/host_binding.h"

CameraRecord* CameraRecordOf(int camera) {
  return static_cast<CameraRecord*>(HostCall(hostBinding.camera.getInternalData, camera));
}

CameraRecord* CurrentCameraRecord() {
  // Either the slot was never bound, or it is bound and may itself hold null; callers must check
  // both ways.
  if (hostBinding.currentCameraSlot == nullptr) return nullptr;
  return static_cast<CameraRecord*>(*hostBinding.currentCameraSlot);
}
