// Binding to the host modules, done once when the host hands over its core data: module
// handles, entry points by their decorated names, the host variables the plug-in writes, and
// the reserved scratch vectors and matrices. Unbinding releases the two modules loaded here.
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "plugin/core_data.h"
#include "plugin/host_binding.h"
#include "plugin/reserved_ids.h"

HostBinding hostBinding;

namespace {

// One host entry point of a module: its decorated name and the HostBinding field it fills.
struct EntryPoint {
  const char* name;
  void* entry;
};

// One host variable, found through a getter of its module: where HostBinding keeps its address.
struct HostVariable {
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

// One module's group: its entry points in order, then its variables in order.
void BindGroup(HMODULE module, std::initializer_list<EntryPoint> entryPoints,
               std::initializer_list<HostVariable> variables) {
  for (const EntryPoint& entryPoint : entryPoints) Resolve(module, entryPoint);
  for (const HostVariable& variable : variables) Locate(module, variable);
}

void BindBasic3D() {
  auto& b = hostBinding.basic3d;
  BindGroup(
      hostBinding.basic3dModule,
      {
          {"?GetInternalData@@YAPAXH@Z", EntryField(b.getInternalData)},
          {"?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z", EntryField(b.getFVFValueOffsetMap)},
          {"?GetLimbXDirection@@YAKHH@Z", EntryField(b.getLimbXDirection)},
      },
      {
          {"?GetPickDistance@@YAKXZ", VariableField(hostBinding.pickDistance)},
          {"?GetPickVectorX@@YAKXZ", VariableField(hostBinding.pickVectorX)},
          {"?GetPickVectorY@@YAKXZ", VariableField(hostBinding.pickVectorY)},
          {"?GetPickVectorZ@@YAKXZ", VariableField(hostBinding.pickVectorZ)},
      });
}

void BindCamera() {
  auto& c = hostBinding.camera;
  BindGroup(hostBinding.cameraModule,
            {
                {"?GetInternalData@@YAPAXH@Z", EntryField(c.getInternalData)},
                {"?Move@@YAXM@Z", EntryField(c.move)},
            },
            {{"?UpdatePtr@@YA_NH@Z", VariableField(hostBinding.currentCameraSlot)}});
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

void BindVectors() {
  auto& v = hostBinding.vectors;
  BindGroup(
      hostBinding.vectorsModule,
      {
          {"?MakeVector3@@YAHH@Z", EntryField(v.makeVector3)},
          {"?MakeMatrix@@YAHH@Z", EntryField(v.makeMatrix)},
          {"?SetIdentityMatrix@@YAXH@Z", EntryField(v.setIdentityMatrix)},
          {"?SetVector3@@YAXHMMM@Z", EntryField(v.setVector3)},
          {"?GetXVector3@@YAKH@Z", EntryField(v.getXVector3)},
          {"?GetYVector3@@YAKH@Z", EntryField(v.getYVector3)},
          {"?GetZVector3@@YAKH@Z", EntryField(v.getZVector3)},
          {"?TransformVectorCoordinates3@@YAXHHH@Z", EntryField(v.transformVectorCoordinates3)},
          {"?NormalizeVector3@@YAXHH@Z", EntryField(v.normalizeVector3)},
          {"?MultiplyVector3@@YAXHM@Z", EntryField(v.multiplyVector3)},
          {"?InverseMatrix@@YAKHH@Z", EntryField(v.inverseMatrix)},
          {"?ProjectVector3@@YAXHHHHH@Z", EntryField(v.projectVector3)},
          {"?GetMatrix@@YA?AUD3DXMATRIX@@H@Z", EntryField(v.getMatrix)},
          {"?GetProjectionMatrix@@YAXH@Z", EntryField(v.getProjectionMatrix)},
      },
      {});
  MakeReservedObjects();
}

void BindSetup() {
  auto& s = hostBinding.setup;
  BindGroup(hostBinding.setupModule,
            {
                {"?GetDisplayWidth@@YAHXZ", EntryField(s.getDisplayWidth)},
                {"?GetDisplayHeight@@YAHXZ", EntryField(s.getDisplayHeight)},
            },
            {});
}

void BindMatrix() {
  auto& t = hostBinding.matrix;
  BindGroup(hostBinding.matrixModule,
            {
                {"?GetPositionXEx@@YAKH@Z", EntryField(t.getPositionXEx)},
                {"?GetPositionYEx@@YAKH@Z", EntryField(t.getPositionYEx)},
                {"?GetPositionZEx@@YAKH@Z", EntryField(t.getPositionZEx)},
                {"?LockVertexData@@YA_NH@Z", EntryField(t.lockVertexData)},
                {"?GetVertexData@@YAPAXH@Z", EntryField(t.getVertexData)},
                {"?GetNumVertices@@YAHH@Z", EntryField(t.getNumVertices)},
                {"?UnlockVertexData@@YA_NH@Z", EntryField(t.unlockVertexData)},
            },
            {});
}

}  // namespace

void BindHost(const void* coreData) {
  hostBinding.basic3dModule = CoreDataModule(coreData, kCoreDataBasic3DOffset);
  hostBinding.cameraModule = LoadLibraryA("dbprocameradebug.dll");
  hostBinding.vectorsModule = CoreDataModule(coreData, kCoreDataVectorsOffset);
  hostBinding.matrixModule = CoreDataModule(coreData, kCoreDataMatrixOffset);
  hostBinding.setupModule = LoadLibraryA("dbprosetupdebug.dll");

  // Group by group, each only when its module is there: Basic3D with the pick variables,
  // Camera with the current-camera slot, Vectors with the reserved objects, Setup, Matrix.
  if (hostBinding.basic3dModule != nullptr) BindBasic3D();
  if (hostBinding.cameraModule != nullptr) BindCamera();
  if (hostBinding.vectorsModule != nullptr) BindVectors();
  if (hostBinding.setupModule != nullptr) BindSetup();
  if (hostBinding.matrixModule != nullptr) BindMatrix();
}

void UnbindHost() {
  if (hostBinding.cameraModule != nullptr) FreeLibrary(hostBinding.cameraModule);
  if (hostBinding.setupModule != nullptr) FreeLibrary(hostBinding.setupModule);
  // Nothing may reach the host after this: every command now finds its modules missing.
  hostBinding = HostBinding{};
}
