// The table of hand-worked segment/triangle cases: inputs and the results that follow from the
// geometry. The unit test checks the expectations; the bits program prints the results of the
// same inputs in both builds so that they can be compared bit for bit.
#pragma once

#include <limits>

#include "picking/ray_triangle.h"

struct Triangle {
  Vec3f a, b, c;
};

// Which inside tests a case runs under; the expectation holds for each of them.
enum FormSet : unsigned { kSpatial = 1, kHorizontal = 2, kBothForms = kSpatial | kHorizontal };

struct RayTriangleCase {
  const char* name;
  Vec3f start, end;
  Triangle triangle;
  unsigned forms;
  float best;
  bool hit;
  float q;  // the rest only when hit
  Vec3f normal;
  float planeD;
};

constexpr float kOpenBest = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Square half in the plane y = 2; (b - a) x (c - a) = (0, -16, 0), so N = (0, -1, 0), D = 2.
constexpr Triangle kFloor = {{0, 2, 0}, {4, 2, 0}, {0, 2, 4}};
constexpr Triangle kFloorReversed = {{0, 2, 0}, {0, 2, 4}, {4, 2, 0}};
// Edges 2^-10 long: the band beyond an edge is 1e-6 / 2^-10 = 1.024e-3 wide.
constexpr Triangle kSmallFloor = {{0, 2, 0}, {0x1p-10f, 2, 0}, {0, 2, 0x1p-10f}};
// Upright in the plane z = 0: n = (0, 0, 16), N = (0, 0, 1), D = 0; no area seen from above.
constexpr Triangle kWall = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
// Plane 3x = 4y through the origin: n = (12, -16, 0), N = (0.6, -0.8, 0), D = 0.
constexpr Triangle kSlope = {{0, 0, 0}, {4, 3, 0}, {0, 0, 4}};

// Slivers: one edge far shorter than the longest, whose band would reach far beyond it were it
// not capped at the band of an edge a thousandth as long as the longest. All lie in y = 0 or
// x = 1 with exact normals, so each case's q, N and D follow from the geometry.
// A needle: bc is 5e-8 long, the others 1; uncapped, its band would reach 20 units beyond bc,
// and the overlapping bands of ab and ca 20 units behind a. Capped, both are 1e-3 / 1 wide.
constexpr Triangle kNeedle = {{0, 0, 0}, {1, 0, 0}, {1, 0, 5e-8f}};
// A seam that did not weld: a and b, meant to be one vertex, lie sin(2 pi) in float apart, so ab
// is 1.75e-7 long and bc, ca 2; uncapped, its band would reach 5.7 units beyond ab (y < 0), and
// the bands of bc and ca as far behind c.
// Capped, it is 1e-3 / 2 wide. n = (-3.5e-7, 0, 0): N = (-1, 0, 0), D = 1.
constexpr Triangle kSeamSliver = {{1, 0, 0}, {1, 0, 1.7484555e-7f}, {1, 2, 0}};
// bc of squared length 0.8125 in triangles whose longest edge ab has squared length exactly
// 1e6 times that (the thousandth ratio), 1.25^2 times more (capped, band 0.8 HitEpsilon / |bc|)
// and 0.96^2 times less (not capped). N = (0, -1, 0) in all three.
constexpr Triangle kThousandthRatio = {{-900, 0, -50}, {0, 0, 0}, {-0.5f, 0, 0.75f}};
constexpr Triangle kBelowThousandthRatio = {{-1125, 0, -62.5f}, {0, 0, 0}, {-0.5f, 0, 0.75f}};
constexpr Triangle kAboveThousandthRatio = {{-864, 0, -48}, {0, 0, 0}, {-0.5f, 0, 0.75f}};
// A sliver whose short edge ca (1e-4) lies within 1e-5 radians of its longest edge ab (1): the
// capped band of ca and the band of ab overlap for 100 units behind a unless the crossing is
// kept within ab's extent. In the plane z = 0, N = (0, 0, 1).
constexpr Triangle kShortEdgeAlongLongEdge = {{0, 0, 0}, {1, 0, 0}, {0.0001f, 1e-9f, 0}};
// A sliver whose longest edge, strictly, is ca: 100 long, bc 99.992 and ab 0.011. Inside it near
// a, a crossing lies 0.0039 past b, the end of bc: held to the extent of bc instead of ca, it
// would be lost. In the plane y = 0, N = (0, -1, 0).
constexpr Triangle kLongestEdgeCa = {{100, 0, 0}, {100 - 0x1p-7f, 0, 0x1p-7f}, {0, 0, 0}};
constexpr Triangle kWithinRoundingOfThousandth = {
    {0, 0, 0}, {0x1.da87ccp+0f, -0x1.0e11bcp-10f, 0}, {0x1.da87ccp+0f, 0x1.afb332p-11f, 0}};
// Points 0.01 along bc from b and beyond bc, where v = -0.9 HitEpsilon and -1.1 HitEpsilon.
constexpr float kBeyondBc09X = -0.005546171218156815f, kBeyondBc09Z = 0.008321057073771954f;
constexpr float kBeyondBc11X = -0.005545986350625753f, kBeyondBc11Z = 0.008321180008351803f;

// A needle without a short edge (edges 1, 0.5, 0.5) at three sizes: the bands of its long edges
// meet at 1.2e-7 radians and reached 15 times its size beyond its ends. N = (0, 0, 1), D = 0.
constexpr Triangle kFlatNeedle = {{0, 0, 0}, {1, 0, 0}, {0.5f, 6e-8f, 0}};
constexpr Triangle kSmallFlatNeedle = {{0, 0, 0}, {1e-3f, 0, 0}, {0.5e-3f, 6e-11f, 0}};
constexpr Triangle kLargeFlatNeedle = {{0, 0, 0}, {1000, 0, 0}, {500, 6e-5f, 0}};
// A needle from a real architectural model, hit 0.2 units beyond its tip before the margin.
constexpr Triangle kModelNeedle = {{4.0400066f, 0.20907469f, -7.1705213f},
                                   {4.0400066f, 0.022839775f, -7.3069396f},
                                   {4.0400066f, 0.02188514f, -7.3076277f}};
// A needle without a short edge (edges 1, 0.5, 0.5) 1.3e-8 wide in no coordinate plane: its float
// cross product, 1.5e-8 long where the true one is 1.3e-8, has its unit normal 0.79 radians off.
constexpr Triangle kTiltedNeedle = {{-0x1.6af186p-1f, 0x1.55da56p+1f, -0x1.7a4a06p-1f},
                                    {-0x1.8337a2p-5f, 0x1.089746p+1f, -0x1.2d00f6p-2f},
                                    {-0x1.8325p-2f, 0x1.2f38cep+1f, -0x1.08654p-1f}};
// The thin filler of a T-junction: a box of half-size 1 at the origin, turned, whose top face is
// split at a vertex lying 1e-5 of the diagonal's length off it, the gap closed by this triangle.
// Its float cross product tilts its plane off the triangle; on its true plane (D = -1, the face's)
// a segment into the box crosses it 0.2152 from its start.
constexpr Triangle kTJunctionFiller = {{0.108046301f, -0.648917079f, -1.60225856f},
                                       {1.18306065f, -0.759672582f, 1.01156569f},
                                       {0.647876799f, -0.704556167f, -0.289645016f}};
// A sliver whose short edge ab (1e-4) meets its long edges at wide angles, in no coordinate
// plane: its normal comes from (b - a) x (c - b) in float, whose bits (c - a) in place of
// (c - b) would change.
constexpr Triangle kTurnedSliver = {{-0x1.e862b8p-2f, -0x1.df951cp-1f, 0x1.56cb4p-1f},
                                    {-0x1.e87792p-2f, -0x1.df9dc2p-1f, 0x1.56c44cp-1f},
                                    {0x1.5dfd48p-2f, 0x1.d1e76p-2f, 0x1.72574p-5f}};
// A sliver whose short edge bc (1e-4) lies opposite a, so that it is thin (its angle at a is
// 1e-4) as well: its normal is the true one from double precision, not the float one of its
// short edge.
constexpr Triangle kThinTurnedSliver = {{0x1.c6452p-4f, 0x1.980984p-1f, -0x1.e5079p-1f},
                                        {-0x1.2c7a28p-2f, 0x1.d9131p-3f, 0x1.92108p-2f},
                                        {-0x1.2c8f84p-2f, 0x1.d91e2ap-3f, 0x1.922262p-2f}};
// Right triangles in y = 0 with legs of 2^-13, 2^-27 and 2^-33 (about 1e-4, 1e-8 and 1e-10) (their
// squared normals are exact, subnormal for the last): N = (0, -1, 0), D = 0. Their bands reached
// HitEpsilon / leg beyond their edges: 8e-3, 134 and 8600 units.
constexpr Triangle kTiny13 = {{0, 0, 0}, {0x1p-13f, 0, 0}, {0, 0, 0x1p-13f}};
constexpr Triangle kTiny27 = {{0, 0, 0}, {0x1p-27f, 0, 0}, {0, 0, 0x1p-27f}};
constexpr Triangle kTiny33 = {{0, 0, 0}, {0x1p-33f, 0, 0}, {0, 0, 0x1p-33f}};
// Legs of 2^34: the squared normal length, 2^136, overflows, which left it the zero normal.
constexpr Triangle kHuge = {{0, 0, 0}, {0x1p34f, 0, 0}, {0, 0, 0x1p34f}};
// A triangle 1e15 across in no coordinate plane: its squared normal length overflows, and its
// normal comes from its edges scaled before their cross product, whose bits the unscaled
// product would change.
constexpr Triangle kTurnedHuge = {{-0x1.5f909ep+49f, 0x1.6c54ecp+48f, 0x1.9affd6p+47f},
                                  {-0x1.8479bap+49f, -0x1.01e5acp+49f, 0x1.ef92e8p+47f},
                                  {-0x1.4bd53ap+49f, 0x1.61899p+49f, -0x1.041e4ap+44f}};
// Legs of 2^64, past 1.8e19: the cross product itself overflows, not only its squared length.
constexpr Triangle kHugerThanItsCrossProduct = {{0, 0, 0}, {0x1p64f, 0, 0}, {0, 0, 0x1p64f}};
// Corners at 1e38: its squared edge lengths overflow, and its edge values would in float.
constexpr Triangle kCornersAt1e38 = {{-1e38f, -1e38f, 0}, {1e38f, -1e38f, 0}, {-1e38f, 1e38f, 0}};
// A huge sliver: ab 2^56 long, bc 2^45 (a 2048th of it). Its squared normal, 2^202, overflows in
// its short edge's product as well, which left its sliver normal 0: N = (0, -1, 0), D = 0.
constexpr Triangle kHugeSliver = {{0, 0, 0}, {0x1p56f, 0, 0}, {0x1p56f, 0, 0x1p45f}};

// Segments longer than about 1.8e19, whose squared distance q to a crossing overflows a float,
// across x = 0 at t = 0.5, 2^105 from their start, where the rounding floor is 2^83: a triangle
// near the origin in that plane with legs of 2^10, and one with legs of 2^62 (vast).
constexpr Triangle kInPlaneX = {{0, 0, 0}, {0, 0x1p10f, 0}, {0, 0, 0x1p10f}};
constexpr Triangle kVastInPlaneX = {{0, 0, 0}, {0, 0x1p62f, 0}, {0, 0, 0x1p62f}};

constexpr RayTriangleCase Hit(const char* name, Vec3f start, Vec3f end, Triangle triangle,
                              unsigned forms, float q, Vec3f normal, float planeD,
                              float best = kOpenBest) {
  return {name, start, end, triangle, forms, best, true, q, normal, planeD};
}

constexpr RayTriangleCase Miss(const char* name, Vec3f start, Vec3f end, Triangle triangle,
                               unsigned forms, float best = kOpenBest) {
  return {name, start, end, triangle, forms, best, false, 0, {0, 0, 0}, 0};
}

constexpr Vec3f kDown = {0, -1, 0};
constexpr Vec3f kUp = {0, 1, 0};

// Vertical segments over kFloor run from y = 5 to y = -1 (length 6), so they cross y = 2 at
// t = 0.5, three units from the start: q = 9.
inline constexpr RayTriangleCase kRayTriangleCases[] = {
    Hit("from_back_side", {1, 5, 1}, {1, -1, 1}, kFloor, kBothForms, 9, kDown, 2),
    Hit("from_front_side", {1, -1, 1}, {1, 5, 1}, kFloor, kBothForms, 9, kDown, 2),
    Hit("reversed_winding_flips_normal_and_d", {1, 5, 1}, {1, -1, 1}, kFloorReversed, kBothForms, 9,
        kUp, -2),
    Miss("start_on_triangle", {1, 2, 1}, {1, -1, 1}, kFloor, kBothForms),
    Hit("end_on_triangle", {1, 5, 1}, {1, 2, 1}, kFloor, kBothForms, 9, kDown, 2),
    Miss("stops_short_of_plane", {1, 5, 1}, {1, 3, 1}, kFloor, kBothForms),
    Miss("points_away_from_plane", {1, 5, 1}, {1, 8, 1}, kFloor, kBothForms),
    Miss("parallel_above_plane", {-1, 3, 1}, {5, 3, 1}, kFloor, kBothForms),
    Miss("in_plane_across_triangle", {-1, 2, 1}, {5, 2, 1}, kFloor, kBothForms),
    Miss("zero_length_on_triangle", {1, 2, 1}, {1, 2, 1}, kFloor, kBothForms),
    Miss("zero_length_off_plane", {1, 5, 1}, {1, 5, 1}, kFloor, kBothForms),
    // |N.d| = 8e-7 is below the tolerance although the segment pierces the triangle.
    Miss("pierces_but_shorter_than_tolerance", {1, 2.0000004f, 1}, {1, 1.9999996f, 1}, kFloor,
         kBothForms),
    Miss("two_equal_vertices", {0, 5, 1}, {0, -1, 1}, {{0, 2, 0}, {0, 2, 0}, {0, 2, 4}},
         kBothForms),
    Miss("collinear_vertices_in_floor", {1, 5, 1}, {1, -1, 1}, {{0, 2, 0}, {2, 2, 2}, {4, 2, 4}},
         kBothForms),
    Miss("collinear_vertices_sloping", {1, -3, 3}, {1, 7, 3}, {{0, 0, 0}, {1, 2, 3}, {2, 4, 6}},
         kBothForms),
    Hit("on_edge_ab", {2, 5, 0}, {2, -1, 0}, kFloor, kBothForms, 9, kDown, 2),
    Hit("on_edge_bc", {2, 5, 2}, {2, -1, 2}, kFloor, kBothForms, 9, kDown, 2),
    Hit("on_edge_ca", {0, 5, 2}, {0, -1, 2}, kFloor, kBothForms, 9, kDown, 2),
    Hit("at_vertex_a", {0, 5, 0}, {0, -1, 0}, kFloor, kBothForms, 9, kDown, 2),
    Hit("at_vertex_b", {4, 5, 0}, {4, -1, 0}, kFloor, kBothForms, 9, kDown, 2),
    Hit("at_vertex_c", {0, 5, 4}, {0, -1, 4}, kFloor, kBothForms, 9, kDown, 2),
    // Edges of length 4: the band is 1e-6 / 4 = 2.5e-7 wide.
    // Edges of length 4: the band is 1e-6 / 4 = 2.5e-7 wide. In space, a crossing within two
    // units in the last place of its coordinates and distance (2^-22 sqrt(2^2 + 9) = 8.6e-7)
    // counts too.
    Hit("within_band_beyond_edge_ab", {1, 5, -1e-7f}, {1, -1, -1e-7f}, kFloor, kBothForms, 9, kDown,
        2),
    Miss("past_band_beyond_edge_ab", {1, 5, -5e-7f}, {1, -1, -5e-7f}, kFloor, kHorizontal),
    Hit("within_rounding_beyond_edge_ab", {1, 5, -5e-7f}, {1, -1, -5e-7f}, kFloor, kSpatial, 9,
        kDown, 2),
    Miss("past_rounding_beyond_edge_ab", {1, 5, -2e-6f}, {1, -1, -2e-6f}, kFloor, kBothForms),
    Hit("within_band_beyond_edge_ca", {-1e-7f, 5, 1}, {-1e-7f, -1, 1}, kFloor, kBothForms, 9, kDown,
        2),
    Miss("past_band_beyond_edge_ca", {-5e-7f, 5, 1}, {-5e-7f, -1, 1}, kFloor, kHorizontal),
    Hit("within_rounding_beyond_edge_ca", {-5e-7f, 5, 1}, {-5e-7f, -1, 1}, kFloor, kSpatial, 9,
        kDown, 2),
    Miss("past_rounding_beyond_edge_ca", {-2e-6f, 5, 1}, {-2e-6f, -1, 1}, kFloor, kBothForms),
    // The small triangle's band reaches 1.024e-3 beyond its edges, its margin 1.4e-6 in space.
    Hit("within_wide_band_of_small_triangle", {0x1p-12f, 5, -5e-4f}, {0x1p-12f, -1, -5e-4f},
        kSmallFloor, kHorizontal, 9, kDown, 2),
    Miss("past_margin_of_small_triangle", {0x1p-12f, 5, -5e-4f}, {0x1p-12f, -1, -5e-4f},
         kSmallFloor, kSpatial),
    Hit("within_margin_of_small_triangle", {0x1p-12f, 5, -1e-6f}, {0x1p-12f, -1, -1e-6f},
        kSmallFloor, kSpatial, 9, kDown, 2),
    // From 100 units away the crossing's floor, 2 ulps of sqrt(|h|^2 + q), is 2.4e-5: past the
    // small triangle's margin (1.4e-6), 1e-5 beyond its edge ab is within the floor, 5e-5 not.
    Hit("within_floor_of_a_far_start", {0x1p-11f, 102, -1e-5f}, {0x1p-11f, -98, -1e-5f},
        kSmallFloor, kSpatial, 10000, kDown, 2),
    Miss("past_floor_of_a_far_start", {0x1p-11f, 102, -5e-5f}, {0x1p-11f, -98, -5e-5f}, kSmallFloor,
         kSpatial),
    Miss("past_wide_band_of_small_triangle", {0x1p-12f, 5, -2e-3f}, {0x1p-12f, -1, -2e-3f},
         kSmallFloor, kBothForms),
    Hit("q_equal_to_best_passes", {1, 5, 1}, {1, -1, 1}, kFloor, kBothForms, 9, kDown, 2, 9),
    Miss("q_above_best_rejected", {1, 5, 1}, {1, -1, 1}, kFloor, kBothForms, 8.999999f),
    // Segments along z from z = -2 to z = 2 cross the wall's plane at t = 0.5: q = 4.
    Hit("upright_inside_edges", {1, 1, -2}, {1, 1, 2}, kWall, kBothForms, 4, {0, 0, 1}, 0),
    Miss("upright_outside_edges_spatial", {10, 10, -2}, {10, 10, 2}, kWall, kSpatial),
    Hit("upright_outside_edges_horizontal", {10, 10, -2}, {10, 10, 2}, kWall, kHorizontal, 4,
        {0, 0, 1}, 0),
    Miss("upright_plane_not_reached", {10, 10, -2}, {10, 10, -1}, kWall, kBothForms),
    // From y = 10 down to the plane's y = 0.75 at x = 1: 9.25 units, q = 85.5625.
    Hit("sloping_inside", {1, 10, 1}, {1, -10, 1}, kSlope, kBothForms, 85.5625f, {0.6f, -0.8f, 0},
        0),
    Miss("sloping_outside", {3, 10, 3}, {3, -10, 3}, kSlope, kBothForms),
    Miss("start_not_a_number", {kNaN, 5, 1}, {1, -1, 1}, kFloor, kBothForms),
    Miss("end_infinite", {1, 5, 1}, {1, -kInf, 1}, kFloor, kBothForms),
    // Segments from y = 1 to y = -1 (t = 0.5, q = 1) across the needle and the ratio family;
    // along x from x = 0 to x = 2 (t = 0.5, q = 1) across the seam.
    Hit("needle_inside", {0.5f, 1, 1e-8f}, {0.5f, -1, 1e-8f}, kNeedle, kSpatial, 1, kDown, 0),
    Hit("needle_within_capped_band", {1.0005f, 1, 2.5e-8f}, {1.0005f, -1, 2.5e-8f}, kNeedle,
        kSpatial, 1, kDown, 0),
    Miss("needle_past_capped_band", {1.002f, 1, 2.5e-8f}, {1.002f, -1, 2.5e-8f}, kNeedle, kSpatial),
    Miss("needle_nine_units_beyond_short_edge", {10, 1, 2.5e-8f}, {10, -1, 2.5e-8f}, kNeedle,
         kSpatial),
    // Behind the needle's apex (0, 0, 0), on its axis z = 2.5e-8 x, the bands of its long edges
    // overlap for 20 units; the short edge bounds them by its capped band there too.
    Miss("needle_five_units_behind_apex", {-5, 1, -1.25e-7f}, {-5, -1, -1.25e-7f}, kNeedle,
         kSpatial),
    Hit("needle_within_capped_band_behind_apex", {-0.0005f, 1, -1.25e-11f},
        {-0.0005f, -1, -1.25e-11f}, kNeedle, kSpatial, 1, kDown, 0),
    Miss("needle_past_capped_band_behind_apex", {-0.002f, 1, -5e-11f}, {-0.002f, -1, -5e-11f},
         kNeedle, kSpatial),
    Hit("seam_sliver_inside", {0, 1, 2e-8f}, {2, 1, 2e-8f}, kSeamSliver, kSpatial, 1, {-1, 0, 0},
        1),
    Hit("seam_sliver_within_capped_band", {0, -2e-4f, 5e-8f}, {2, -2e-4f, 5e-8f}, kSeamSliver,
        kSpatial, 1, {-1, 0, 0}, 1),
    Miss("seam_sliver_past_capped_band", {0, -1e-3f, 5e-8f}, {2, -1e-3f, 5e-8f}, kSeamSliver,
         kSpatial),
    Miss("seam_sliver_three_units_beyond_short_edge", {0, -3, 5e-8f}, {2, -3, 5e-8f}, kSeamSliver,
         kSpatial),
    // Behind the seam's apex (1, 2, 0), on its axis z = -4.37e-8 (y - 2).
    Miss("seam_sliver_three_units_behind_apex", {0, 5, -1.3113e-7f}, {2, 5, -1.3113e-7f},
         kSeamSliver, kSpatial),
    Hit("seam_sliver_within_capped_band_behind_apex", {0, 2.0002f, -8.74e-12f},
        {2, 2.0002f, -8.74e-12f}, kSeamSliver, kSpatial, 1, {-1, 0, 0}, 1),
    Miss("seam_sliver_past_capped_band_behind_apex", {0, 2.001f, -4.37e-11f},
         {2, 2.001f, -4.37e-11f}, kSeamSliver, kSpatial),
    // |bc| / |longest| is 1.0000000066e-3 exactly, but the float squared lengths put it just
    // below: the margin in kShortEdgeRatioSquared keeps it from being taken for a sliver, and
    // the crossing 7e-4 past a keeps the hit the plain rule gives. n = (0, 0, +), so N = (0, 0, 1).
    Hit("within_rounding_of_the_thousandth_ratio", {-0x1.7a3b48p-11f, 0x1.e29a88p-26f, 1},
        {-0x1.7a3b48p-11f, 0x1.e29a88p-26f, -1}, kWithinRoundingOfThousandth, kSpatial, 1,
        {0, 0, 1}, 0),
    // Segments from z = 1 to z = -1 (t = 0.5, q = 1) across the sliver along its long edge.
    Hit("short_edge_along_long_edge_inside", {0.5f, 2e-10f, 1}, {0.5f, 2e-10f, -1},
        kShortEdgeAlongLongEdge, kSpatial, 1, {0, 0, 1}, 0),
    Hit("short_edge_along_long_edge_within_band_behind_a", {-0.0005f, 0, 1}, {-0.0005f, 0, -1},
        kShortEdgeAlongLongEdge, kSpatial, 1, {0, 0, 1}, 0),
    Miss("short_edge_along_long_edge_past_band_behind_a", {-0.002f, 0, 1}, {-0.002f, 0, -1},
         kShortEdgeAlongLongEdge, kSpatial),
    Miss("short_edge_along_long_edge_fifty_units_behind_a", {-50, 0, 1}, {-50, 0, -1},
         kShortEdgeAlongLongEdge, kSpatial),
    Hit("longest_edge_ca_inside_past_the_end_of_bc", {100 - 0x1p-8f, 1, 0x1p-10f},
        {100 - 0x1p-8f, -1, 0x1p-10f}, kLongestEdgeCa, kSpatial, 1, kDown, 0),
    Hit("thousandth_ratio_keeps_the_full_band", {kBeyondBc09X, 1, kBeyondBc09Z},
        {kBeyondBc09X, -1, kBeyondBc09Z}, kThousandthRatio, kSpatial, 1, kDown, 0),
    Miss("thousandth_ratio_band_ends_at_hit_epsilon", {kBeyondBc11X, 1, kBeyondBc11Z},
         {kBeyondBc11X, -1, kBeyondBc11Z}, kThousandthRatio, kSpatial),
    Hit("above_thousandth_ratio_keeps_the_full_band", {kBeyondBc09X, 1, kBeyondBc09Z},
        {kBeyondBc09X, -1, kBeyondBc09Z}, kAboveThousandthRatio, kSpatial, 1, kDown, 0),
    Miss("below_thousandth_ratio_narrows_the_band", {kBeyondBc09X, 1, kBeyondBc09Z},
         {kBeyondBc09X, -1, kBeyondBc09Z}, kBelowThousandthRatio, kSpatial),
    // Needles without a short edge, tiny triangles and a huge one, crossed by segments along z
    // (needles) or y (the others) from -1 to 1 times their size: t = 0.5.
    Hit("flat_needle_inside", {0.5f, 2e-8f, -1}, {0.5f, 2e-8f, 1}, kFlatNeedle, kSpatial, 1,
        {0, 0, 1}, 0),
    Miss("flat_needle_fifteen_beyond_b", {15, 0, -1}, {15, 0, 1}, kFlatNeedle, kSpatial),
    Miss("flat_needle_fifteen_behind_a", {-15, 0, -1}, {-15, 0, 1}, kFlatNeedle, kSpatial),
    Hit("small_flat_needle_inside", {0.5e-3f, 2e-11f, -0x1p-10f}, {0.5e-3f, 2e-11f, 0x1p-10f},
        kSmallFlatNeedle, kSpatial, 0x1p-20f, {0, 0, 1}, 0),
    Miss("small_flat_needle_far_beyond_b", {15e-3f, 0, -1e-3f}, {15e-3f, 0, 1e-3f},
         kSmallFlatNeedle, kSpatial),
    Hit("large_flat_needle_inside", {500, 2e-5f, -1000}, {500, 2e-5f, 1000}, kLargeFlatNeedle,
        kSpatial, 1e6f, {0, 0, 1}, 0),
    // The needle of a real model, 0.23 long: 0.21 beyond its tip a along its axis.
    Miss("model_needle_past_its_tip", {3, 0x1.841412p-2f, -0x1.c2f2c6p+2f},
         {5, 0x1.841412p-2f, -0x1.c2f2c6p+2f}, kModelNeedle, kSpatial),
    // The tilted needle's plane 0.36 off the needle, halfway from a to b, where the crossing lies
    // inside all three edges (v of 0, 7e-9 and 1.1e-8): no edge's band is what admitted it.
    Miss("tilted_needle_inside_its_edges_off_the_needle",
         {0x1.263a06p-2f, 0x1.95da56p+1f, -0x1.3dcb76p-3f},
         {-0x1.6ce2fep-1f, 0x1.15da56p+1f, -0x1.4f72dep-1f}, kTiltedNeedle, kSpatial),
    // On its true plane, the tilted needle is hit through its interior, along its true normal,
    // and the T-junction's filler where the segment crosses it: q and N are the true ones to
    // float rounding.
    Hit("tilted_needle_hit_through_its_interior",
        {-0x1.5fb234p+0f, 0x1.ee2576p+0f, -0x1.40335ap-1f},
        {0x1.075ee6p-5f, 0x1.abbf5ap+1f, -0x1.9a2ea4p-1f}, kTiltedNeedle, kSpatial, 0x1.fffffep-1f,
        {-0x1.67ed2ap-1f, -0x1.69593cp-1f, 0x1.67ed2ap-4f}, 0x1.7394b2p+0f),
    Hit("t_junction_filler_hit_on_its_true_plane", {0.698174357f, -0.891471386f, -0.427568078f},
        {0.395426065f, -0.256338447f, -0.299062252f}, kTJunctionFiller, kSpatial, 0x1.7b82dp-5f,
        {0x1.4a734p-1f, -0x1.68ad6p-1f, -0x1.2e6198p-2f}, -1),
    // Segments one unit long through the centroids of two turned slivers along their normals;
    // N's exact bits are the float ones of the short edge and the true ones.
    Hit("turned_sliver_normal_from_its_short_edge",
        {0x1.0b2d34p-1f, -0x1.0f70e2p+0f, 0x1.a8d5f4p-4f},
        {-0x1.dc218ap-1f, 0x1.d5bd3p-4f, 0x1.a35decp-1f}, kTurnedSliver, kSpatial, 1,
        {0x1.73a76p-1f, -0x1.2cccb6p-1f, -0x1.6e432cp-2f}, 0x1.21c9cp-5f),
    Hit("thin_turned_sliver_normal_from_double_precision",
        {-0x1.71b58cp-1f, -0x1.11178ap-2f, -0x1.071c74p-1f},
        {0x1.9e702ap-2f, 0x1.1b227ep+0f, 0x1.9fa614p-2f}, kThinTurnedSliver, kSpatial, 1,
        {-0x1.2076dp-1f, -0x1.5f686p-1f, -0x1.d6ef7ep-2f}, 0x1.63ed54p-3f),
    Hit("tiny_triangle_1e4_at_its_centre", {0x1p-14f, 1, 0x1p-14f}, {0x1p-14f, -1, 0x1p-14f},
        kTiny13, kSpatial, 1, kDown, 0),
    Miss("tiny_triangle_1e4_a_margin_away", {0x1p-14f, 1, -1e-6f}, {0x1p-14f, -1, -1e-6f}, kTiny13,
         kSpatial),
    Hit("tiny_triangle_1e8_at_its_centre", {0x1p-28f, 1, 0x1p-28f}, {0x1p-28f, -1, 0x1p-28f},
        kTiny27, kSpatial, 1, kDown, 0),
    Miss("tiny_triangle_1e8_ten_away", {10, 1, 10}, {10, -1, 10}, kTiny27, kSpatial),
    Miss("tiny_triangle_1e8_ten_away_across", {-10, 1, -10}, {-10, -1, -10}, kTiny27, kSpatial),
    Hit("tiny_triangle_1e10_at_its_centre", {0x1p-34f, 1, 0x1p-34f}, {0x1p-34f, -1, 0x1p-34f},
        kTiny33, kSpatial, 1, kDown, 0),
    Miss("tiny_triangle_1e10_a_margin_away", {0x1p-34f, 1, -1e-6f}, {0x1p-34f, -1, -1e-6f}, kTiny33,
         kSpatial),
    Hit("huge_triangle_through_its_middle", {0x1p32f, 1, 0x1p32f}, {0x1p32f, -1, 0x1p32f}, kHuge,
        kSpatial, 1, kDown, 0),
    // Through the turned huge triangle's centroid along its normal, from 1e15 away.
    Hit("turned_huge_triangle_normal_from_scaled_edges",
        {0x1.7d6262p+47f, 0x1.be2d14p+46f, 0x1.81dd3cp+47f},
        {-0x1.94f6d2p+50f, 0x1.02dd32p+48f, 0x1.89aecep+46f}, kTurnedHuge, kSpatial,
        0x1.93e592p+99f, {0x1.fd9fcap-1f, -0x1.4bbc38p-4f, 0x1.a9a432p-5f}, 0x1.675938p+49f),
    Hit("huge_triangle_whose_cross_product_overflows", {0x1p62f, 1, 0x1p62f},
        {0x1p62f, -1, 0x1p62f}, kHugerThanItsCrossProduct, kSpatial, 1, kDown, 0),
    Hit("triangle_with_corners_at_1e38_through_its_middle", {0, 0, -10}, {0, 0, 10}, kCornersAt1e38,
        kSpatial, 100, {0, 0, 1}, 0),
    Hit("huge_sliver_through_its_middle", {0x1.8p55f, 1, 0x1p43f}, {0x1.8p55f, -1, 0x1p43f},
        kHugeSliver, kSpatial, 1, kDown, 0),
    // 2^40 off the first triangle, within the floor, the crossing counts; 2^90 off either, 128
    // times the floor, it does not, where an infinite q made the floor infinite.
    Hit("segment_past_1e19_within_its_floor", {-0x1p105f, 0x1p40f, 0}, {0x1p105f, 0x1p40f, 0},
        kInPlaneX, kSpatial, kInf, {1, 0, 0}, 0),
    Miss("segment_past_1e19_beyond_its_floor", {-0x1p105f, 0x1p90f, 0}, {0x1p105f, 0x1p90f, 0},
         kInPlaneX, kSpatial),
    Miss("segment_past_1e19_beyond_the_floor_of_a_vast_triangle", {-0x1p105f, 0x1p90f, 0},
         {0x1p105f, 0x1p90f, 0}, kVastInPlaneX, kSpatial),
    Miss("vertex_not_a_number", {1, 5, 1}, {1, -1, 1}, {{kNaN, 2, 0}, {4, 2, 0}, {0, 2, 4}},
         kBothForms),
};

inline Vec3f SegmentOf(const RayTriangleCase& c) {
  return {c.end.x - c.start.x, c.end.y - c.start.y, c.end.z - c.start.z};
}
