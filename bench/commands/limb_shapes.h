// The shapes users' limbs have besides a surface of plain triangles: a finely divided cylinder
// whose caps are fans from a rim vertex (its cap triangles thin or slivers), and the meshes of a
// model read from a mesh file (a CAD model's). A fine fan is MakeLimbMesh's fan form.
#pragma once

#include <string>
#include <vector>

#include "bench/commands/limb_meshes.h"
#include "bench/commands/surface.h"

namespace bench {

// A cylinder round the y axis of radius kSurfaceHalfWidth - 10 and height 8, centred on the
// origin, as an indexed list: around vertices on each of rings + 1 circles, two triangles to a
// side cell, and each cap a fan from its circle's first vertex, whose triangles meet there at
// an angle of pi / around.
LimbMesh MakeCylinder(int around, int rings);

// The meshes of a mesh file as limb meshes with positions only: false with the reason when the
// file cannot be read or is no mesh file.
bool ReadModelMeshes(const std::string& path, std::vector<LimbMesh>* meshes, std::string* why);

// The crossing segments, given in the surface's box (x and z within kSurfaceHalfWidth, y within
// 20), moved into the box of the triangles.
std::vector<Segment> CrossingSegmentsInto(const std::vector<Triangle>& triangles);

// How many of the triangles the rule treats apart: slivers (a short edge), and thin triangles
// (a normal too short beside the edges at a) that are not slivers.
struct ShapeCounts {
  int slivers = 0;
  int thin = 0;
};
ShapeCounts CountShapes(const std::vector<Triangle>& triangles);

}  // namespace bench
