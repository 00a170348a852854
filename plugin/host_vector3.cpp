// Reading a host Vector3 through the Vectors module's getters.
#include "plugin/host_vector3.h"

#include "plugin/host_binding.h"

Vector3Bits HostVector3Bits(int vector) {
  const auto& v = hostBinding.vectors;
  const uint32_t x = HostCall(v.getXVector3, vector);
  const uint32_t y = HostCall(v.getYVector3, vector);
  const uint32_t z = HostCall(v.getZVector3, vector);
  return {x, y, z};
}
