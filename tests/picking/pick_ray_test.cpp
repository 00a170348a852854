// The pick ray's arithmetic on its own, from the plug-in's own objects: the point transform
// with its divide by w, screen points to device coordinates, normalising, and the far point.
#include "picking/pick_ray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "camera/screen_point.h"

namespace {

D3DXMATRIX Identity() {
  D3DXMATRIX m = {};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

D3DXMATRIX Translation(float x, float y, float z) {
  D3DXMATRIX m = Identity();
  m._41 = x;
  m._42 = y;
  m._43 = z;
  return m;
}

void ExpectEqual(const Vec3f& actual, const Vec3f& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST(TransformPoint, MultipliesTheRowVectorAndDividesByW) {
  D3DXMATRIX rowVector = Identity();
  rowVector._12 = 1.0f;  // x feeds into y; a column-vector product would feed y into x
  D3DXMATRIX halving = Translation(4, 5, 6);
  halving._44 = 2.0f;
  D3DXMATRIX projective = Identity();
  projective._14 = 1.0f;  // w = x + 1
  struct Case {
    Vec3f point;
    D3DXMATRIX matrix;
    Vec3f expected;
  } cases[] = {
      {{1, 2, 3}, Identity(), {1, 2, 3}},          {{1, 2, 3}, Translation(4, 5, 6), {5, 7, 9}},
      {{1, 0, 0}, rowVector, {1, 1, 0}},           {{0, 1, 0}, rowVector, {0, 1, 0}},
      {{1, 2, 3}, halving, {2.5f, 3.5f, 4.5f}},    {{1, 2, 3}, projective, {0.5f, 1, 1.5f}},
      {{-3, 2, 3}, projective, {1.5f, -1, -1.5f}},
  };
  for (const Case& c : cases) ExpectEqual(TransformPoint(c.point, c.matrix), c.expected);
}

TEST(TransformPoint, AtWZeroComesOutNotFinite) {
  D3DXMATRIX m = Identity();
  m._14 = -1.0f;  // w = 1 - x
  const Vec3f p = TransformPoint({1, 0, 0}, m);
  EXPECT_TRUE(std::isinf(p.x));
  EXPECT_TRUE(std::isnan(p.y));  // 0 times infinity
  EXPECT_TRUE(std::isnan(p.z));
}

TEST(ScreenToDevice, MapsTheViewRectangleOntoMinusOneToOne) {
  // View 200 x 100 at (-50, 20).
  struct Case {
    int x, y;
    float nx, ny;
  } cases[] = {
      {50, 70, 0, 0},       {-50, 20, -1, 1},    {150, 120, 1, -1}, {-50, 120, -1, -1},
      {0, 45, -0.5f, 0.5f}, {-150, 0, -2, 1.4f}, {250, 220, 2, -3},
  };
  for (const Case& c : cases) {
    float nx = 9, ny = 9;
    ASSERT_TRUE(ScreenToDevice(c.x, c.y, -50, 20, 200, 100, &nx, &ny));
    EXPECT_FLOAT_EQ(nx, c.nx) << c.x;
    EXPECT_FLOAT_EQ(ny, c.ny) << c.y;
  }
}

TEST(ScreenToDevice, ViewWithoutSizeGivesNothing) {
  const int sizes[][2] = {{0, 100}, {200, 0}, {0, 0}};
  for (const auto& size : sizes) {
    float nx = 9, ny = 9;
    EXPECT_FALSE(ScreenToDevice(50, 70, -50, 20, size[0], size[1], &nx, &ny));
    EXPECT_EQ(nx, 9.0f);
    EXPECT_EQ(ny, 9.0f);
  }
}

TEST(NormalizedOrUnchanged, ScalesToLengthOneOrLeavesLengthZero) {
  ExpectEqual(NormalizedOrUnchanged({3, 4, 0}), {0.6f, 0.8f, 0});
  ExpectEqual(NormalizedOrUnchanged({0, -2, 0}), {0, -1, 0});
  // Lengths that come out exactly 0 in 32-bit floats, the second because its square underflows.
  const Vec3f zeros[] = {{0, 0, 0}, {1e-30f, 0, -1e-30f}};
  for (const Vec3f& v : zeros) {
    const Vec3f same = NormalizedOrUnchanged(v);
    EXPECT_EQ(std::memcmp(&same, &v, sizeof v), 0);
  }
}

TEST(FarPoint, LiesFarPlaneFromTheEyeThroughTheDevicePoint) {
  // An inverse projection that takes device (nx, ny, 0) to (nx, ny, 1), and an eye at (10, 0, 0).
  const D3DXMATRIX inverseProjection = Translation(0, 0, 1);
  const D3DXMATRIX inverseView = Translation(10, 0, 0);
  ExpectEqual(FarPoint(0, 0, inverseProjection, inverseView, 5), {10, 0, 5});
  const float s = 5 / std::sqrt(2.0f);
  ExpectEqual(FarPoint(1, 0, inverseProjection, inverseView, 5), {10 + s, 0, s});
  ExpectEqual(FarPoint(0, -1, inverseProjection, inverseView, 5), {10, -s, s});
}

}  // namespace
