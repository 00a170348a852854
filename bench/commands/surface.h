// The ground every measured mesh follows: a wavy surface over the square of half-width 50
// around the origin in x-z, and the segments the intersections are timed on. Most of them
// cross the surface (steeply, or grazing it over several waves); two pass beside it.
#pragma once

#include <vector>

#include "picking/ray_triangle.h"

namespace bench {

constexpr float kSurfaceHalfWidth = 50.0f;

float SurfaceHeight(float x, float z);

struct Segment {
  Vec3f from;
  Vec3f to;
};

const std::vector<Segment>& CrossingSegments();

}  // namespace bench
