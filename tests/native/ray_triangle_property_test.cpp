// Properties of RayTriangleTest over many fixed-seed random triangles and aimed segments: the
// hit's normal and plane, the effect of reversing the vertex order, and agreement with a
// double-precision reference wherever the crossing is clear of every boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/common/float_bits.h"
#include "picking/ray_triangle.h"
#include "tests/native/ray_triangle_random.h"
#include "tests/native/reference_geometry.h"

namespace {

constexpr int kCaseCount = 20000;
constexpr InsideTest kForms[] = {InsideTest::SpatialEdgeTest, InsideTest::HorizontalEdgeTest};
// The 2 is the number of entries in kForms, so both must change together. The thresholds below are
// fractions of this 40000: a fifth is 8000, a half 20000, a twentieth 2000.
constexpr int kTestCount = 2 * kCaseCount;  // each case under both forms

TEST(RayTriangleProperties, HitHasUnitNormalAndItsPlanePassesThroughTheCrossing) {
  Random random = {1};
  int hits = 0;
  for (int i = 0; i < kCaseCount; ++i) {
    // Drawn once per case, outside the form loop, so both forms get the same input and the printed
    // case number is always the same draw of the fixed seed.
    const SegmentTriangle s = AimedSegment(&random);
    for (InsideTest form : kForms) {
      TriangleHit hit;
      // The bound starts afresh on each call, so a hit under one form cannot reject the same
      // crossing under the other.
      if (!RayTriangleTest(s.start, s.segment, s.a, s.b, s.c, form, BeginNearestHit(s.segment).best,
                           &hit)) {
        continue;
      }
      ++hits;
      const Vec3d n = ToDouble(hit.normal);
      ASSERT_NEAR(LengthD(n), 1.0, 1e-6) << "case " << i;
      const Vec3d segment = ToDouble(s.segment);
      // hit.q is a squared distance, so dividing by the squared segment length and taking the root
      // gives the fraction t. With q = 9 on a segment of length 6, t = sqrt(9 / 36) = 0.5.
      const double t = std::sqrt(double{hit.q} / DotD(segment, segment));
      const Vec3d h = ToDouble(s.start) + t * segment;
      ASSERT_NEAR(DotD(n, h) + hit.planeD, 0.0,
                  1e-5 * (1 + CaseScale(s.start, s.segment, s.a, s.b, s.c)))
          << "case " << i;
    }
  }
  // Every assertion above sits behind a hit, so a RayTriangleTest that always missed would pass
  // without this check.
  EXPECT_GT(hits, kTestCount / 5) << "too few hits for the property to mean much";
}

TEST(RayTriangleProperties, ReversedVertexOrderFlipsNormalAndDOnly) {
  Random random = {2};
  int compared = 0;
  for (int i = 0; i < kCaseCount; ++i) {
    const SegmentTriangle s = AimedSegment(&random);
    // The reference depends on neither the form nor the order tried, so one crossing serves both
    // forms and both windings.
    const ReferenceCrossing r = CrossTriangle(s.start, s.segment, s.a, s.b, s.c);
    for (InsideTest form : kForms) {
      TriangleHit forward = {}, reversed = {};
      const bool hitForward = RayTriangleTest(s.start, s.segment, s.a, s.b, s.c, form,
                                              BeginNearestHit(s.segment).best, &forward);
      const bool hitReversed = RayTriangleTest(s.start, s.segment, s.a, s.c, s.b, form,
                                               BeginNearestHit(s.segment).best, &reversed);
      // The edges are walked from other vertices, so rounding may differ at an edge.
      if (std::fabs(InsideMargin(r, form)) < BoundaryMargin(s.start, s.segment, s.a, s.b, s.c))
        continue;
      ++compared;
      ASSERT_EQ(hitForward, hitReversed) << "case " << i;
      // The assertion above has shown that both orders agree, so a forward miss means there is no
      // reversed hit to compare either.
      if (!hitForward) continue;
      EXPECT_EQ(BitsOf(forward.q), BitsOf(reversed.q)) << "case " << i;
      // Compared by value, not by bits as q is: negating a zero component gives -0, which equals 0
      // but has other bits.
      EXPECT_EQ(forward.normal.x, -reversed.normal.x) << "case " << i;
      EXPECT_EQ(forward.normal.y, -reversed.normal.y) << "case " << i;
      EXPECT_EQ(forward.normal.z, -reversed.normal.z) << "case " << i;
      EXPECT_EQ(forward.planeD, -reversed.planeD) << "case " << i;
    }
  }
  // Multiplying before dividing keeps the integer result at 36000; 9 / 10 on its own would be 0.
  EXPECT_GT(compared, kTestCount * 9 / 10);
}

TEST(RayTriangleProperties, AgreesWithDoublePrecisionAwayFromBoundaries) {
  Random random = {3};
  int hits = 0, misses = 0, borderline = 0;
  for (int i = 0; i < kCaseCount; ++i) {
    const SegmentTriangle s = AimedSegment(&random);
    const ReferenceCrossing r = CrossTriangle(s.start, s.segment, s.a, s.b, s.c);
    for (InsideTest form : kForms) {
      const Expected expected =
          Classify(s.segment, r, form, CaseScale(s.start, s.segment, s.a, s.b, s.c));
      if (expected == Expected::kBorderline) {
        ++borderline;
        continue;
      }
      TriangleHit hit;
      const bool found = RayTriangleTest(s.start, s.segment, s.a, s.b, s.c, form,
                                         BeginNearestHit(s.segment).best, &hit);
      // Stops the test at the first disagreement, so the code below reads hit only where
      // RayTriangleTest has filled it.
      ASSERT_EQ(found, expected == Expected::kHit)
          << "case " << i << " form " << static_cast<int>(form) << " t " << r.t << " margin "
          << InsideMargin(r, form);
      if (!found) {
        ++misses;
        continue;
      }
      ++hits;
      const double distance = r.t * LengthD(ToDouble(s.segment));
      const double scale = CaseScale(s.start, s.segment, s.a, s.b, s.c);
      EXPECT_NEAR(std::sqrt(double{hit.q}), distance, CrossingDrift(r, scale)) << "case " << i;
    }
  }
  EXPECT_GT(hits, kTestCount / 5);
  EXPECT_GT(misses, kTestCount / 2);
  // Borderline cases are skipped unchecked, so this cap keeps the agreement from resting on too
  // few of them.
  EXPECT_LT(borderline, kTestCount / 20);
}

}  // namespace
