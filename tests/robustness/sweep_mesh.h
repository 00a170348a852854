// Random limb meshes for the sweep, well formed or not: any vertex format (with a position or
// without), no vertex data, no index list, unknown primitive types, primitive counts of zero,
// negative, past the vertices or huge, index values past the vertices. Each mesh comes with what
// the documented reading rules let it give: whether any triangle of it can be hit at all.
#pragma once

#include "host/runtime/scene_api.h"
#include "tests/robustness/sweep_random.h"

// What a limb holds: nothing, or a mesh of primitiveCount primitives.
struct LimbMesh {
  bool mayHit = false;  // some triangle is read from positions the mesh holds
  int primitiveCount = 0;
};

// Gives the limb a random mesh of its own making, or one of the stand-in's ready-made box,
// sphere or plane; returns what the limb then holds.
LimbMesh SetRandomMesh(const host::Runtime& runtime, int object, int limb, SweepRandom& random);
