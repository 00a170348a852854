// "ZR INTERSECT LIMB" on the shapes users' limbs have: a fine fan, a finely divided cylinder
// with fan caps and a CAD model's meshes as limbs, each against a triangle list of the same
// size and against its floor.
#pragma once

#include "bench/commands/bench_context.h"

namespace bench {

void BenchLimbShapes(Context& context);

}  // namespace bench
