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

// Pick result (picking/pick_result.cpp).
int __cdecl ZR_GetPickPoly();

// Limb intersection and pick (picking/intersect_limb.cpp, picking/pick_limb.cpp).
double __cdecl ZR_Basic3D_IntersectLimb(int object, int limb, float x, float y, float z, float toX,
                                        float toY, float toZ);
int __cdecl ZR_Basic3D_PickLimb(int camera, int x, int y, int object, int limbStart, int limbEnd);

}  // extern "C"
