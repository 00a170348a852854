// Stand-in Basic3D module: the pick-result variables with their getters, the vertex-format
// offset map, and the count of host-function calls. Objects and meshes live in objects.cpp.
#include <cstring>

#include "host/basic3d/basic3d_api.h"
#include "host/basic3d/basic3d_internal.h"
#include "host/common/float_bits.h"

// The pick-result variables: 32-bit float bits, read by the getters in pick_getters.S.
extern "C" {
uint32_t hostPickVectorX = 0;
uint32_t hostPickVectorY = 0;
uint32_t hostPickVectorZ = 0;
uint32_t hostPickDistance = 0;
}

namespace {

int callCount = 0;

}  // namespace

void CountBasic3DCall() { ++callCount; }

extern "C" bool __cdecl Basic3DGetFVFValueOffsetMap(uint32_t fvf, HostOffsetMap* map) {
  CountBasic3DCall();
  if (map == nullptr) return false;
  FillOffsetMap(fvf, map);
  return true;
}

extern "C" void __cdecl HostBasic3D_SetPickResult(float x, float y, float z, float distance) {
  hostPickVectorX = BitsOf(x);
  hostPickVectorY = BitsOf(y);
  hostPickVectorZ = BitsOf(z);
  hostPickDistance = BitsOf(distance);
}

extern "C" uint32_t* __cdecl HostBasic3D_PickVariable(int which) {
  switch (which) {
    case 0:
      return &hostPickVectorX;
    case 1:
      return &hostPickVectorY;
    case 2:
      return &hostPickVectorZ;
    case 3:
      return &hostPickDistance;
    default:
      return nullptr;
  }
}

extern "C" int __cdecl HostBasic3D_CallCount() { return callCount; }
