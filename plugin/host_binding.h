// HostBinding: every host module handle, every host entry point the plug-in calls and the host
// variables it writes, gathered once when the host hands over its core data. Commands call host
// functions only through HostCall(), which gives a neutral result for an entry never resolved.
#pragma once

#include <windows.h>

#include <cstdint>
#include <type_traits>

#include "plugin/d3dx_matrix.h"

struct sOffsetMap;

struct HostBinding {
  HMODULE basic3dModule;
  HMODULE cameraModule;
  HMODULE vectorsModule;
  HMODULE matrixModule;
  HMODULE setupModule;

  struct {
    void*(__cdecl* getInternalData)(int object);                      // sObject of an object
    bool(__cdecl* getFVFValueOffsetMap)(DWORD fvf, sOffsetMap* map);  // fills the offset map
    DWORD(__cdecl* getLimbXDirection)(int object, int limb);          // result dropped
  } basic3d;

  struct {
    void*(__cdecl* getInternalData)(int camera);  // CameraRecord of a camera
    void(__cdecl* move)(float step);              // moves the current camera
  } camera;

  struct {
    int(__cdecl* makeVector3)(int id);
    int(__cdecl* makeMatrix)(int id);
    void(__cdecl* setIdentityMatrix)(int id);
    void(__cdecl* setVector3)(int id, float x, float y, float z);
    DWORD(__cdecl* getXVector3)(int id);  // a float's bits
    DWORD(__cdecl* getYVector3)(int id);
    DWORD(__cdecl* getZVector3)(int id);
    void(__cdecl* transformVectorCoordinates3)(int result, int source, int matrix);  // as a point
    void(__cdecl* normalizeVector3)(int result, int source);
    void(__cdecl* multiplyVector3)(int id, float factor);
    DWORD(__cdecl* inverseMatrix)(int result, int source);
    void(__cdecl* projectVector3)(int result, int source, int projection, int view, int world);
    D3DXMATRIX(__cdecl* getMatrix)(int id);
    void(__cdecl* getProjectionMatrix)(int id);  // current camera's first 64 bytes into a Matrix4
  } vectors;

  struct {
    int(__cdecl* getDisplayWidth)();
    int(__cdecl* getDisplayHeight)();
  } setup;

  struct {
    DWORD(__cdecl* getPositionXEx)(int matrix);  // a float's bits
    DWORD(__cdecl* getPositionYEx)(int matrix);
    DWORD(__cdecl* getPositionZEx)(int matrix);
    bool(__cdecl* lockVertexData)(int matrix);
    void*(__cdecl* getVertexData)(int matrix);
    int(__cdecl* getNumVertices)(int matrix);
    bool(__cdecl* unlockVertexData)(int matrix);
  } matrix;

  // The host's pick-result variables (32-bit float bits) and its current-camera pointer, found
  // inside the code of the host's getters; null while not located.
  uint32_t* pickVectorX;
  uint32_t* pickVectorY;
  uint32_t* pickVectorZ;
  uint32_t* pickDistance;
  void** currentCameraSlot;
};

extern HostBinding hostBinding;

// Binds to the host (handles, entry points, variables, reserved IDs) and releases what it loaded.
void BindHost(const void* coreData);
void UnbindHost();

// Keeps a parameter out of template deduction, so that an argument converts to it at the call.
template <class T>
struct Exactly {
  using type = T;
};

// Calls a host entry point; one that was never resolved is not called and yields R{}. The
// arguments take the entry's own parameter types at the call, where -Wconversion sees them.
template <class R, class... Params>
R HostCall(R(__cdecl* entry)(Params...), typename Exactly<Params>::type... args) {
  if (entry == nullptr) return R();
  return entry(args...);
}
