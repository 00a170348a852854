// The stores into the host's pick-result variables.
#include "plugin/host_pick_result.h"

#include <cstring>

#include "plugin/host_binding.h"

void StorePickBits(uint32_t* variable, uint32_t bits) {
  if (variable != nullptr) *variable = bits;
}

void StorePickFloat(uint32_t* variable, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  StorePickBits(variable, bits);
}

void StorePickVector(const Vector3Bits& bits) {
  StorePickBits(hostBinding.pickVectorX, bits.x);
  StorePickBits(hostBinding.pickVectorY, bits.y);
  StorePickBits(hostBinding.pickVectorZ, bits.z);
}

void ResetHostPickResult() {
  StorePickFloat(hostBinding.pickVectorX, 0.0f);
  StorePickFloat(hostBinding.pickVectorY, 0.0f);
  StorePickFloat(hostBinding.pickVectorZ, 0.0f);
  StorePickFloat(hostBinding.pickDistance, 0.0f);
}
