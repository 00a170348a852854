// Reading a host Vector3: its x, y and z through the host's getters, in that order, each as
// the 32 bits of a float the way the getters return it.
#pragma once

#include <cstdint>

#include "plugin/float_bits.h"

struct Vector3Bits {
  uint32_t x, y, z;
};

Vector3Bits HostVector3Bits(int vector);

// The same three values as floats, in any record of three floats named x, y and z.
template <class Point>
Point HostVector3(int vector) {
  const Vector3Bits bits = HostVector3Bits(vector);
  return {FloatFromBits(bits.x), FloatFromBits(bits.y), FloatFromBits(bits.z)};
}
