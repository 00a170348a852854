// The stand-in Matrix module's exports: the host's terrain-matrix functions the plug-in binds
// to (decorated names in matrix.def) and the scene calls tests and the runner use.
#pragma once

#include <cstdint>

extern "C" {
// A matrix number that names no matrix gives position 0, no vertex data, 0 vertices, and
// false from the lock and the unlock. The vertex data is there only while it is locked.
uint32_t __cdecl MatrixGetPositionXEx(int matrix);  // a float's bits
uint32_t __cdecl MatrixGetPositionYEx(int matrix);
uint32_t __cdecl MatrixGetPositionZEx(int matrix);
bool __cdecl MatrixLockVertexData(int matrix);  // false when unknown or already locked
void* __cdecl MatrixGetVertexData(int matrix);
int __cdecl MatrixGetNumVertices(int matrix);
bool __cdecl MatrixUnlockVertexData(int matrix);  // false when unknown or not locked

// Terrain matrices: width by depth, in xSegments by zSegments tiles, flat at height 0 until
// heights are set per grid point. The vertex data holds four MatrixVertex records per tile.
// Tile j = tz * xSegments + tx covers grid points tx..tx+1 along x and tz..tz+1 along z; its
// records 4j..4j+3 are the corners (tx, tz), (tx, tz+1), (tx+1, tz+1), (tx+1, tz), each as
// x, z and the negated height relative to the matrix's position. Its triangles (4j, 4j+1,
// 4j+2) and (4j+2, 4j+3, 4j) share the diagonal from (tx, tz) to (tx+1, tz+1) and face up.
// Any int names a matrix; Make gives 1 when made, 0 when the number is taken, a segment count
// is below 1 or the vertex count would not fit in an int.
int __cdecl HostMatrix_Make(int matrix, float width, float depth, int xSegments, int zSegments);
int __cdecl HostMatrix_Delete(int matrix);  // 1 when deleted
void __cdecl HostMatrix_Position(int matrix, float x, float y, float z);
// Grid point 0..xSegments by 0..zSegments; every record at that corner gets the height.
void __cdecl HostMatrix_SetHeight(int matrix, int gridX, int gridZ, float height);
// Overwrites the first three floats of vertex record k (x, z, negated height); 1 when done.
int __cdecl HostMatrix_SetVertexRecord(int matrix, int k, float first, float second, float third);
// Makes GetNumVertices report count instead of the real number (-1 restores it). 1 when done;
// 0 for an unknown matrix or a count above the real number, which would lead past the data.
int __cdecl HostMatrix_OverrideVertexCount(int matrix, int count);
// LockVertexData and UnlockVertexData calls with this number while it named a matrix, and
// those calls with any number, matrix or not.
int __cdecl HostMatrix_LockCount(int matrix);
int __cdecl HostMatrix_UnlockCount(int matrix);
int __cdecl HostMatrix_AllLockCount();
int __cdecl HostMatrix_AllUnlockCount();
int __cdecl HostMatrix_IsLocked(int matrix);

int __cdecl HostMatrix_CallCount();  // calls of the host functions so far
}
