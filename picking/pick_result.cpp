// PickPolyRecord and "ZR GET PICK POLY", which hands the last hit polygon's normal and plane
// constant to the host's pick-result variables.
#include "picking/pick_result.h"

#include "plugin/commands.h"

PickPolyRecord pickPolyRecord;

void ResetPickPoly() { pickPolyRecord = PickPolyRecord{}; }

void ResetPickResults() {
  ResetPickPoly();
  ResetHostPickResult();
}

extern "C" int __cdecl ZR_GetPickPoly() {
  StoreHostPickResult(pickPolyRecord.normalX, pickPolyRecord.normalY, pickPolyRecord.normalZ,
                      pickPolyRecord.planeD);
  return pickPolyRecord.polyNumber;
}
