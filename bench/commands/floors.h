// What the intersection commands cost at the least, measured in the same process as they are:
// for the terrain, streaming its vertex records (one 16-byte load per record, in four independent
// sums); for a limb, the host call per triangle and the reads of its three vertices through the
// map it fills.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/commands/limb_meshes.h"

namespace bench {

// The sum of one 16-byte load at the start of each of count records of 36 bytes, added in four
// independent sums, so that the loads alone set the pace.
float StreamRecords(const void* records, int count);

using OffsetMapFunction = bool(__cdecl*)(uint32_t fvf, void* map);

// Per triangle of mesh: the host's offset-map call, then the triangle's three vertices read
// through the map it filled, summed. numbers: VertexNumbersOf(mesh).
float ReadLimbAsTheCommandDoes(OffsetMapFunction offsetMap, const LimbMesh& mesh,
                               const std::vector<uint32_t>& numbers);

}  // namespace bench
