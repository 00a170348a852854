// Resolving the stand-in modules' scene functions by name.
#include "host/runtime/scene_api.h"

namespace host {
namespace {

template <class Function>
void Resolve(const Runtime& runtime, ModuleBit module, const char* name, Function& function) {
  function = runtime.ModuleExport<Function>(module, name);
}

}  // namespace

SetupScene SetupSceneOf(const Runtime& r) {
  SetupScene s = {};
  Resolve(r, kSetup, "HostSetup_SetDisplaySize", s.setDisplaySize);
  return s;
}

CameraScene CameraSceneOf(const Runtime& r) {
  CameraScene s = {};
  Resolve(r, kCamera, "?GetInternalData@@YAPAXH@Z", s.record);
  Resolve(r, kCamera, "HostCamera_Make", s.make);
  Resolve(r, kCamera, "HostCamera_Delete", s.remove);
  Resolve(r, kCamera, "HostCamera_Exists", s.exists);
  Resolve(r, kCamera, "HostCamera_SetCurrent", s.setCurrent);
  Resolve(r, kCamera, "HostCamera_Current", s.current);
  Resolve(r, kCamera, "HostCamera_CurrentRecord", s.currentRecord);
  Resolve(r, kCamera, "HostCamera_Position", s.position);
  Resolve(r, kCamera, "HostCamera_Rotate", s.rotate);
  Resolve(r, kCamera, "HostCamera_PointAt", s.pointAt);
  Resolve(r, kCamera, "HostCamera_SetRange", s.setRange);
  Resolve(r, kCamera, "HostCamera_SetFov", s.setFov);
  Resolve(r, kCamera, "HostCamera_SetAspect", s.setAspect);
  Resolve(r, kCamera, "HostCamera_SetView", s.setView);
  return s;
}

VectorsScene VectorsSceneOf(const Runtime& r) {
  VectorsScene s = {};
  Resolve(r, kVectors, "?MakeVector3@@YAHH@Z", s.makeVector3);
  Resolve(r, kVectors, "?MakeMatrix@@YAHH@Z", s.makeMatrix);
  Resolve(r, kVectors, "?SetVector3@@YAXHMMM@Z", s.setVector3);
  Resolve(r, kVectors, "?GetProjectionMatrix@@YAXH@Z", s.getProjectionMatrix);
  Resolve(r, kVectors, "HostVectors_Kind", s.kind);
  Resolve(r, kVectors, "HostVectors_GetVector", s.getVector);
  Resolve(r, kVectors, "HostVectors_SetMatrix", s.setMatrix);
  Resolve(r, kVectors, "HostVectors_ReadMatrix", s.readMatrix);
  Resolve(r, kVectors, "HostVectors_CallCount", s.callCount);
  return s;
}

Basic3DScene Basic3DSceneOf(const Runtime& r) {
  Basic3DScene s = {};
  Resolve(r, kBasic3D, "HostBasic3D_SetPickResult", s.setPickResult);
  Resolve(r, kBasic3D, "HostBasic3D_PickVariable", s.pickVariable);
  Resolve(r, kBasic3D, "HostBasic3D_CallCount", s.callCount);
  return s;
}

MatrixScene MatrixSceneOf(const Runtime& r) {
  MatrixScene s = {};
  Resolve(r, kMatrix, "HostMatrix_CallCount", s.callCount);
  return s;
}

}  // namespace host
