// "ZR GET CAMERA ..." queries: one field of a camera's record each, returned unchanged.
// A missing Camera module or an unknown camera number gives 0 (0.0 for the float queries).
#include "camera/camera_record.h"
#include "plugin/commands.h"
#include "plugin/missing_module.h"

namespace {

template <class Field>
Field QueryField(int camera, Field CameraRecord::*field) {
  if (!ModulesPresent({HostModule::Camera})) return Field();
  const CameraRecord* record = CameraRecordOf(camera);
  return record != nullptr ? record->*field : Field();
}

}  // namespace

extern "C" double __cdecl ZR_Camera_GetCameraFOV(int camera) {
  return QueryField(camera, &CameraRecord::fov);
}

extern "C" double __cdecl ZR_Camera_GetCameraNear(int camera) {
  return QueryField(camera, &CameraRecord::nearPlane);
}

extern "C" double __cdecl ZR_Camera_GetCameraFar(int camera) {
  return QueryField(camera, &CameraRecord::farPlane);
}

extern "C" int __cdecl ZR_Camera_GetCameraViewX(int camera) {
  return QueryField(camera, &CameraRecord::viewX);
}

extern "C" int __cdecl ZR_Camera_GetCameraViewY(int camera) {
  return QueryField(camera, &CameraRecord::viewY);
}

extern "C" int __cdecl ZR_Camera_GetCameraWidth(int camera) {
  return QueryField(camera, &CameraRecord::viewWidth);
}

extern "C" int __cdecl ZR_Camera_GetCameraHeight(int camera) {
  return QueryField(camera, &CameraRecord::viewHeight);
}

extern "C" double __cdecl ZR_Camera_GetCameraAspect(int camera) {
  return QueryField(camera, &CameraRecord::aspect);
}
