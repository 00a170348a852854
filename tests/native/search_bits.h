// Floats and whole nearest-hit searches compared bit for bit, for the tests that hold the
// early-outs to the searches without them.
#pragma once

#include <cstdint>
#include <cstring>

#include "picking/ray_triangle.h"

inline std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline bool SameSearch(const NearestHit& p, const NearestHit& q) {
  return p.polyNumber == q.polyNumber && Bits(p.best) == Bits(q.best) &&
         Bits(p.nearest) == Bits(q.nearest) && Bits(p.normal.x) == Bits(q.normal.x) &&
         Bits(p.normal.y) == Bits(q.normal.y) && Bits(p.normal.z) == Bits(q.normal.z) &&
         Bits(p.planeD) == Bits(q.planeD);
}
