// The surface's heights and the segments across it.
#include "bench/commands/surface.h"

#include <cmath>

namespace bench {

// The two terms are bounded by 2 and 0.5, so the height stays within 2.5 of zero. A segment from y
// = 20 to y = -20 over the square therefore has to cross the surface.
float SurfaceHeight(float x, float z) {
  return 2.0f * std::sin(0.37f * x) * std::cos(0.23f * z) + 0.5f * std::sin(0.11f * (x + z));
}

const std::vector<Segment>& CrossingSegments() {
  static const std::vector<Segment> segments = {
      {{-30, 20, -20}, {-23, -20, -25}},  // steep
      {{-10, 20, 25}, {-3, -20, 20}},
      {{5, 20, 5}, {12, -20, 0}},
      {{22, 20, -35}, {29, -20, -40}},
      {{-50, 1.5f, -10}, {50, -1, 12}},  // grazing, across the whole surface
      {{40, 2.5f, -30}, {-40, -2.5f, 30}},
      {{60, 20, 60}, {67, -20, 55}},  // beside it
      {{-70, 20, 0}, {-63, -20, -5}},
  };
  return segments;
}

namespace {

struct GroundPoint {
  float x, z;
};

constexpr GroundPoint kGroundPoints[] = {{-30, -20}, {-10, 25}, {5, 5},    {22, -35},
                                         {40, 10},   {-40, 40}, {15, -10}, {-3, -45}};

// Calls make with x, the surface's height there, and z, and keeps the order of kGroundPoints, so
// segment s of each kind belongs to ground point s.
template <class Make>
std::vector<Segment> AtGroundPoints(Make make) {
  std::vector<Segment> segments;
  for (const GroundPoint& p : kGroundPoints)
    segments.push_back(make(p.x, SurfaceHeight(p.x, p.z), p.z));
  return segments;
}

}  // namespace

const std::vector<Segment>& FeetSegments() {
  static const std::vector<Segment> segments = AtGroundPoints([](float x, float y, float z) {
    return Segment{{x, y + 3, z}, {x, y - 3, z}};
  });
  return segments;
}

const std::vector<Segment>& PickRaySegments() {
  static const std::vector<Segment> segments = AtGroundPoints([](float x, float y, float z) {
    const Vec3f eye = {0, 60, -90};
    const Vec3f d = {x - eye.x, y - eye.y, z - eye.z};
    // Stretches the direction to 500 units without turning it. For the ground point (5, 5) the
    // height is about 1.23 and the distance about 112, so scale is about 4.5 and the ray goes on
    // far beyond the ground point.
    const float scale = 500.0f / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return Segment{eye, {eye.x + d.x * scale, eye.y + d.y * scale, eye.z + d.z * scale}};
  });
  return segments;
}

const std::vector<Segment>& BulletSegments() {
  static const std::vector<Segment> segments = AtGroundPoints([](float x, float y, float z) {
    // The offsets (3.4, -0.6, 2.0) give a length of about 3.99. Both ends are measured from the
    // height at the start, so whether the bullet hits depends on how the ground rises along its
    // way.
    return Segment{{x, y + 0.8f, z}, {x + 3.4f, y + 0.2f, z + 2.0f}};
  });
  return segments;
}

}  // namespace bench
