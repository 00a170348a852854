// Resolving the stand-in modules' scene functions by name: one table per module, each row an
// export name and the scene field it fills.
#include "host/runtime/scene_api.h"

namespace host {
namespace {

// Turns a table of export names and member pointers into a struct of ready-to-call function
// pointers. Each public function passes its module's bit and its rows to Resolved, which looks
// every name up through Runtime::ModuleExport and stores the address in the field that the row
// points at. The field's own type decides the type of the lookup, so no row needs a cast. A name
// that is not found leaves its field null, without an error.
template <class Scene, class Function>
struct Export {
  const char* name;
  Function Scene::*field;
};
// Deduces both template arguments from the member pointer, so that a row can be written as a name
// and a field; C++17 does not deduce them for an aggregate by itself.
template <class Scene, class Function>
Export(const char*, Function Scene::*) -> Export<Scene, Function>;

// Functions is a pack because each field has its own function type; the fold over the comma
// operator makes one lookup and one assignment per row, in row order.
template <class Scene, class... Functions>
Scene Resolved(const Runtime& runtime, ModuleBit module,
               const Export<Scene, Functions>&... exports) {
  // Starts with all fields null, so a field that has no row stays null instead of holding garbage.
  Scene scene = {};
  ((scene.*exports.field = runtime.ModuleExport<Functions>(module, exports.name)), ...);
  return scene;
}

}  // namespace

SetupScene SetupSceneOf(const Runtime& r) {
  // The name is matched at run time only: a misspelt one compiles and shows up as a null field.
  return Resolved(r, kSetup, Export{"HostSetup_SetDisplaySize", &SetupScene::setDisplaySize});
}

CameraScene CameraSceneOf(const Runtime& r) {
  using S = CameraScene;
  // Basic3DSceneOf looks up the same decorated GetInternalData name; the module bit decides whose
  // function is found.
  return Resolved(
      r, kCamera, Export{"?GetInternalData@@YAPAXH@Z", &S::record},
      Export{"HostCamera_Make", &S::make}, Export{"HostCamera_Delete", &S::remove},
      Export{"HostCamera_Exists", &S::exists}, Export{"HostCamera_SetCurrent", &S::setCurrent},
      Export{"HostCamera_Current", &S::current},
      Export{"HostCamera_CurrentRecord", &S::currentRecord},
      Export{"HostCamera_Position", &S::position}, Export{"HostCamera_Rotate", &S::rotate},
      Export{"HostCamera_PointAt", &S::pointAt}, Export{"HostCamera_SetRange", &S::setRange},
      Export{"HostCamera_SetFov", &S::setFov}, Export{"HostCamera_SetAspect", &S::setAspect},
      Export{"HostCamera_SetView", &S::setView});
}

VectorsScene VectorsSceneOf(const Runtime& r) {
  using S = VectorsScene;
  // The rows with decorated names are host functions that raise the module's call count; the
  // HostVectors_ rows leave it alone, so a test can inspect values without disturbing the count.
  return Resolved(r, kVectors, Export{"?MakeVector3@@YAHH@Z", &S::makeVector3},
                  Export{"?MakeMatrix@@YAHH@Z", &S::makeMatrix},
                  Export{"?SetVector3@@YAXHMMM@Z", &S::setVector3},
                  Export{"?GetProjectionMatrix@@YAXH@Z", &S::getProjectionMatrix},
                  Export{"HostVectors_Kind", &S::kind},
                  Export{"HostVectors_GetVector", &S::getVector},
                  Export{"HostVectors_SetMatrix", &S::setMatrix},
                  Export{"HostVectors_ReadMatrix", &S::readMatrix},
                  Export{"HostVectors_CallCount", &S::callCount});
}

Basic3DScene Basic3DSceneOf(const Runtime& r) {
  using S = Basic3DScene;
  return Resolved(r, kBasic3D, Export{"?GetInternalData@@YAPAXH@Z", &S::object},
                  Export{"HostBasic3D_MakeObject", &S::makeObject},
                  Export{"HostBasic3D_DeleteObject", &S::deleteObject},
                  Export{"HostBasic3D_PositionObject", &S::positionObject},
                  Export{"HostBasic3D_RotateObject", &S::rotateObject},
                  Export{"HostBasic3D_ScaleObject", &S::scaleObject},
                  Export{"HostBasic3D_AddLimb", &S::addLimb},
                  Export{"HostBasic3D_OffsetLimb", &S::offsetLimb},
                  Export{"HostBasic3D_RotateLimb", &S::rotateLimb},
                  Export{"HostBasic3D_ScaleLimb", &S::scaleLimb},
                  Export{"HostBasic3D_SetLimbMesh", &S::setLimbMesh},
                  Export{"HostBasic3D_RemoveLimbMesh", &S::removeLimbMesh},
                  Export{"HostBasic3D_SetLimbBox", &S::setLimbBox},
                  Export{"HostBasic3D_SetLimbSphere", &S::setLimbSphere},
                  Export{"HostBasic3D_LoadObject", &S::loadObject},
                  Export{"HostBasic3D_SetLimbPlane", &S::setLimbPlane},
                  Export{"HostBasic3D_SetPickResult", &S::setPickResult},
                  Export{"HostBasic3D_PickVariable", &S::pickVariable},
                  Export{"HostBasic3D_CallCount", &S::callCount});
}

MatrixScene MatrixSceneOf(const Runtime& r) {
  using S = MatrixScene;
  // GetProcAddress checks no signature, so the field types, taken from the module's header, have
  // to match what the DLL was built with.
  return Resolved(
      r, kMatrix, Export{"HostMatrix_Make", &S::make}, Export{"HostMatrix_Delete", &S::remove},
      Export{"HostMatrix_Position", &S::position}, Export{"HostMatrix_SetHeight", &S::setHeight},
      Export{"HostMatrix_SetVertexRecord", &S::setVertexRecord},
      Export{"HostMatrix_OverrideVertexCount", &S::overrideVertexCount},
      Export{"HostMatrix_LockCount", &S::lockCount},
      Export{"HostMatrix_UnlockCount", &S::unlockCount},
      Export{"HostMatrix_AllLockCount", &S::allLockCount},
      Export{"HostMatrix_AllUnlockCount", &S::allUnlockCount},
      Export{"HostMatrix_IsLocked", &S::isLocked}, Export{"HostMatrix_CallCount", &S::callCount});
}

}  // namespace host
