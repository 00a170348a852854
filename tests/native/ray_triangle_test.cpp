// RayTriangleTest against the table of hand-worked cases, under each inside test a case names;
// HorizontalEdgeTest on points off the plane; the tolerance constant's exact bits.
#include "picking/ray_triangle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/common/float_bits.h"
#include "tests/native/ray_triangle_cases.h"

namespace {

class RayTriangleCaseTest : public testing::TestWithParam<RayTriangleCase> {};

// Runs one row under one form. The expected q, normal and planeD are compared only on a hit, since
// a Miss row holds just zeros there. A failed ASSERT_EQ returns from this helper alone, so the
// caller still goes on to the other form.
void ExpectCase(const RayTriangleCase& c, InsideTest form) {
  TriangleHit hit = {};
  const bool found = RayTriangleTest(c.start, SegmentOf(c), c.triangle.a, c.triangle.b,
                                     c.triangle.c, form, c.best, &hit);
  ASSERT_EQ(found, c.hit);
  if (!found) return;
  // EXPECT_FLOAT_EQ allows 4 units in the last place, which leaves room for rounding in normals
  // such as (0.6, -0.8, 0).
  EXPECT_FLOAT_EQ(hit.q, c.q);
  EXPECT_FLOAT_EQ(hit.normal.x, c.normal.x);
  EXPECT_FLOAT_EQ(hit.normal.y, c.normal.y);
  EXPECT_FLOAT_EQ(hit.normal.z, c.normal.z);
  EXPECT_FLOAT_EQ(hit.planeD, c.planeD);
}

TEST_P(RayTriangleCaseTest, GivesTheWorkedResult) {
  const RayTriangleCase& c = GetParam();
  // forms is a bit mask: kBothForms is 3 and enters both blocks, kSpatial is 1 and enters only
  // this one. Each trace lasts until its block ends, so a failure names the form that caused it.
  if (c.forms & kSpatial) {
    SCOPED_TRACE("SpatialEdgeTest");
    ExpectCase(c, InsideTest::SpatialEdgeTest);
  }
  if (c.forms & kHorizontal) {
    SCOPED_TRACE("HorizontalEdgeTest");
    ExpectCase(c, InsideTest::HorizontalEdgeTest);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, RayTriangleCaseTest, testing::ValuesIn(kRayTriangleCases),
                         [](const testing::TestParamInfo<RayTriangleCase>& param) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // in the table and use only letters, digits and underscores.
                           return std::string(param.param.name);
                         });

struct HorizontalCase {
  const char* name;
  Triangle triangle;
  Vec3f point;
  bool inside;
};

// Points far off the triangle's plane: only x and z may decide.
const HorizontalCase kHorizontalCases[] = {
    {"above_sloping_inside", kSlope, {1, 1000, 1}, true},
    {"below_sloping_inside", kSlope, {1, -1000, 1}, true},
    {"above_sloping_outside", kSlope, {3, 1000, 3}, false},
    {"on_projected_edge", kSlope, {2, -50, 0}, true},
    {"reversed_winding_inside", {kSlope.a, kSlope.c, kSlope.b}, {1, 1000, 1}, true},
    {"reversed_winding_outside", {kSlope.a, kSlope.c, kSlope.b}, {3, 1000, 3}, false},
    {"upright_anywhere", kWall, {-30, 7, 25}, true},
};

class HorizontalEdgeCaseTest : public testing::TestWithParam<HorizontalCase> {};

// Seen from above, kSlope has corners (0, 0), (4, 0) and (0, 4) in x and z. The point (1, 1) is
// inside as 1 + 1 <= 4, and (3, 3) is outside as 6 > 4, whatever y is.
TEST_P(HorizontalEdgeCaseTest, IgnoresHeights) {
  const HorizontalCase& c = GetParam();
  EXPECT_EQ(HorizontalEdgeTest(c.triangle.a, c.triangle.b, c.triangle.c, c.point), c.inside);
}

INSTANTIATE_TEST_SUITE_P(Table, HorizontalEdgeCaseTest, testing::ValuesIn(kHorizontalCases),
                         [](const testing::TestParamInfo<HorizontalCase>& param) {
                           return std::string(param.param.name);
                         });

// The exponent field is 107, giving 2^-20, and the fraction makes it 1.048576 * 2^-20, the float
// nearest 1e-6.
TEST(HitEpsilon, IsTheSinglePrecisionMillionth) { EXPECT_EQ(BitsOf(HitEpsilon), 0x358637BDu); }

}  // namespace
