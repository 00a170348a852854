// The bare kernel's loop: one OfferTriangle per triangle, in order.
#include "bench/commands/bare_kernel.h"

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

}  // namespace bench
