// Float8's comparisons on one pair of values, compiled with AVX as ray_triangle_x8.cpp is.
#include "picking/lanes8_avx.h"
#include "tests/native/lane_comparisons.h"

namespace {

unsigned Bit(Mask8 m, unsigned bit) {
  const unsigned lanes = LaneBits(m);
  return lanes == 0xFFu ? bit : lanes == 0 ? 0 : 64u;
}

}  // namespace

unsigned Float8Comparisons(float u, float w) {
  const Float8 x(u), y(w);
  return Bit(x < y, kLess) | Bit(x > y, kGreater) | Bit(x <= y, kLessOrEqual) |
         Bit(x >= y, kGreaterOrEqual) | Bit(x == y, kEqual) | Bit(x != y, kNotEqual);
}
