// Binding to the host modules, done once when the host hands over its core data: module
// handles, entry points by their decorated names, the host variables the plug-in writes, and
// the reserved scratch vectors and matrices. Unbinding releases the two modules loaded here.
#include <cstring>
#include <type_traits>

#include "plugin/core_data.h"
#include "plugin/host_binding.h"
#include "plugin/reserved_ids.h"

HostBinding hostBinding;

namespace {

using ModuleHandle = HMODULE HostBinding::*;

// One host entry point: its module, its decorated name and the HostBinding field it fills.
struct EntryPoint {
  ModuleHandle module;
  const char* name;
  void* entry;
};

// One host variable, found through a getter of its module: where HostBinding keeps its address.
struct HostVariable {
  ModuleHandle module;
  const char* getterName;
  void* address;
};

template <class Entry>
void* EntryField(Entry& entry) {
  static_assert(std::is_function_v<std::remove_pointer_t<Entry>>, "an entry point field");
  static_assert(sizeof entry == sizeof(FARPROC), "entry points are plain code addresses");
  return &entry;
}

template <class Variable>
void* VariableField(Variable*& variable) {
  static_assert(sizeof variable == sizeof(uint32_t), "host addresses are 32-bit");
  return &variable;
}

void Resolve(HMODULE module, const EntryPoint& entryPoint) {
  const FARPROC address = GetProcAddress(module, entryPoint.name);
  std::memcpy(entryPoint.entry, &address, sizeof address);
}

// The host's getters of its pick variables and its UpdatePtr keep the address of their
// variable as the 32-bit operand at byte 6 of their code; that is how the variable is found.
void Locate(HMODULE module, const HostVariable& variable) {
  void* found = nullptr;
  const FARPROC getter = GetProcAddress(module, variable.getterName);
  if (getter != nullptr) {
    const unsigned char* code = nullptr;
    std::memcpy(&code, &getter, sizeof code);
    uint32_t address = 0;
    std::memcpy(&address, code + 6, sizeof address);
    found = reinterpret_cast<void*>(static_cast<uintptr_t>(address));
  }
  std::memcpy(variable.address, &found, sizeof found);
}

void FindEntryPointsAndVariables() {
  constexpr ModuleHandle kBasic3D = &HostBinding::basic3dModule;
  constexpr ModuleHandle kCamera = &HostBinding::cameraModule;
  constexpr ModuleHandle kVectors = &HostBinding::vectorsModule;
  constexpr ModuleHandle kSetup = &HostBinding::setupModule;
  constexpr ModuleHandle kMatrix = &HostBinding::matrixModule;
  auto& b = hostBinding.basic3d;
  auto& c = hostBinding.camera;
  auto& v = hostBinding.vectors;
  auto& s = hostBinding.setup;
  auto& t = hostBinding.matrix;
  const EntryPoint entryPoints[] = {
      {kBasic3D, "?GetInternalData@@YAPAXH@Z", EntryField(b.getInternalData)},
      {kBasic3D, "?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z",
       EntryField(b.getFVFValueOffsetMap)},
      {kBasic3D, "?GetLimbXDirection@@YAKHH@Z", EntryField(b.getLimbXDirection)},
      {kCamera, "?GetInternalData@@YAPAXH@Z", EntryField(c.getInternalData)},
      {kCamera, "?Move@@YAXM@Z", EntryField(c.move)},
      {kVectors, "?MakeVector3@@YAHH@Z", EntryField(v.makeVector3)},
      {kVectors, "?MakeMatrix@@YAHH@Z", EntryField(v.makeMatrix)},
      {kVectors, "?SetIdentityMatrix@@YAXH@Z", EntryField(v.setIdentityMatrix)},
      {kVectors, "?SetVector3@@YAXHMMM@Z", EntryField(v.setVector3)},
      {kVectors, "?GetXVector3@@YAKH@Z", EntryField(v.getXVector3)},
      {kVectors, "?GetYVector3@@YAKH@Z", EntryField(v.getYVector3)},
      {kVectors, "?GetZVector3@@YAKH@Z", EntryField(v.getZVector3)},
      {kVectors, "?TransformVectorCoordinates3@@YAXHHH@Z",
       EntryField(v.transformVectorCoordinates3)},
      {kVectors, "?NormalizeVector3@@YAXHH@Z", EntryField(v.normalizeVector3)},
      {kVectors, "?MultiplyVector3@@YAXHM@Z", EntryField(v.multiplyVector3)},
      {kVectors, "?InverseMatrix@@YAKHH@Z", EntryField(v.inverseMatrix)},
      {kVectors, "?ProjectVector3@@YAXHHHHH@Z", EntryField(v.projectVector3)},
      {kVectors, "?GetMatrix@@YA?AUD3DXMATRIX@@H@Z", EntryField(v.getMatrix)},
      {kVectors, "?GetProjectionMatrix@@YAXH@Z", EntryField(v.getProjectionMatrix)},
      {kSetup, "?GetDisplayWidth@@YAHXZ", EntryField(s.getDisplayWidth)},
      {kSetup, "?GetDisplayHeight@@YAHXZ", EntryField(s.getDisplayHeight)},
      {kMatrix, "?GetPositionXEx@@YAKH@Z", EntryField(t.getPositionXEx)},
      {kMatrix, "?GetPositionYEx@@YAKH@Z", EntryField(t.getPositionYEx)},
      {kMatrix, "?GetPositionZEx@@YAKH@Z", EntryField(t.getPositionZEx)},
      {kMatrix, "?LockVertexData@@YA_NH@Z", EntryField(t.lockVertexData)},
      {kMatrix, "?GetVertexData@@YAPAXH@Z", EntryField(t.getVertexData)},
      {kMatrix, "?GetNumVertices@@YAHH@Z", EntryField(t.getNumVertices)},
      {kMatrix, "?UnlockVertexData@@YA_NH@Z", EntryField(t.unlockVertexData)},
  };
  for (const EntryPoint& entryPoint : entryPoints) {
    const HMODULE module = hostBinding.*entryPoint.module;
    if (module != nullptr) Resolve(module, entryPoint);
  }

  const HostVariable variables[] = {
      {kBasic3D, "?GetPickDistance@@YAKXZ", VariableField(hostBinding.pickDistance)},
      {kBasic3D, "?GetPickVectorX@@YAKXZ", VariableField(hostBinding.pickVectorX)},
      {kBasic3D, "?GetPickVectorY@@YAKXZ", VariableField(hostBinding.pickVectorY)},
      {kBasic3D, "?GetPickVectorZ@@YAKXZ", VariableField(hostBinding.pickVectorZ)},
      {kCamera, "?UpdatePtr@@YA_NH@Z", VariableField(hostBinding.currentCameraSlot)},
  };
  for (const HostVariable& variable : variables) {
    const HMODULE module = hostBinding.*variable.module;
    if (module != nullptr) Locate(module, variable);
  }
}

void MakeReservedObjects() {
  const auto& v = hostBinding.vectors;
  for (int id = kFirstReservedVector; id <= kLastReservedVector; ++id) {
    HostCall(v.makeVector3, id);
  }
  for (int id = kFirstReservedMatrix; id <= kLastReservedMatrix; ++id) {
    HostCall(v.makeMatrix, id);
  }
  HostCall(v.setIdentityMatrix, kIdentityWorkMatrix);
}

}  // namespace

void BindHost(const void* coreData) {
  hostBinding.basic3dModule = CoreDataModule(coreData, kCoreDataBasic3DOffset);
  hostBinding.cameraModule = LoadLibraryA("dbprocameradebug.dll");
  hostBinding.vectorsModule = CoreDataModule(coreData, kCoreDataVectorsOffset);
  hostBinding.matrixModule = CoreDataModule(coreData, kCoreDataMatrixOffset);
  hostBinding.setupModule = LoadLibraryA("dbprosetupdebug.dll");

  FindEntryPointsAndVariables();
  if (hostBinding.vectorsModule != nullptr) MakeReservedObjects();
}

void UnbindHost() {
  if (hostBinding.cameraModule != nullptr) FreeLibrary(hostBinding.cameraModule);
  if (hostBinding.setupModule != nullptr) FreeLibrary(hostBinding.setupModule);
  // Nothing may reach the host after this: every command now finds its modules missing.
  hostBinding = HostBinding{};
}
