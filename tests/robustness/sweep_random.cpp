// The edge values the sweep draws from.
#include "tests/robustness/sweep_random.h"

#include <climits>

int32_t SweepRandom::EdgeInt() {
  static const std::vector<int32_t> kEdges = {
      0,         1,           -1,         2,          -2,         3,         15,
      16,        17,          -15,        -16,        255,        256,       0x7FFF,
      0x8000,    0xFFFF,      0x10000,    -0x8000,    -0x8001,    INT_MAX,   INT_MAX - 1,
      INT_MIN,   INT_MIN + 1, 240000000,  240000003,  240000005,  240000006, 240000007,
      240000008, 240000009,   240000011,  240000012,  239999999,  240000013, 1000000,
      -1000000,  0x40000000,  0x55555556, 0x55555555, -0x40000000};
  if (Percent(15)) return static_cast<int32_t>(Bits());
  return Pick(kEdges);
}

uint32_t SweepRandom::OddFloatBits() {
  static const std::vector<uint32_t> kOdd = {
      0x00000000,  // +0
      0x80000000,  // -0
      0x7FC00000,  // quiet NaN
      0xFFC00000,  // negative quiet NaN
      0x7FC00001,  // quiet NaN with a payload
      0x7F800001,  // signalling NaN
      0xFFBFFFFF,  // negative signalling NaN, full payload
      0x7F800000,  // +infinity
      0xFF800000,  // -infinity
      0x00000001,  // smallest denormal
      0x807FFFFF,  // largest negative denormal
      0x00400000,  // a denormal in the middle
      0x00800000,  // smallest normal
      0x7F7FFFFF,  // largest float
      0xFF7FFFFF,  // most negative float
      0x3F800000,  // 1
      0xBF800000,  // -1
      0x7E967699,  // 1e38
      0x501502F9,  // 1e10
      0x358637BD,  // 1e-6, the hit tolerance
      0x2EDBE6FF,  // 1e-10
      0x4B000000,  // 2^23, where floats stop having fractions
  };
  if (Percent(10)) return Bits();
  return Pick(kOdd);
}

uint32_t SweepRandom::CoordinateBits(float range) {
  if (Percent(8)) return OddFloatBits();
  return BitsOf(Uniform(-range, range));
}

float SweepRandom::Uniform(float lo, float hi) {
  const double unit = static_cast<double>(Bits()) / 4294967296.0;
  return static_cast<float>(lo + (static_cast<double>(hi) - lo) * unit);
}
