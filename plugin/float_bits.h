// Host getters return a float as its 32 bits in an integer; this turns them back unchanged.
#pragma once

#include <cstdint>
#include <cstring>

inline float FloatFromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
