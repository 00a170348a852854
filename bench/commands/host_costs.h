// What the stand-in host's own functions cost, each timed alone: the offset-map function that
// "ZR INTERSECT LIMB" calls per triangle, and the projection-matrix read of every camera matrix
// capture. They tell the plug-in's time from the host's.
#pragma once

#include "bench/commands/bench_context.h"

namespace bench {

struct HostCosts {
  double offsetMapNs = 0.0;  // Basic3D's offset-map function, once per triangle of a limb
};

HostCosts BenchHostFunctions(Context& context);

}  // namespace bench
