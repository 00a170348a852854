// PickPolyRecord, the stores into the host's pick-result variables, and "ZR GET PICK POLY",
// which hands the last hit polygon's normal and plane constant to those variables.
#include "picking/pick_result.h"

#include <cstring>

#include "plugin/commands.h"
#include "plugin/host_binding.h"

PickPolyRecord pickPolyRecord;

void ResetPickPoly() { pickPolyRecord = PickPolyRecord{}; }

void StorePickBits(uint32_t* variable, uint32_t bits) {
  if (variable != nullptr) *variable = bits;
}

void StorePickFloat(uint32_t* variable, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  StorePickBits(variable, bits);
}

void ResetHostPickResult() {
  StorePickFloat(hostBinding.pickVectorX, 0.0f);
  StorePickFloat(hostBinding.pickVectorY, 0.0f);
  StorePickFloat(hostBinding.pickVectorZ, 0.0f);
  StorePickFloat(hostBinding.pickDistance, 0.0f);
}

extern "C" int __cdecl ZR_GetPickPoly() {
  StorePickFloat(hostBinding.pickVectorX, pickPolyRecord.normalX);
  StorePickFloat(hostBinding.pickVectorY, pickPolyRecord.normalY);
  StorePickFloat(hostBinding.pickVectorZ, pickPolyRecord.normalZ);
  StorePickFloat(hostBinding.pickDistance, pickPolyRecord.planeD);
  return pickPolyRecord.polyNumber;
}
