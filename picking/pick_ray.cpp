// The pick ray's arithmetic: the point transform with its divide by w, and the far point.
// Every named value is a 32-bit float between steps.
#include "picking/pick_ray.h"

#include <cmath>

Vec3f TransformPoint(const Vec3f& point, D3DXMATRIX matrix) {
  const D3DXMATRIX& m = matrix;
  const float w = point.x * m._14 + point.y * m._24 + point.z * m._34 + m._44;
  const float r = 1.0f / w;
  return {(point.x * m._11 + point.y * m._21 + point.z * m._31 + m._41) * r,
          (point.x * m._12 + point.y * m._22 + point.z * m._32 + m._42) * r,
          (point.x * m._13 + point.y * m._23 + point.z * m._33 + m._43) * r};
}

Vec3f NormalizedOrUnchanged(const Vec3f& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return v;
  const float factor = 1.0f / length;
  return {v.x * factor, v.y * factor, v.z * factor};
}

Vec3f FarPoint(float nx, float ny, const D3DXMATRIX& inverseProjection,
               const D3DXMATRIX& inverseView, float farPlane) {
  const Vec3f nearPoint = TransformPoint({nx, ny, 0.0f}, inverseProjection);
  const Vec3f direction = NormalizedOrUnchanged(nearPoint);
  const Vec3f farInView = {direction.x * farPlane, direction.y * farPlane, direction.z * farPlane};
  return TransformPoint(farInView, inverseView);
}
