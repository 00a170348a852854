// The stand-in modules' scene functions, resolved from the modules a Runtime loaded. A field
// is null when its module is not loaded.
#pragma once

#include "host/basic3d/basic3d_api.h"
#include "host/camera/camera_api.h"
#include "host/matrix/matrix_api.h"
#include "host/runtime/host_runtime.h"
#include "host/setup/setup_api.h"
#include "host/vectors/vectors_api.h"

namespace host {

// Gives each host module a plain struct of function pointers, through which a program builds and
// inspects that module's scene. The field types come from the declarations in the module headers
// by decltype, so a changed signature there reaches the callers at compile time, while the
// addresses come from the loaded DLLs at run time. The functions at the end fill the structs from
// a Runtime, which must have loaded the module for its fields to be usable.
struct SetupScene {
  decltype(&HostSetup_SetDisplaySize) setDisplaySize;
};

// The function behind record is declared as CameraGetInternalData but exported under a decorated
// name. The field for HostCamera_Delete is called remove, as delete is a keyword.
struct CameraScene {
  decltype(&CameraGetInternalData) record;
  decltype(&HostCamera_Make) make;
  decltype(&HostCamera_Delete) remove;
  decltype(&HostCamera_Exists) exists;
  decltype(&HostCamera_SetCurrent) setCurrent;
  decltype(&HostCamera_Current) current;
  decltype(&HostCamera_CurrentRecord) currentRecord;
  decltype(&HostCamera_Position) position;
  decltype(&HostCamera_Rotate) rotate;
  decltype(&HostCamera_PointAt) pointAt;
  decltype(&HostCamera_SetRange) setRange;
  decltype(&HostCamera_SetFov) setFov;
  decltype(&HostCamera_SetAspect) setAspect;
  decltype(&HostCamera_SetView) setView;
};

// The first four fields are host functions, also looked up by decorated names; the others use
// their declared names.
struct VectorsScene {
  decltype(&VectorsMakeVector3) makeVector3;
  decltype(&VectorsMakeMatrix) makeMatrix;
  decltype(&VectorsSetVector3) setVector3;
  decltype(&VectorsGetProjectionMatrix) getProjectionMatrix;
  decltype(&HostVectors_Kind) kind;
  decltype(&HostVectors_GetVector) getVector;
  decltype(&HostVectors_SetMatrix) setMatrix;
  decltype(&HostVectors_ReadMatrix) readMatrix;
  decltype(&HostVectors_CallCount) callCount;
};

struct Basic3DScene {
  decltype(&Basic3DGetInternalData) object;
  decltype(&HostBasic3D_MakeObject) makeObject;
  decltype(&HostBasic3D_DeleteObject) deleteObject;
  decltype(&HostBasic3D_PositionObject) positionObject;
  decltype(&HostBasic3D_RotateObject) rotateObject;
  decltype(&HostBasic3D_ScaleObject) scaleObject;
  decltype(&HostBasic3D_AddLimb) addLimb;
  decltype(&HostBasic3D_OffsetLimb) offsetLimb;
  decltype(&HostBasic3D_RotateLimb) rotateLimb;
  decltype(&HostBasic3D_ScaleLimb) scaleLimb;
  decltype(&HostBasic3D_SetLimbMesh) setLimbMesh;
  decltype(&HostBasic3D_RemoveLimbMesh) removeLimbMesh;
  decltype(&HostBasic3D_SetLimbBox) setLimbBox;
  decltype(&HostBasic3D_SetLimbSphere) setLimbSphere;
  decltype(&HostBasic3D_SetLimbPlane) setLimbPlane;
  decltype(&HostBasic3D_LoadObject) loadObject;
  decltype(&HostBasic3D_SetPickResult) setPickResult;
  decltype(&HostBasic3D_PickVariable) pickVariable;
  decltype(&HostBasic3D_CallCount) callCount;
};

// As with the other structs, a field has to be checked for null before the call when the module
// may be absent.
struct MatrixScene {
  decltype(&HostMatrix_Make) make;
  decltype(&HostMatrix_Delete) remove;
  decltype(&HostMatrix_Position) position;
  decltype(&HostMatrix_SetHeight) setHeight;
  decltype(&HostMatrix_SetVertexRecord) setVertexRecord;
  decltype(&HostMatrix_OverrideVertexCount) overrideVertexCount;
  decltype(&HostMatrix_LockCount) lockCount;
  decltype(&HostMatrix_UnlockCount) unlockCount;
  decltype(&HostMatrix_AllLockCount) allLockCount;
  decltype(&HostMatrix_AllUnlockCount) allUnlockCount;
  decltype(&HostMatrix_IsLocked) isLocked;
  decltype(&HostMatrix_CallCount) callCount;
};

// The returned struct is a snapshot that holds no reference to the module: once the DLL is
// unloaded, by ReleaseModule or with the Runtime, its pointers must no longer be called.
SetupScene SetupSceneOf(const Runtime& runtime);
CameraScene CameraSceneOf(const Runtime& runtime);
VectorsScene VectorsSceneOf(const Runtime& runtime);
Basic3DScene Basic3DSceneOf(const Runtime& runtime);
MatrixScene MatrixSceneOf(const Runtime& runtime);

}  // namespace host
