// Draws the soup and the segments with the tests' SplitMix64 generator, on first use.
#include "bench/triangle_soup.h"

#include <cmath>

#include "tests/native/ray_triangle_random.h"

namespace {

constexpr int kSoupSize = 1000000;

// A segment of the given length centred on middle, in a random direction.
SoupSegment SegmentThrough(const Vec3f& middle, float length, Random* random) {
  Vec3f direction;
  float norm = 0;
  // Starting from a norm of 0 forces at least one draw. Vectors shorter than 0.1 are drawn again,
  // which keeps the division below away from zero.
  while (norm < 0.1f) {
    direction = UniformPoint(random, -1, 1);
    norm = std::sqrt(direction.x * direction.x + direction.y * direction.y +
                     direction.z * direction.z);
  }
  // Brings the drawn vector to the wanted length: a norm of 0.5 and a length of 40 give a scale of
  // 80.
  const float scale = length / norm;
  const Vec3f segment = {direction.x * scale, direction.y * scale, direction.z * scale};
  return {{middle.x - segment.x / 2, middle.y - segment.y / 2, middle.z - segment.z / 2}, segment};
}

// One generator supplies each middle and then its direction, so changing the order or number of
// draws changes the segments that follow, even with the same seed.
std::vector<SoupSegment> Segments(std::uint64_t seed, float middleRange, float length) {
  Random random = {seed};
  std::vector<SoupSegment> segments;
  for (int i = 0; i < kSoupSegmentCount; ++i) {
    const Vec3f middle = UniformPoint(&random, -middleRange, middleRange);
    segments.push_back(SegmentThrough(middle, length, &random));
  }
  return segments;
}

}  // namespace

const std::vector<SoupTriangle>& TriangleSoup() {
  static const std::vector<SoupTriangle> soup = [] {
    Random random = {0x50FA};
    std::vector<SoupTriangle> triangles(kSoupSize);
    // The vertices are drawn in separate statements, which fixes their order and so the soup a
    // seed gives.
    for (SoupTriangle& t : triangles) {
      t.a = UniformPoint(&random, -10, 10);
      t.b = UniformPoint(&random, -10, 10);
      t.c = UniformPoint(&random, -10, 10);
    }
    return triangles;
  }();
  return soup;
}

const std::vector<SoupSegment>& MostlyMissSegments() {
  static const std::vector<SoupSegment> segments = Segments(0xA1, 10, 1);
  return segments;
}

const std::vector<SoupSegment>& OftenHitSegments() {
  // Middles within 2 of the centre on each axis.
  static const std::vector<SoupSegment> segments = Segments(0xB2, 2, 40);
  return segments;
}
