// The plug-in's view of the host Camera module's record of one camera, as far as any command
// reads or writes it. The gaps belong to the host and are never touched.
#pragma once

#include <cstddef>
#include <cstdint>

#include "plugin/d3dx_matrix.h"

struct CameraRecord {
  D3DXMATRIX projectionMatrix;  // borrowed for one host call by the matrix captures
  D3DXMATRIX viewMatrix;
  unsigned char hostFields1[36];
  float positionX;
  float positionY;
  float positionZ;
  unsigned char hostFields2[24];
  int32_t viewX;  // view rectangle in screen pixels
  int32_t viewY;
  int32_t viewWidth;
  int32_t viewHeight;
  unsigned char hostFields3[148];
  float aspect;
  unsigned char hostFields4[4];
  float fov;  // in the host's own unit
  float nearPlane;
  float farPlane;
};

static_assert(offsetof(CameraRecord, projectionMatrix) == 0, "camera record layout");
static_assert(offsetof(CameraRecord, viewMatrix) == 64, "camera record layout");
static_assert(offsetof(CameraRecord, positionX) == 164, "camera record layout");
static_assert(offsetof(CameraRecord, positionY) == 168, "camera record layout");
static_assert(offsetof(CameraRecord, positionZ) == 172, "camera record layout");
static_assert(offsetof(CameraRecord, viewX) == 200, "camera record layout");
static_assert(offsetof(CameraRecord, viewY) == 204, "camera record layout");
static_assert(offsetof(CameraRecord, viewWidth) == 208, "camera record layout");
static_assert(offsetof(CameraRecord, viewHeight) == 212, "camera record layout");
static_assert(offsetof(CameraRecord, aspect) == 364, "camera record layout");
static_assert(offsetof(CameraRecord, fov) == 372, "camera record layout");
static_assert(offsetof(CameraRecord, nearPlane) == 376, "camera record layout");
static_assert(offsetof(CameraRecord, farPlane) == 380, "camera record layout");

// The record of a camera number, or null when the host has no such camera (or no Camera
// module entry to ask).
CameraRecord* CameraRecordOf(int camera);

// The record the host's current-camera pointer designates now, or null.
CameraRecord* CurrentCameraRecord();
