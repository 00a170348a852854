// One vertex record of a terrain matrix as the host keeps it, apart from the limb records of
// host_mesh.h: it holds no pointer, so the native build's geometry reads it too.
#pragma once

#include <cstddef>

// One record of a terrain matrix's vertex data: 36 bytes, of which only the first three floats
// are read. The host keeps them relative to the matrix's position and not in x, y, z order:
// x first, then z, then the height negated.
struct MatrixVertex {
  float x;
  float z;
  float negatedHeight;  // world y = position y - negatedHeight
  unsigned char hostFields[24];
};

static_assert(offsetof(MatrixVertex, x) == 0, "matrix vertex layout");
static_assert(offsetof(MatrixVertex, z) == 4, "matrix vertex layout");
static_assert(offsetof(MatrixVertex, negatedHeight) == 8, "matrix vertex layout");
static_assert(sizeof(MatrixVertex) == 36, "matrix vertex layout");
