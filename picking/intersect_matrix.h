// What ZR INTERSECT MATRIX decides once a call, apart from the command so that a test can ask it.
#pragma once

#include "picking/crossing_box.h"
#include "picking/host_mesh.h"

// Whether the terrain's early-out runs for a segment with crossing box box over a grid of
// triangleCount (at least 1) triangles read from vertices: EarlyOutPays on the grid's extent,
// from its near corner, the first record, to record 2 * triangleCount - 2. For an even count
// that is the far corner, record 4j + 2 of the last tile j (at x + 1, z + 1 of the tile); for an
// odd one it is the first record of the tile whose first triangle is the last, a tile short of
// it. The extent only decides whether the early-out pays: the early-out itself is exact.
bool MatrixEarlyOutPays(const CrossingBox& box, const MatrixVertex* vertices, int triangleCount);
