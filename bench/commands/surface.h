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

// The three segments a game casts at a terrain, eight of each at points spread over the surface:
// a vertical "feet" segment from 3 units above the ground to 3 below it; a mouse-pick ray 500
// units long from a camera above and behind the surface through the ground point; a bullet 4
// units long, nearly level, just above the ground.
const std::vector<Segment>& FeetSegments();
const std::vector<Segment>& PickRaySegments();
const std::vector<Segment>& BulletSegments();

}  // namespace bench
