// What the stand-in Basic3D module's source files share: the count of host-function calls and
// the vertex-format arithmetic. Not exported.
#pragma once

#include <cstdint>

#include "host/basic3d/basic3d_records.h"

// Counts one call of a host function (the decorated exports other than the pick getters).
void CountBasic3DCall();

// The offsets of every field of a vertex of format fvf, as Direct3D lays the fields out.
void FillOffsetMap(uint32_t fvf, HostOffsetMap* map);
