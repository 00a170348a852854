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

int __cdecl HostMatrix_CallCount();  // calls of the host functions so far
}
