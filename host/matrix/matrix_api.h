// The stand-in Matrix module's exports: the host's terrain-matrix functions the plug-in binds
// to (decorated names in matrix.def) and the scene calls tests and the runner use.
#pragma once

#include <cstdint>

extern "C" {
uint32_t __cdecl MatrixGetPositionXEx(int matrix);  // a float's bits
uint32_t __cdecl MatrixGetPositionYEx(int matrix);
uint32_t __cdecl MatrixGetPositionZEx(int matrix);
bool __cdecl MatrixLockVertexData(int matrix);
void* __cdecl MatrixGetVertexData(int matrix);
int __cdecl MatrixGetNumVertices(int matrix);
bool __cdecl MatrixUnlockVertexData(int matrix);

// Terrain matrices: width by depth, in xSegments by zSegments tiles, flat at height 0 until
// heights are set per grid point. The vertex data holds four MatrixVertex records per tile.
int __cdecl HostMatrix_Make(int matrix, float width, float depth, int xSegments, int zSegments);
int __cdecl HostMatrix_Delete(int matrix);
void __cdecl HostMatrix_Position(int matrix, float x, float y, float z);
void __cdecl HostMatrix_SetHeight(int matrix, int gridX, int gridZ, float height);
// Overwrites the first three floats of vertex record k (x, z, negated height).
int __cdecl HostMatrix_SetVertexRecord(int matrix, int k, float first, float second, float third);
// Makes GetNumVertices report count instead of the real number (-1 restores it).
int __cdecl HostMatrix_OverrideVertexCount(int matrix, int count);
int __cdecl HostMatrix_LockCount(int matrix);    // LockVertexData calls so far
int __cdecl HostMatrix_UnlockCount(int matrix);  // UnlockVertexData calls so far
int __cdecl HostMatrix_IsLocked(int matrix);

int __cdecl HostMatrix_CallCount();  // calls of the host functions so far
}
