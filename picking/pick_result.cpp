// PickPolyRecord and "ZR GET PICK POLY", which hands the last hit polygon's normal and plane
// constant to the host's pick-result variables.
#include "picking/pick_result.h"

#include "plugin/commands.h"
#include "plugin/host_binding.h"

PickPolyRecord pickPolyRecord;

void ResetPickPoly() { pickPolyRecord = PickPolyRecord{}; }

void ResetPickResults() {
  ResetPickPoly();
  ResetHostPickResult();
}

extern "C" int __cdecl ZR_GetPickPoly() {
  StorePickFloat(hostBinding.pickVectorX, pickPolyRecord.normalX);
  StorePickFloat(hostBinding.pickVectorY, pickPolyRecord.normalY);
  StorePickFloat(hostBinding.pickVectorZ, pickPolyRecord.normalZ);
  StorePickFloat(hostBinding.pickDistance, pickPolyRecord.planeD);
  return pickPolyRecord.polyNumber;
}
