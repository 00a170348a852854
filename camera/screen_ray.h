// The line of sight through a screen point of a camera, as the host's vector operations build
// it: the camera and device point a screen pixel names, the camera's inverted matrices, and the
// world point at a distance along the line. "ZR CONVERT 2D TO 3D" and "ZR PICK MATRIX" share the
// point, so that the same camera and pixel give them the same bits; "ZR PICK LIMB" builds its
// far point from the same inverted matrices.
#pragma once

#include "camera/camera_record.h"

// A screen pixel of a camera: the camera's record and the pixel's normalised device coordinates.
struct CameraScreenPoint {
  const CameraRecord* record;
  float nx;
  float ny;
};

// False for a camera the host does not have, or a view without width or height (which would
// divide by zero); the caller gives its own no-hit result then.
bool CameraScreenPointOf(int camera, int x, int y, CameraScreenPoint* point);

// The camera's view and projection matrices captured into ViewWorkMatrix and
// ProjectionWorkMatrix and inverted there by the host.
void InvertCameraMatrices(int camera);

// (nx, ny) are the screen point's normalised device coordinates. Leaves the point in
// WorkVector and the inverted view and projection in ViewWorkMatrix and ProjectionWorkMatrix.
void HostPointAlongScreenRay(int camera, float nx, float ny, float distance);
