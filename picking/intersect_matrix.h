// What ZR INTERSECT MATRIX decides once a call, apart from the command so that a test can ask it.
#pragma once

#include "picking/crossing_box.h"
#include "picking/host_mesh.h"

// Whether the terrain's early-out runs for a segment with crossing box box over a grid of
// triangleCount (at least 1) triangles read from vertices: EarlyOutPays on the grid's extent,
// from its near corner, the first record, to its far corner, record 4j + 2 of its last tile j
// (at x + 1, z + 1 of the tile).
bool MatrixEarlyOutPays(const CrossingBox& box, const MatrixVertex* vertices, int triangleCount);
