// The stand-in Camera module's exports: the host functions the plug-in binds to (decorated
// names in camera.def) and the scene calls that tests and the runner use to set cameras up.
#pragma once

extern "C" {
void* __cdecl CameraGetInternalData(int camera);
void __cdecl CameraMove(float step);
bool __cdecl CameraUpdatePtr(int camera);  // behind the assembly entry ?UpdatePtr@@YA_NH@Z

int __cdecl HostCamera_Make(int camera);    // 1 when made, 0 when it exists or is negative
int __cdecl HostCamera_Delete(int camera);  // camera 0 cannot be deleted
int __cdecl HostCamera_Exists(int camera);
int __cdecl HostCamera_SetCurrent(int camera);
int __cdecl HostCamera_Current();
void* __cdecl HostCamera_CurrentRecord();
void __cdecl HostCamera_Position(int camera, float x, float y, float z);
void __cdecl HostCamera_Rotate(int camera, float xDegrees, float yDegrees, float zDegrees);
void __cdecl HostCamera_PointAt(int camera, float x, float y, float z);
void __cdecl HostCamera_SetRange(int camera, float nearPlane, float farPlane);
void __cdecl HostCamera_SetFov(int camera, float degrees);
void __cdecl HostCamera_SetAspect(int camera, float aspect);
void __cdecl HostCamera_SetView(int camera, int left, int top, int width, int height);
// The camera's Euler angles in degrees (x, y, z): as ROTATE CAMERA set them, or those of the
// direction POINT CAMERA turned it to (z 0). 1 when it exists.
int __cdecl HostCamera_GetAngles(int camera, float* angles);
// Moves the camera by `step` along the direction it looks.
void __cdecl HostCamera_Move(int camera, float step);
}
