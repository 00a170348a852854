// The commands with each kernel (and the terrain's without its early-out), in the same process
// on the same scenes, against the Moller-Trumbore reference per triangle.
#pragma once

#include "bench/commands/bench_context.h"
#include "bench/commands/host_costs.h"

namespace bench {

// Runs after BenchTerrain, whose camera it uses. soupReferenceNs: Moller-Trumbore's time per
// triangle on the soup, which the goals are judged against.
void BenchKernelChoice(Context& context, const HostCosts& host, double soupReferenceNs);

}  // namespace bench
