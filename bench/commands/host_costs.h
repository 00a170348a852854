// What the stand-in host's own functions cost, each timed alone: those the commands call per
// triangle or per call, and the lookup of another module's function that several of them make
// on every call. They tell the plug-in's time from the host's.
#pragma once

#include "bench/commands/bench_context.h"

namespace bench {

struct HostCosts {
  double offsetMapNs = 0.0;  // Basic3D's offset-map function, once per triangle of a limb
};

HostCosts BenchHostFunctions(Context& context);

}  // namespace bench
