// The stand-in Vectors module's exports: the host's Vector3 and Matrix4 functions (decorated
// names in vectors.def) and the calls tests use to inspect and seed values.
#pragma once

#include <cstdint>

struct HostMatrix16 {
  float m[16];  // row by row, row vectors
};

extern "C" {
int __cdecl VectorsMakeVector3(int id);  // 1 when made, 0 when the id is taken
int __cdecl VectorsMakeMatrix(int id);
void __cdecl VectorsSetIdentityMatrix(int id);
void __cdecl VectorsSetVector3(int id, float x, float y, float z);
uint32_t __cdecl VectorsGetXVector3(int id);  // a float's bits
uint32_t __cdecl VectorsGetYVector3(int id);
uint32_t __cdecl VectorsGetZVector3(int id);
void __cdecl VectorsTransformVectorCoordinates3(int result, int source, int matrix);
void __cdecl VectorsNormalizeVector3(int result, int source);
void __cdecl VectorsMultiplyVector3(int id, float factor);
uint32_t __cdecl VectorsInverseMatrix(int result, int source);  // 1 when invertible
void __cdecl VectorsProjectVector3(int result, int source, int projection, int view, int world);
HostMatrix16 __cdecl VectorsGetMatrix(int id);
void __cdecl VectorsGetProjectionMatrix(int id);

int __cdecl HostVectors_Kind(int id);  // 0 none, 3 a Vector3, 4 a Matrix4
int __cdecl HostVectors_GetVector(int id, float* xyz);
int __cdecl HostVectors_SetMatrix(int id, const float* m16);  // makes it when missing
int __cdecl HostVectors_ReadMatrix(int id, float* m16);
int __cdecl HostVectors_CallCount();  // calls of the host functions so far
}
