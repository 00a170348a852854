// Stand-in Matrix module: terrain matrices.
#include "host/matrix/matrix_api.h"

namespace {
int callCount = 0;
}  // namespace

extern "C" uint32_t __cdecl MatrixGetPositionXEx(int) {
  ++callCount;
  return 0;
}

extern "C" uint32_t __cdecl MatrixGetPositionYEx(int) {
  ++callCount;
  return 0;
}

extern "C" uint32_t __cdecl MatrixGetPositionZEx(int) {
  ++callCount;
  return 0;
}

extern "C" bool __cdecl MatrixLockVertexData(int) {
  ++callCount;
  return false;
}

extern "C" void* __cdecl MatrixGetVertexData(int) {
  ++callCount;
  return nullptr;
}

extern "C" int __cdecl MatrixGetNumVertices(int) {
  ++callCount;
  return 0;
}

extern "C" bool __cdecl MatrixUnlockVertexData(int) {
  ++callCount;
  return false;
}

extern "C" int __cdecl HostMatrix_CallCount() { return callCount; }
