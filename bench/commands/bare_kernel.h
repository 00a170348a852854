// The bare kernel the intersection commands are compared with: the nearest-hit rule run with
// OfferTriangle (the scalar kernel) over triangles already taken out of their mesh, with no host
// call, no index and no vertex format to read; and the Moller-Trumbore reference over the same
// triangles. Compiled with the DLL's own flags.
#pragma once

#include <cstddef>

#include "picking/ray_triangle.h"

namespace bench {

struct Triangle {
  Vec3f a, b, c;
};

NearestHit NearestHitOver(const Triangle* triangles, size_t count, const Vec3f& start,
                          const Vec3f& segment, InsideTest form);

// The same nearest-hit rule with the Moller-Trumbore reference test; the kept triangle's number.
int MollerTrumboreOver(const Triangle* triangles, size_t count, const Vec3f& start,
                       const Vec3f& segment);

}  // namespace bench
