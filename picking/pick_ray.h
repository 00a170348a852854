// PickRay: the segment from a camera's eye to the point at its far distance along the line of
// sight through a screen point, built from the camera's inverse projection and inverse view.
// Pure float arithmetic, no host types and no Windows header.
#pragma once

#include "picking/ray_triangle.h"
#include "plugin/d3dx_matrix.h"

struct PickRay {
  Vec3f start;  // the camera's position
  Vec3f end;    // farPlane away from it, through the screen point
};

// The point (x, y, z, 1) as a row vector times the matrix, then x, y and z times 1 / w, the
// resulting w's reciprocal: one division, and no test for w = 0, where the point comes out
// infinite or not a number.
Vec3f TransformPoint(const Vec3f& point, D3DXMATRIX matrix);

// v scaled to length 1; a vector of length 0 comes back unchanged.
Vec3f NormalizedOrUnchanged(const Vec3f& v);

// The far end of the ray through device point (nx, ny): carried back to view space by the
// inverse projection, put at distance farPlane from the eye, and carried into world space by the
// inverse view. It lies on a sphere around the eye, not on the far clipping plane.
Vec3f FarPoint(float nx, float ny, const D3DXMATRIX& inverseProjection,
               const D3DXMATRIX& inverseView, float farPlane);
