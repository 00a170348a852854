// The two places where results that do not fit in a return value go: PickPolyRecord, the
// plug-in's record of the polygon the last intersection hit, and HostPickResult, the host's four
// pick-result variables (their stores live beside HostBinding, since binding locates them and
// the conversions write them too).
#pragma once

#include <cstdint>

#include "plugin/host_pick_result.h"

struct PickPolyRecord {
  int32_t polyNumber;  // triangle number from 1; 0 means no hit
  float normalX;
  float normalY;
  float normalZ;
  float planeD;  // minus the dot product of the normal and a vertex of the polygon
};

extern PickPolyRecord pickPolyRecord;

// All five fields to zero.
void ResetPickPoly();

// Both records cleared, as an intersection starts and as a pick that hits nothing ends.
void ResetPickResults();
