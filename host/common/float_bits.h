// A float as the 32 bits the host's getters return, and back, without any conversion.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t BitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float FloatOf(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
