// The stand-in Basic3D module's exports: the host functions the plug-in binds to (decorated
// names in basic3d.def) and the scene calls tests and the runner use.
#pragma once

#include <cstdint>

struct HostOffsetMap;

extern "C" {
void* __cdecl Basic3DGetInternalData(int object);
bool __cdecl Basic3DGetFVFValueOffsetMap(uint32_t fvf, HostOffsetMap* map);
uint32_t __cdecl Basic3DGetLimbXDirection(int object, int limb);

// Seeds the four pick-result variables (x, y, z, distance).
void __cdecl HostBasic3D_SetPickResult(float x, float y, float z, float distance);
// The address of pick variable 0..3 (x, y, z, distance), or null.
uint32_t* __cdecl HostBasic3D_PickVariable(int which);
int __cdecl HostBasic3D_CallCount();  // calls of the host functions so far, getters excluded
}
