// The commands whose cost does not depend on a mesh, per call: the conversions, the Matrix4
// commands, the camera queries and "ZR GET PICK POLY".
#pragma once

#include "bench/commands/bench_context.h"

namespace bench {

void BenchPerCallCommands(Context& context);

}  // namespace bench
