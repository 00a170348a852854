// The stand-in Camera module's record of one camera. Its first 384 bytes follow the host's
// layout, which the plug-in reads in place; the module's own bookkeeping comes after them.
#pragma once

#include <cstddef>
#include <cstdint>

struct HostCameraData {
  float projection[16];  // row by row, row vectors, left-handed, Direct3D depth 0..1
  float view[16];
  uint8_t reserved0[36];
  float posX, posY, posZ;
  uint8_t reserved1[24];
  int32_t viewLeft, viewTop, viewWidth, viewHeight;
  uint8_t reserved2[148];
  float aspectRatio;
  uint8_t reserved3[4];
  float fovDegrees;
  float zNear;
  float zFar;
  // Module bookkeeping, past the shared layout.
  float orientation[9];  // camera-to-world rotation, rows are the camera's x, y, z axes
};

static_assert(offsetof(HostCameraData, projection) == 0, "host camera layout");
static_assert(offsetof(HostCameraData, view) == 64, "host camera layout");
static_assert(offsetof(HostCameraData, posX) == 164, "host camera layout");
static_assert(offsetof(HostCameraData, posY) == 168, "host camera layout");
static_assert(offsetof(HostCameraData, posZ) == 172, "host camera layout");
static_assert(offsetof(HostCameraData, viewLeft) == 200, "host camera layout");
static_assert(offsetof(HostCameraData, viewTop) == 204, "host camera layout");
static_assert(offsetof(HostCameraData, viewWidth) == 208, "host camera layout");
static_assert(offsetof(HostCameraData, viewHeight) == 212, "host camera layout");
static_assert(offsetof(HostCameraData, aspectRatio) == 364, "host camera layout");
static_assert(offsetof(HostCameraData, fovDegrees) == 372, "host camera layout");
static_assert(offsetof(HostCameraData, zNear) == 376, "host camera layout");
static_assert(offsetof(HostCameraData, zFar) == 380, "host camera layout");
static_assert(offsetof(HostCameraData, orientation) == 384, "host camera layout");

// The byte the unused gaps of a record are filled with, so tests can see they stay untouched.
constexpr uint8_t kCameraGapFill = 0xC5;
