// The stores into the host's pick-result variables.
#include "plugin/host_pick_result.h"

#include <cstring>

#include "plugin/host_binding.h"

// Writes through the pointers that binding fills in; the other stores all end here, so one null
// test covers each variable separately.
void StorePickBits(uint32_t* variable, uint32_t bits) {
  if (variable != nullptr) *variable = bits;
}

void StorePickFloat(uint32_t* variable, float value) {
  uint32_t bits;
  // Copying the bytes keeps the exact bits: 1.0f is stored as 0x3F800000, not converted to the
  // integer 1.
  std::memcpy(&bits, &value, sizeof bits);
  StorePickBits(variable, bits);
}

void StorePickVector(const Vector3Bits& bits) {
  StorePickBits(hostBinding.pickVectorX, bits.x);
  StorePickBits(hostBinding.pickVectorY, bits.y);
  StorePickBits(hostBinding.pickVectorZ, bits.z);
}

void StoreHostPickResult(float x, float y, float z, float distance) {
  StorePickFloat(hostBinding.pickVectorX, x);
  StorePickFloat(hostBinding.pickVectorY, y);
  StorePickFloat(hostBinding.pickVectorZ, z);
  StorePickFloat(hostBinding.pickDistance, distance);
}

void ResetHostPickResult() { StoreHostPickResult(0.0f, 0.0f, 0.0f, 0.0f); }
