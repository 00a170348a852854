// Binding to the host modules, done once when the host hands over its core data: module
// handles, entry points by their decorated names, the host variables the plug-in writes, and
// the reserved scratch vectors and matrices. Unbinding releases the two modules loaded here.
#include <cstring>

#include "plugin/core_data.h"
#include "plugin/host_binding.h"
#include "plugin/reserved_ids.h"

HostBinding hostBinding;

namespace {

template <class Entry>
void Resolve(HMODULE module, const char* name, Entry& entry) {
  FARPROC address = GetProcAddress(module, name);
  static_assert(sizeof entry == sizeof address, "entry points are plain code addresses");
  std::memcpy(&entry, &address, sizeof entry);
}

// The host's getters of its pick variables and its UpdatePtr keep the address of their
// variable as the 32-bit operand at byte 6 of their code; that is how the variable is found.
template <class Variable>
void LocateVariable(HMODULE module, const char* getterName, Variable*& variable) {
  variable = nullptr;
  FARPROC getter = GetProcAddress(module, getterName);
  if (getter == nullptr) return;
  const unsigned char* code = nullptr;
  std::memcpy(&code, &getter, sizeof code);
  uint32_t address = 0;
  std::memcpy(&address, code + 6, sizeof address);
  variable = reinterpret_cast<Variable*>(static_cast<uintptr_t>(address));
}

void BindBasic3D(HMODULE m) {
  Resolve(m, "?GetInternalData@@YAPAXH@Z", hostBinding.basic3d.getInternalData);
  Resolve(m, "?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z",
          hostBinding.basic3d.getFVFValueOffsetMap);
  Resolve(m, "?GetLimbXDirection@@YAKHH@Z", hostBinding.basic3d.getLimbXDirection);
  LocateVariable(m, "?GetPickDistance@@YAKXZ", hostBinding.pickDistance);
  LocateVariable(m, "?GetPickVectorX@@YAKXZ", hostBinding.pickVectorX);
  LocateVariable(m, "?GetPickVectorY@@YAKXZ", hostBinding.pickVectorY);
  LocateVariable(m, "?GetPickVectorZ@@YAKXZ", hostBinding.pickVectorZ);
}

void BindCamera(HMODULE m) {
  Resolve(m, "?GetInternalData@@YAPAXH@Z", hostBinding.camera.getInternalData);
  Resolve(m, "?Move@@YAXM@Z", hostBinding.camera.move);
  LocateVariable(m, "?UpdatePtr@@YA_NH@Z", hostBinding.currentCameraSlot);
}

void BindVectors(HMODULE m) {
  auto& v = hostBinding.vectors;
  Resolve(m, "?MakeVector3@@YAHH@Z", v.makeVector3);
  Resolve(m, "?MakeMatrix@@YAHH@Z", v.makeMatrix);
  Resolve(m, "?SetIdentityMatrix@@YAXH@Z", v.setIdentityMatrix);
  Resolve(m, "?SetVector3@@YAXHMMM@Z", v.setVector3);
  Resolve(m, "?GetXVector3@@YAKH@Z", v.getXVector3);
  Resolve(m, "?GetYVector3@@YAKH@Z", v.getYVector3);
  Resolve(m, "?GetZVector3@@YAKH@Z", v.getZVector3);
  Resolve(m, "?TransformVectorCoordinates3@@YAXHHH@Z", v.transformVectorCoordinates3);
  Resolve(m, "?NormalizeVector3@@YAXHH@Z", v.normalizeVector3);
  Resolve(m, "?MultiplyVector3@@YAXHM@Z", v.multiplyVector3);
  Resolve(m, "?InverseMatrix@@YAKHH@Z", v.inverseMatrix);
  Resolve(m, "?ProjectVector3@@YAXHHHHH@Z", v.projectVector3);
  Resolve(m, "?GetMatrix@@YA?AUD3DXMATRIX@@H@Z", v.getMatrix);
  Resolve(m, "?GetProjectionMatrix@@YAXH@Z", v.getProjectionMatrix);

  for (int id = kFirstReservedVector; id <= kLastReservedVector; ++id) {
    HostCall(v.makeVector3, id);
  }
  for (int id = kFirstReservedMatrix; id <= kLastReservedMatrix; ++id) {
    HostCall(v.makeMatrix, id);
  }
  HostCall(v.setIdentityMatrix, kIdentityWorkMatrix);
}

void BindSetup(HMODULE m) {
  Resolve(m, "?GetDisplayWidth@@YAHXZ", hostBinding.setup.getDisplayWidth);
  Resolve(m, "?GetDisplayHeight@@YAHXZ", hostBinding.setup.getDisplayHeight);
}

void BindMatrix(HMODULE m) {
  auto& t = hostBinding.matrix;
  Resolve(m, "?GetPositionXEx@@YAKH@Z", t.getPositionXEx);
  Resolve(m, "?GetPositionYEx@@YAKH@Z", t.getPositionYEx);
  Resolve(m, "?GetPositionZEx@@YAKH@Z", t.getPositionZEx);
  Resolve(m, "?LockVertexData@@YA_NH@Z", t.lockVertexData);
  Resolve(m, "?GetVertexData@@YAPAXH@Z", t.getVertexData);
  Resolve(m, "?GetNumVertices@@YAHH@Z", t.getNumVertices);
  Resolve(m, "?UnlockVertexData@@YA_NH@Z", t.unlockVertexData);
}

}  // namespace

void BindHost(const void* coreData) {
  hostBinding.basic3dModule = CoreDataModule(coreData, kCoreDataBasic3DOffset);
  hostBinding.cameraModule = LoadLibraryA("dbprocameradebug.dll");
  hostBinding.vectorsModule = CoreDataModule(coreData, kCoreDataVectorsOffset);
  hostBinding.matrixModule = CoreDataModule(coreData, kCoreDataMatrixOffset);
  hostBinding.setupModule = LoadLibraryA("dbprosetupdebug.dll");

  if (hostBinding.basic3dModule != nullptr) BindBasic3D(hostBinding.basic3dModule);
  if (hostBinding.cameraModule != nullptr) BindCamera(hostBinding.cameraModule);
  if (hostBinding.vectorsModule != nullptr) BindVectors(hostBinding.vectorsModule);
  if (hostBinding.setupModule != nullptr) BindSetup(hostBinding.setupModule);
  if (hostBinding.matrixModule != nullptr) BindMatrix(hostBinding.matrixModule);
}

void UnbindHost() {
  if (hostBinding.cameraModule != nullptr) FreeLibrary(hostBinding.cameraModule);
  if (hostBinding.setupModule != nullptr) FreeLibrary(hostBinding.setupModule);
  // Nothing may reach the host after this: every command now finds its modules missing.
  hostBinding = HostBinding{};
}
