// The sweep's random choices from one fixed seed: plain draws, and the integers and floats most
// likely to break a command (the ends of the 32-bit range, the plug-in's reserved IDs, numbers
// that are not numbers, infinities, denormals). Floats travel as their 32 bits, so that every
// NaN payload reaches the plug-in unchanged.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "host/common/float_bits.h"

class SweepRandom {
 public:
  explicit SweepRandom(uint32_t seed) : engine_(seed) {}

  uint32_t Bits() { return static_cast<uint32_t>(engine_()); }
  // 0 to n - 1 (0 when n is 0).
  uint32_t Below(uint32_t n) { return n == 0 ? 0 : Bits() % n; }
  bool Percent(uint32_t percent) { return Below(100) < percent; }
  // lo to hi, both included; hi - lo must fit in 31 bits.
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Below(static_cast<uint32_t>(hi - lo) + 1));
  }
  template <class T>
  const T& Pick(const std::vector<T>& choices) {
    return choices[Below(static_cast<uint32_t>(choices.size()))];
  }

  // An integer at an edge: 0, ±1, the ends of the 32-bit and 16-bit ranges, the reserved IDs
  // of the plug-in's scratch vectors and matrices, element numbers around 0..15, or any 32 bits.
  int32_t EdgeInt();
  // A float that is not an ordinary number: NaNs (quiet, signalling, negative, with payloads),
  // infinities, denormals, ±0, the largest and smallest normal floats, huge and tiny values.
  uint32_t OddFloatBits();
  // Mostly a float uniform in [-range, range], sometimes an odd one or any 32 bits.
  uint32_t CoordinateBits(float range);
  // A float uniform in [lo, hi].
  float Uniform(float lo, float hi);

 private:
  std::mt19937 engine_;
};
