// The terrain commands' benchmarks: "ZR INTERSECT MATRIX" against the bare kernel and "ZR PICK
// MATRIX", on terrain matrices of 32 x 32 to 256 x 256 tiles over the wavy surface.
#pragma once

#include "bench/commands/bench_context.h"

namespace bench {

void BenchTerrain(Context& context);

}  // namespace bench
