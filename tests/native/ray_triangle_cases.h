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
    Hit("within_band_beyond_edge_ab", {1, 5, -1e-7f}, {1, -1, -1e-7f}, kFloor, kBothForms, 9, kDown,
        2),
    Miss("past_band_beyond_edge_ab", {1, 5, -5e-7f}, {1, -1, -5e-7f}, kFloor, kBothForms),
    Hit("within_band_beyond_edge_ca", {-1e-7f, 5, 1}, {-1e-7f, -1, 1}, kFloor, kBothForms, 9, kDown,
        2),
    Miss("past_band_beyond_edge_ca", {-5e-7f, 5, 1}, {-5e-7f, -1, 1}, kFloor, kBothForms),
    Hit("within_wide_band_of_small_triangle", {0x1p-12f, 5, -5e-4f}, {0x1p-12f, -1, -5e-4f},
        kSmallFloor, kBothForms, 9, kDown, 2),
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
    Miss("vertex_not_a_number", {1, 5, 1}, {1, -1, 1}, {{kNaN, 2, 0}, {4, 2, 0}, {0, 2, 4}},
         kBothForms),
};

inline Vec3f SegmentOf(const RayTriangleCase& c) {
  return {c.end.x - c.start.x, c.end.y - c.start.y, c.end.z - c.start.z};
}
