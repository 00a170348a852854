// The bare kernel the intersection commands are compared with: the nearest-hit rule over
// triangles already taken out of their mesh, with no host call, no index and no vertex format to
// read, run as the commands run it: in batches of eight with the kernel chosen at load (the
// terrain's with its early-out), or one by one with the scalar kernel where no vector kernel
// runs; and the Moller-Trumbore reference over the same triangles. Compiled with the DLL's flags.
#pragma once

#include <cstddef>
#include <vector>

#include "picking/ray_triangle.h"
#include "picking/triangle_batch.h"

namespace bench {

struct Triangle {
  Vec3f a, b, c;
};

// The triangles in both forms the rule reads: as they are and in batches of eight.
struct BareTriangles {
  std::vector<Triangle> triangles;
  std::vector<TriangleBatch> batches;
};

BareTriangles BareTrianglesOf(std::vector<Triangle> triangles);

// The scalar kernel offered one triangle at a time.
NearestHit NearestHitOver(const Triangle* triangles, size_t count, const Vec3f& start,
                          const Vec3f& segment, InsideTest form);

// The rule as the commands run it with the kernel selected now.
NearestHit NearestHitAsCommandsDo(const BareTriangles& bare, const Vec3f& start,
                                  const Vec3f& segment, InsideTest form);

// The same nearest-hit rule with the Moller-Trumbore reference test; the kept triangle's number.
int MollerTrumboreOver(const Triangle* triangles, size_t count, const Vec3f& start,
                       const Vec3f& segment);

}  // namespace bench
