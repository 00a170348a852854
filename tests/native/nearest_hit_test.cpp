// The nearest-hit rule (BeginNearestHit, OfferTriangle, NearestHitDistance) over small
// triangle lists: which triangle is kept, at what distance, and how ties fall.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "picking/ray_triangle.h"
#include "tests/native/ray_triangle_cases.h"

namespace {

// A floor two units above kFloor: D = 4, one unit below the start of the probe segments.
constexpr Triangle kHighFloor = {{0, 4, 0}, {4, 4, 0}, {0, 4, 4}};
// The other half of kFloor's square, sharing the edge from (4, 2, 0) to (0, 2, 4).
constexpr Triangle kFloorOtherHalf = {{4, 2, 0}, {4, 2, 4}, {0, 2, 4}};
// A wall parallel to kWall one unit further along z.
constexpr Triangle kWallBehind = {{0, 0, 1}, {4, 0, 1}, {0, 4, 1}};

// Rows with fewer triangles leave the rest of the array zero-filled, and count keeps those entries
// from being offered.
constexpr int kMaxTriangles = 4;

struct NearestHitCase {
  const char* name;
  Vec3f start, end;
  InsideTest form;
  int count;
  Triangle triangles[kMaxTriangles];
  // Counts from one: the triangle at index i is kept as i + 1, which leaves 0 free to mean a miss.
  int polyNumber;  // 0 when nothing is kept
  // A plain length along the segment, neither squared nor a fraction of it.
  float distance;
  Vec3f normal;
  // The plane is normal . p + planeD = 0, so a floor at y = 4 with normal (0, -1, 0) has 4, and
  // reversing the winding flips the sign of both.
  float planeD;
};

constexpr Vec3f kProbeStart = {1, 5, 1};
constexpr Vec3f kProbeEnd = {1, -1, 1};  // meets y = 4 after 1 unit and y = 2 after 3
constexpr InsideTest kSpatialForm = InsideTest::SpatialEdgeTest;

// Most rows come in pairs or variants that differ in order, winding or form, so that a change in
// the tie or distance rule fails by name. In the upright wall rows the segment starts at z = -2
// and meets kWall at z = 0 after 2 units and kWallBehind at z = 1 after 3, so the later, nearer
// one must win.
const NearestHitCase kNearestHitCases[] = {
    {"nothing_hit",
     {10, 5, 10},
     {10, -1, 10},
     kSpatialForm,
     2,
     {kFloor, kHighFloor},
     0,
     0,
     {0, 0, 0},
     0},
    {"nearer_later_triangle_replaces",
     kProbeStart,
     kProbeEnd,
     kSpatialForm,
     2,
     {kFloor, kHighFloor},
     2,
     1,
     kDown,
     4},
    {"farther_later_triangle_ignored",
     kProbeStart,
     kProbeEnd,
     kSpatialForm,
     2,
     {kHighFloor, kFloor},
     1,
     1,
     kDown,
     4},
    {"tie_goes_to_later_copy",
     kProbeStart,
     kProbeEnd,
     kSpatialForm,
     2,
     {kFloor, kFloor},
     2,
     3,
     kDown,
     2},
    {"tie_keeps_later_normal_and_d",
     kProbeStart,
     kProbeEnd,
     kSpatialForm,
     2,
     {kFloor, kFloorReversed},
     2,
     3,
     kUp,
     -2},
    {"tie_at_nearest_after_farther_hits",
     kProbeStart,
     kProbeEnd,
     kSpatialForm,
     4,
     {kHighFloor, kFloor, kHighFloor, kFloor},
     3,
     1,
     kDown,
     4},
    {"shared_edge_goes_to_later",
     {2, 5, 2},
     {2, -1, 2},
     kSpatialForm,
     2,
     {kFloor, kFloorOtherHalf},
     2,
     3,
     kDown,
     2},
    {"shared_edge_goes_to_later_reordered",
     {2, 5, 2},
     {2, -1, 2},
     kSpatialForm,
     2,
     {kFloorOtherHalf, kFloor},
     2,
     3,
     kDown,
     2},
    {"hit_at_full_length_is_kept",
     kProbeStart,
     {1, 2, 1},
     kSpatialForm,
     1,
     {kFloor},
     1,
     3,
     kDown,
     2},
    {"horizontal_form_keeps_nearer_upright_wall",
     {10, 10, -2},
     {10, 10, 2},
     InsideTest::HorizontalEdgeTest,
     2,
     {kWallBehind, kWall},
     2,
     2,
     {0, 0, 1},
     0},
    {"spatial_form_misses_upright_walls_outside_edges",
     {10, 10, -2},
     {10, 10, 2},
     kSpatialForm,
     2,
     {kWallBehind, kWall},
     0,
     0,
     {0, 0, 0},
     0},
};

class NearestHitCaseTest : public testing::TestWithParam<NearestHitCase> {};

// Offers the row's triangles in order to one search, checking the state after each offer as well
// as the final result.
TEST_P(NearestHitCaseTest, KeepsTheWorkedTriangle) {
  const NearestHitCase& c = GetParam();
  // Not normalised: its length is what bounds the search.
  const Vec3f segment = {c.end.x - c.start.x, c.end.y - c.start.y, c.end.z - c.start.z};
  NearestHit search = BeginNearestHit(segment);
  for (int i = 0; i < c.count; ++i) {
    const NearestHit before = search;
    const Triangle& t = c.triangles[i];
    const bool kept = OfferTriangle(&search, i, c.start, segment, t.a, t.b, t.c, c.form);
    if (kept) {
      EXPECT_EQ(search.polyNumber, i + 1);
      // Once a hit is kept, its squared distance becomes the limit for later triangles. An equal
      // distance still passes, which is why ties go to the later one.
      EXPECT_EQ(search.best, search.nearest);
    } else {
      // A byte comparison covers the whole struct, so a rejected triangle may not disturb even a
      // field that has no expectation of its own here.
      EXPECT_EQ(std::memcmp(&before, &search, sizeof search), 0) << "triangle " << i;
    }
  }
  EXPECT_EQ(search.polyNumber, c.polyNumber);
  EXPECT_FLOAT_EQ(NearestHitDistance(search), c.distance);
  // On a miss the row's normal and planeD are only fillers and are not compared.
  if (c.polyNumber == 0) return;
  EXPECT_FLOAT_EQ(search.normal.x, c.normal.x);
  EXPECT_FLOAT_EQ(search.normal.y, c.normal.y);
  EXPECT_FLOAT_EQ(search.normal.z, c.normal.z);
  EXPECT_FLOAT_EQ(search.planeD, c.planeD);
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, NearestHitCaseTest, testing::ValuesIn(kNearestHitCases),
                         [](const testing::TestParamInfo<NearestHitCase>& param) {
                           return std::string(param.param.name);
                         });

// The extra one leaves room for a hit at the very end of the segment. These small whole numbers
// are exact in float, so plain equality is enough.
TEST(BeginNearestHit, AllowsOneMoreThanTheSquaredLengthAndKeepsNothing) {
  const NearestHit search = BeginNearestHit({3, -4, 12});  // |d|^2 = 169
  EXPECT_EQ(search.best, 170.0f);
  EXPECT_EQ(search.nearest, 0.0f);
  EXPECT_EQ(search.polyNumber, 0);
  // A distance of 0 also comes back when nothing was kept, so polyNumber is what tells a miss from
  // a hit.
  EXPECT_EQ(NearestHitDistance(search), 0.0f);
}

}  // namespace
