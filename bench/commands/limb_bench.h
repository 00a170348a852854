// The limb commands' benchmarks: "ZR INTERSECT LIMB" against the bare kernel, and "ZR PICK
// LIMB" over growing numbers of limbs. Each prints its table and adds its goals.
#pragma once

#include "bench/commands/bench_context.h"
#include "bench/commands/host_costs.h"

namespace bench {

void BenchIntersectLimb(Context& context, const HostCosts& host);
void BenchPickLimb(Context& context);

}  // namespace bench
