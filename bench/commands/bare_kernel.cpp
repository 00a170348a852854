// The bare kernels' loops: one test per triangle, in order.
#include "bench/commands/bare_kernel.h"

#include "bench/moller_trumbore.h"

namespace bench {

NearestHit NearestHitOver(const Triangle* triangles, size_t count, const Vec3f& start,
                          const Vec3f& segment, InsideTest form) {
  NearestHit search = BeginNearestHit(segment);
  for (size_t i = 0; i < count; ++i) {
    const Triangle& t = triangles[i];
    OfferTriangle(&search, int(i), start, segment, t.a, t.b, t.c, form);
  }
  return search;
}

int MollerTrumboreOver(const Triangle* triangles, size_t count, const Vec3f& start,
                       const Vec3f& segment) {
  float nearest = 1.0f;
  int kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const Triangle& t = triangles[i];
    float along;
    if (MollerTrumboreSegment(start, segment, t.a, t.b, t.c, nearest, &along)) {
      nearest = along;
      kept = int(i) + 1;
    }
  }
  return kept;
}

}  // namespace bench
