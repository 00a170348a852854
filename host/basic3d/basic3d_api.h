// The stand-in Basic3D module's exports: the host functions the plug-in binds to (decorated
// names in basic3d.def) and the scene calls tests and the runner use.
#pragma once

#include <cstdint>

struct HostOffsetMap;

extern "C" {
void* __cdecl Basic3DGetInternalData(int object);
bool __cdecl Basic3DGetFVFValueOffsetMap(uint32_t fvf, HostOffsetMap* map);
uint32_t __cdecl Basic3DGetLimbXDirection(int object, int limb);

// Objects and their limbs. An object is made empty; limbs are added to it and numbered from 0.
// A limb's world matrix is its own scale, rotation (x, then y, then z, in degrees) and offset,
// followed by the object's scale, rotation and position; it is kept current in the limb's
// record after every change.
int __cdecl HostBasic3D_MakeObject(int object);  // 1 when made, 0 when it exists
int __cdecl HostBasic3D_DeleteObject(int object);
void __cdecl HostBasic3D_PositionObject(int object, float x, float y, float z);
void __cdecl HostBasic3D_RotateObject(int object, float xDegrees, float yDegrees, float zDegrees);
void __cdecl HostBasic3D_ScaleObject(int object, float x, float y, float z);
// The object's position, rotation in degrees and scale factors, nine floats in that order;
// 1 when it exists, 0 (and nothing written) when not.
int __cdecl HostBasic3D_GetObjectPlacement(int object, float* placement);
// Moves the object by `distance` along its own z axis, as its rotation turns that axis.
void __cdecl HostBasic3D_MoveObject(int object, float distance);
// Whether the object is shown (1, as it is made) or hidden (0); -1 for no object. The picks
// do not look at it: they test the objects they are given.
void __cdecl HostBasic3D_SetObjectVisible(int object, int visible);
int __cdecl HostBasic3D_ObjectVisible(int object);
int __cdecl HostBasic3D_AddLimb(int object);  // the new limb's number, or -1
void __cdecl HostBasic3D_OffsetLimb(int object, int limb, float x, float y, float z);
void __cdecl HostBasic3D_RotateLimb(int object, int limb, float xDegrees, float yDegrees,
                                    float zDegrees);
void __cdecl HostBasic3D_ScaleLimb(int object, int limb, float x, float y, float z);

// A limb's mesh as the host stores it: vertices of format fvf (vertexCount of them, each as
// many floats as the format needs), an optional 16-bit index list, the primitive type
// (4 list, 5 strip, 6 fan, or any other number) and the primitive count. Copied; 1 on success.
int __cdecl HostBasic3D_SetLimbMesh(int object, int limb, uint32_t fvf, const float* vertices,
                                    uint32_t vertexCount, const uint16_t* indices,
                                    uint32_t indexCount, int primitiveType, int primitiveCount);
void __cdecl HostBasic3D_RemoveLimbMesh(int object, int limb);
// Ready-made meshes, centred on the limb's origin, as indexed triangle lists (position,
// normal and one texture set); a sphere of more vertices than 16-bit indices can number as a
// plain list. A sphere has 2 to 256 rings and 3 to 256 segments.
int __cdecl HostBasic3D_SetLimbBox(int object, int limb, float width, float height, float depth);
int __cdecl HostBasic3D_SetLimbSphere(int object, int limb, float radius, int rings, int segments);
int __cdecl HostBasic3D_SetLimbPlane(int object, int limb, float width, float depth);  // in x-z

// A new object made from the meshes of a mesh file's bytes (host/basic3d/mesh_file.h): one
// limb per mesh, in the file's order. The number of limbs, or 0 with the reason in why (cut to
// whySize bytes with its terminating zero) when the bytes are no valid mesh file or the object
// exists.
int __cdecl HostBasic3D_LoadObject(int object, const uint8_t* data, uint32_t size, char* why,
                                   uint32_t whySize);

// Seeds the four pick-result variables (x, y, z, distance).
void __cdecl HostBasic3D_SetPickResult(float x, float y, float z, float distance);
// The address of pick variable 0..3 (x, y, z, distance), or null.
uint32_t* __cdecl HostBasic3D_PickVariable(int which);
int __cdecl HostBasic3D_CallCount();  // calls of the host functions so far, getters excluded
}
