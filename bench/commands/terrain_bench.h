// The terrain commands' benchmarks: "ZR INTERSECT MATRIX" against the bare kernel and "ZR PICK
// MATRIX", on terrain matrices of 32 x 32 to 256 x 256 tiles over the wavy surface; and both
// against the streaming floor from 64 x 64 to 2048 x 2048 tiles (from 512 x 512 on larger than
// the last-level cache), the intersection on the three segments a game uses.
#pragma once

#include <vector>

#include "bench/commands/bare_kernel.h"
#include "bench/commands/bench_context.h"

namespace bench {

using IntersectMatrix = double(__cdecl*)(int matrix, float x, float y, float z, float toX,
                                         float toY, float toZ);
using PickMatrix = int(__cdecl*)(int camera, int x, int y, int matrixStart, int matrixEnd);

// Camera kPickCamera above the terrain, looking down on it.
constexpr int kPickCamera = 3;
void MakeTerrainCamera(const Context& context);

// Terrain matrix number matrix of tiles x tiles over the wavy surface's square; false when the
// stand-in cannot hold it. MakeTerrain ends the benchmark then.
bool TryMakeTerrain(const Context& context, int matrix, int tiles);
void MakeTerrain(const Context& context, int matrix, int tiles);

// The matrix's triangles in world space, as "ZR INTERSECT MATRIX" reads them.
std::vector<Triangle> TerrainTriangles(const host::Runtime& runtime, int matrix);

void BenchTerrain(Context& context);

}  // namespace bench
