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
  Resolve(r, kBasic3D, "?GetInternalData@@YAPAXH@Z", s.object);
  Resolve(r, kBasic3D, "HostBasic3D_MakeObject", s.makeObject);
  Resolve(r, kBasic3D, "HostBasic3D_DeleteObject", s.deleteObject);
  Resolve(r, kBasic3D, "HostBasic3D_PositionObject", s.positionObject);
  Resolve(r, kBasic3D, "HostBasic3D_RotateObject", s.rotateObject);
  Resolve(r, kBasic3D, "HostBasic3D_ScaleObject", s.scaleObject);
  Resolve(r, kBasic3D, "HostBasic3D_AddLimb", s.addLimb);
  Resolve(r, kBasic3D, "HostBasic3D_OffsetLimb", s.offsetLimb);
  Resolve(r, kBasic3D, "HostBasic3D_RotateLimb", s.rotateLimb);
  Resolve(r, kBasic3D, "HostBasic3D_ScaleLimb", s.scaleLimb);
  Resolve(r, kBasic3D, "HostBasic3D_SetLimbMesh", s.setLimbMesh);
  Resolve(r, kBasic3D, "HostBasic3D_RemoveLimbMesh", s.removeLimbMesh);
  Resolve(r, kBasic3D, "HostBasic3D_SetLimbBox", s.setLimbBox);
  Resolve(r, kBasic3D, "HostBasic3D_SetLimbSphere", s.setLimbSphere);
  Resolve(r, kBasic3D, "HostBasic3D_SetLimbPlane", s.setLimbPlane);
  Resolve(r, kBasic3D, "HostBasic3D_SetPickResult", s.setPickResult);
  Resolve(r, kBasic3D, "HostBasic3D_PickVariable", s.pickVariable);
  Resolve(r, kBasic3D, "HostBasic3D_CallCount", s.callCount);
  return s;
}

MatrixScene MatrixSceneOf(const Runtime& r) {
  MatrixScene s = {};
  Resolve(r, kMatrix, "HostMatrix_Make", s.make);
  Resolve(r, kMatrix, "HostMatrix_Delete", s.remove);
  Resolve(r, kMatrix, "HostMatrix_Position", s.position);
  Resolve(r, kMatrix, "HostMatrix_SetHeight", s.setHeight);
  Resolve(r, kMatrix, "HostMatrix_SetVertexRecord", s.setVertexRecord);
  Resolve(r, kMatrix, "HostMatrix_OverrideVertexCount", s.overrideVertexCount);
  Resolve(r, kMatrix, "HostMatrix_LockCount", s.lockCount);
  Resolve(r, kMatrix, "HostMatrix_UnlockCount", s.unlockCount);
  Resolve(r, kMatrix, "HostMatrix_IsLocked", s.isLocked);
  Resolve(r, kMatrix, "HostMatrix_CallCount", s.callCount);
  return s;
}

}  // namespace host
