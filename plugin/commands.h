// Every function Mirelo.dll exports, grouped by what it serves. All are cdecl; a result of
// letter O in the command table is a double on the x87 stack, letter L a 32-bit integer.
#pragma once

extern "C" {

// Host entry points, exported under their decorated names.
void __cdecl MireloConstructor();
void __cdecl MireloReceiveCoreDataPtr(void* coreData);
void __cdecl MireloDestructor();

// Camera queries (camera/camera_queries.cpp).
double __cdecl ZR_Camera_GetCameraFOV(int camera);
double __cdecl ZR_Camera_GetCameraNear(int camera);
double __cdecl ZR_Camera_GetCameraFar(int camera);
int __cdecl ZR_Camera_GetCameraViewX(int camera);
int __cdecl ZR_Camera_GetCameraViewY(int camera);
int __cdecl ZR_Camera_GetCameraWidth(int camera);
int __cdecl ZR_Camera_GetCameraHeight(int camera);
double __cdecl ZR_Camera_GetCameraAspect(int camera);

// World/screen conversion (camera/convert_3d_to_2d.cpp, camera/convert_2d_to_3d.cpp).
void __cdecl ZR_Camera_Convert3DTo2D(int camera, float x, float y, float z);
void __cdecl ZR_Camera_Convert3DTo2DVector(int camera, int vector);
void __cdecl ZR_Camera_Convert2DTo3D(int camera, int x, int y, float distance);

// Matrix4 access and projection override (camera/matrix4_elements.cpp,
// camera/set_projection_matrix.cpp).
double __cdecl ZR_Vectors_GetMatrixElement(int matrix, int element);
void __cdecl ZR_Vectors_SetMatrixElement(int matrix, int element, float value);
void __cdecl ZR_Vectors_SetProjectionMatrix(int camera, int matrix);

// Pick result (picking/pick_result.cpp).
int __cdecl ZR_GetPickPoly();

// Terrain matrices (picking/intersect_matrix.cpp, picking/pick_matrix.cpp).
double __cdecl ZR_Matrix_IntersectMatrix(int matrix, float x, float y, float z, float toX,
                                         float toY, float toZ);
int __cdecl ZR_Matrix_PickMatrix(int camera, int x, int y, int matrixStart, int matrixEnd);

// Limb intersection and pick (picking/intersect_limb.cpp, picking/pick_limb.cpp).
double __cdecl ZR_Basic3D_IntersectLimb(int object, int limb, float x, float y, float z, float toX,
                                        float toY, float toZ);
int __cdecl ZR_Basic3D_PickLimb(int camera, int x, int y, int object, int limbStart, int limbEnd);

}  // extern "C"
