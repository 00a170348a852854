// The limb commands' benchmarks: "ZR INTERSECT LIMB" against the bare kernel, and "ZR PICK
// LIMB" over growing numbers of limbs. Each prints its table and adds its goals.
#pragma once

#include "bench/commands/bench_context.h"
#include "bench/commands/host_costs.h"
#include "bench/commands/limb_meshes.h"

namespace bench {

using IntersectLimb = double(__cdecl*)(int object, int limb, float x, float y, float z, float toX,
                                       float toY, float toZ);
using PickLimb = int(__cdecl*)(int camera, int x, int y, int object, int limbStart, int limbEnd);

// Gives the object's limb the mesh; the benchmark ends when the host refuses it.
void SetMesh(const Context& context, int object, int limb, const LimbMesh& mesh);

// A new object of side x side limbs, spheres of kSphereTriangles triangles in a square 40 units
// across, 40 units in front of camera 0.
constexpr int kSphereTriangles = 192;
void MakeSphereGrid(const Context& context, int object, int side);

void BenchIntersectLimb(Context& context, const HostCosts& host);
void BenchPickLimb(Context& context);

}  // namespace bench
