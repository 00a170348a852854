// The surface's heights and the segments across it.
#include "bench/commands/surface.h"

#include <cmath>

namespace bench {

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

}  // namespace bench
