// The band beyond an edge of SpatialEdgeTest: HitEpsilon / edge length wide, capped for an edge
// shorter than a thousandth of the triangle's longest edge. The tolerance itself, exact to the
// bit on both sides of the ratio; and, on random triangles, that every triangle without such an
// edge gets exactly the verdicts of the uncapped band, while slivers lose their needles at both
// ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/common/float_bits.h"
#include "picking/ray_triangle.h"
#include "tests/native/ray_triangle_random.h"
#include "tests/native/reference_geometry.h"

namespace {

struct ToleranceCase {
  const char* name;
  float edge2, longest2;
  float tolerance;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// 1e6 and 0.8125e6 are floats, so these ratios are exact; the band of a capped edge is
// kShortEdgeBand * sqrt(edge2 / longest2) = 1e-3 * |edge| / |longest|.
const ToleranceCase kToleranceCases[] = {
    {"exactly_a_thousandth", 1, 1e6f, HitEpsilon},
    {"exactly_a_thousandth_other_lengths", 0.8125f, 812500, HitEpsilon},
    {"just_longer_than_a_thousandth", 1, 999999.9375f, HitEpsilon},
    {"equal_edges", 4, 4, HitEpsilon},
    {"half_a_thousandth", 1, 4e6f, 5e-7f},
    {"needle_of_5e-8", 2.5e-15f, 1, 5e-11f},
    {"longest_without_length", 0, 0, HitEpsilon},
    {"edge_not_a_number", kNaN, 1, HitEpsilon},
    {"longest_not_a_number", 1, kNaN, HitEpsilon},
    {"longest_infinite", 1, kInf, 0},
};

TEST(SpatialEdgeTolerance, FollowsTheThousandthRule) {
  for (const ToleranceCase& c : kToleranceCases) {
    SCOPED_TRACE(c.name);
    const float tolerance = SpatialEdgeTolerance(c.edge2, c.longest2);
    if (c.tolerance == HitEpsilon || c.tolerance == 0) {
      EXPECT_EQ(BitsOf(tolerance), BitsOf(c.tolerance));
    } else {
      EXPECT_FLOAT_EQ(tolerance, c.tolerance);
    }
  }
}

// Past the ratio, by more than the margin that covers the rounding of the squared lengths, the
// band is the capped one: 0.001 / |longest| as a distance, 0.001 * |edge| / |longest| on v.
TEST(SpatialEdgeTolerance, TakesTheCappedBandPastTheRatio) {
  for (float longest2 : {1.00001e6f, 1.0001e6f, 1.01e6f, 4e8f}) {
    SCOPED_TRACE(longest2);
    const double capped = 1e-3 / std::sqrt(double(longest2));
    EXPECT_NEAR(SpatialEdgeTolerance(1, longest2), capped, 1e-6 * capped);
    EXPECT_LE(SpatialEdgeTolerance(1, longest2), HitEpsilon);
  }
  EXPECT_LT(SpatialEdgeTolerance(1, 1.0001e6f), HitEpsilon);
}

// The inside test as it was before the cap: every edge rejects when v < -HitEpsilon.
bool UncappedSpatialEdgeTest(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& normal,
                             const Vec3f& h) {
  const Vec3f* vertices[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    const Vec3f& p = *vertices[i];
    const Vec3f& q = *vertices[(i + 1) % 3];
    const Vec3f edge = {q.x - p.x, q.y - p.y, q.z - p.z};
    const Vec3f inward = {normal.y * edge.z - normal.z * edge.y,
                          normal.z * edge.x - normal.x * edge.z,
                          normal.x * edge.y - normal.y * edge.x};
    const float v = inward.x * (h.x - p.x) + inward.y * (h.y - p.y) + inward.z * (h.z - p.z);
    if (v < -HitEpsilon) return false;
  }
  return true;
}

float LengthSquared(const Vec3f& p, const Vec3f& q) {
  const Vec3f e = {q.x - p.x, q.y - p.y, q.z - p.z};
  return e.x * e.x + e.y * e.y + e.z * e.z;
}

// Whether the shortest edge is at least a thousandth of the longest, in exact arithmetic (double
// holds the squares of float differences exactly enough for this test's margins).
bool HasNoShortEdge(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const double ab = LengthD(ToDouble(b) - ToDouble(a));
  const double bc = LengthD(ToDouble(c) - ToDouble(b));
  const double ca = LengthD(ToDouble(a) - ToDouble(c));
  return std::fmin(std::fmin(ab, bc), ca) >= 1e-3 * std::fmax(std::fmax(ab, bc), ca);
}

Vec3f UnitNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const Vec3d n = CrossD(ToDouble(b) - ToDouble(a), ToDouble(c) - ToDouble(a));
  const double length = LengthD(n);
  return {float(n.x / length), float(n.y / length), float(n.z / length)};
}

// A point of the triangle's plane near edge p -> q: along the edge at fraction along, then
// across it by distance (negative: outside), in double and rounded once.
Vec3f NearEdge(const Vec3f& p, const Vec3f& q, const Vec3f& normal, double along, double distance) {
  const Vec3d edge = ToDouble(q) - ToDouble(p);
  const Vec3d inward = CrossD(ToDouble(normal), edge);
  const Vec3d point = ToDouble(p) + along * edge + (distance / LengthD(inward)) * inward;
  return {float(point.x), float(point.y), float(point.z)};
}

// Crossings within a few bands of each edge and past its ends, where the cap would show if it
// touched the triangle: the verdicts of a triangle whose shortest edge is at least a thousandth
// of its longest, however near that ratio, are exactly the uncapped ones within its margin, but
// for those within its rounding floor.
TEST(SliverBand, TrianglesWithoutAShortEdgeKeepEveryVerdict) {
  Random random = {0xBA4D};
  int triangles = 0, nearEdgeHits = 0, nearRatio = 0;
  while (triangles < 6000) {
    const Vec3f a = UniformPoint(&random, -10, 10);
    const Vec3f b = UniformPoint(&random, -10, 10);
    // Every few triangles one short edge, down to a thousandth of the others, some within
    // rounding of it.
    const Vec3f far = UniformPoint(&random, -10, 10);
    const double toFar = LengthD(ToDouble(far) - ToDouble(b));
    const double atRatio = 1e-3 * LengthD(ToDouble(b) - ToDouble(a)) / toFar;
    const float shrink = triangles % 3 == 0 ? UniformFloat(&random, 0.0005f, 0.01f)
                         : triangles % 3 == 1
                             ? float(atRatio * (1 + 1e-5 * UniformFloat(&random, -1, 1)))
                             : 1;
    const Vec3f c = {b.x + shrink * (far.x - b.x), b.y + shrink * (far.y - b.y),
                     b.z + shrink * (far.z - b.z)};
    if (!HasNoShortEdge(a, b, c) ||
        LengthD(CrossD(ToDouble(b) - ToDouble(a), ToDouble(c) - ToDouble(a))) < 1e-3) {
      continue;
    }
    ++triangles;
    nearRatio += triangles % 3 == 1;
    const Vec3f normal = UnitNormal(a, b, c);
    const Vec3f* vertices[3] = {&a, &b, &c};
    for (int edge = 0; edge < 3; ++edge) {
      const Vec3f& p = *vertices[edge];
      const Vec3f& q = *vertices[(edge + 1) % 3];
      const double band = HitEpsilon / std::sqrt(double(LengthSquared(p, q)));
      for (int probe = 0; probe < 8; ++probe) {
        const double along = UniformFloat(&random, -0.1f, 1.1f);
        const double across = band * UniformFloat(&random, -3, 1);
        const Vec3f h = NearEdge(p, q, normal, along, across);
        const bool capped = SpatialEdgeTest(a, b, c, normal, h, 1.0f);
        // Within its margin the band keeps its verdicts, but for the crossings the rounding
        // floor admits too, which lie no farther out than about twice that floor (the float
        // distance rounds as coarsely as the floor is wide).
        const double distance = TriangleDistanceD(a, b, c, ToDouble(h));
        const double margin = MarginD(a, b, c, ToDouble(h), 1.0f);
        if (std::fabs(distance - margin) < 0.01 * margin) continue;
        if (UncappedSpatialEdgeTest(a, b, c, normal, h) && distance <= margin) {
          ASSERT_TRUE(capped) << "triangle " << triangles << " edge " << edge << " probe " << probe;
        } else if (distance > 2 * RoundingFloorD(ToDouble(h), 1.0f)) {
          ASSERT_FALSE(capped) << "triangle " << triangles << " edge " << edge << " probe "
                               << probe;
        }
        nearEdgeHits += capped && across < 0;
      }
    }
  }
  EXPECT_GT(nearEdgeHits, 1000);  // the probes did reach into the bands
  EXPECT_GT(nearRatio, 1000);
}

// Needles of random shape and orientation: within the capped band beyond the short edge, or
// behind the apex, a crossing counts, and well past it, where the uncapped bands still reached,
// it does not.
TEST(SliverBand, NeedlesAcceptNothingFarBeyondEitherEnd) {
  Random random = {0x5117};
  int needles = 0;
  for (int round = 0; round < 2000; ++round) {
    // Long edges of 1 to 1.5 and short ones of 2^-13 to 2^-17, all within 2 of the origin:
    // short enough to be capped, while the float v of the long edges, whose rounding grows
    // with the coordinates squared, still tells the needle's inside from its outside at both
    // ends.
    const Vec3f apex = UniformPoint(&random, -0.5f, 0.5f);
    const Vec3d toward = ToDouble(UniformPoint(&random, -1, 1));
    if (LengthD(toward) < 0.1) continue;
    const Vec3d footAt =
        ToDouble(apex) + (UniformFloat(&random, 1, 1.5f) / LengthD(toward)) * toward;
    const Vec3f foot = {float(footAt.x), float(footAt.y), float(footAt.z)};
    // The short edge across the needle's axis, as at a pole, so that beyond it the needle runs
    // on along the axis.
    const Vec3d axis = ToDouble(foot) - ToDouble(apex);
    const Vec3d across = CrossD(axis, ToDouble(UniformPoint(&random, -1, 1)));
    const double shortness = std::ldexp(1.0, -int(NextBits(&random) % 5) - 13);
    const Vec3d toC = (shortness / LengthD(across)) * across;
    const Vec3f b = foot;
    const Vec3f c = {float(foot.x + toC.x), float(foot.y + toC.y), float(foot.z + toC.z)};
    const double longest = std::sqrt(std::fmax(LengthSquared(apex, b), LengthSquared(c, apex)));
    if (HasNoShortEdge(apex, b, c) || longest < 1) continue;
    if (LengthD(CrossD(ToDouble(b) - ToDouble(apex), ToDouble(c) - ToDouble(apex))) == 0) continue;
    const Vec3f normal = UnitNormal(apex, b, c);
    const double cappedBand = 1e-3 / longest;  // as a distance beyond the short edge
    // On along the needle's axis, from the middle of the short edge.
    const Vec3d middle = 0.5 * (ToDouble(b) + ToDouble(c));
    const Vec3d onward = (1 / LengthD(middle - ToDouble(apex))) * (middle - ToDouble(apex));
    const auto beyondBy = [&](double distance) {
      const Vec3d h = middle + distance * onward;
      return Vec3f{float(h.x), float(h.y), float(h.z)};
    };
    // Back along the axis past the apex, where the long edges' bands overlap.
    const auto behindBy = [&](double distance) {
      const Vec3d h = ToDouble(apex) - distance * onward;
      return Vec3f{float(h.x), float(h.y), float(h.z)};
    };
    SCOPED_TRACE(round);
    ++needles;
    EXPECT_TRUE(SpatialEdgeTest(apex, b, c, normal, beyondBy(0.25 * cappedBand), 1.0f));
    EXPECT_FALSE(SpatialEdgeTest(apex, b, c, normal, beyondBy(2 * cappedBand), 1.0f));
    EXPECT_TRUE(SpatialEdgeTest(apex, b, c, normal, behindBy(0.25 * cappedBand), 1.0f));
    EXPECT_FALSE(SpatialEdgeTest(apex, b, c, normal, behindBy(2 * cappedBand), 1.0f));
    // The needles the cap removes.
    EXPECT_TRUE(UncappedSpatialEdgeTest(apex, b, c, normal, beyondBy(2 * cappedBand)));
    EXPECT_TRUE(UncappedSpatialEdgeTest(apex, b, c, normal, behindBy(2 * cappedBand)));
  }
  EXPECT_GT(needles, 1500);
}

}  // namespace
