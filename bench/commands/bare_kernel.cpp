// The bare kernels' loops: one test per triangle or per batch, in order.
#include "bench/commands/bare_kernel.h"

#include <utility>

#include "bench/moller_trumbore.h"
#include "picking/crossing_box.h"

namespace bench {

// Lays the triangles out twice, once as given for the scalar loop and once packed for the batch
// kernels, under the same numbering, so both paths report the same polygon for the same hit.
BareTriangles BareTrianglesOf(std::vector<Triangle> triangles) {
  BareTriangles bare;
  // Rounds up so that a partly filled last batch still counts: with batches of eight, 9 triangles
  // give (9 + 7) / 8 = 2 batches, and an empty list gives none.
  bare.batches.assign((triangles.size() + kBatchWidth - 1) / kBatchWidth, TriangleBatch{});
  for (size_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    // The number handed over is the index in the whole list, not the lane in the batch, so
    // triangle 9 goes to batch 1 and keeps number 9.
    AddToBatch(&bare.batches[i / kBatchWidth], int(i), t.a, t.b, t.c);
  }
  // The move has to wait until the loop is done, as the loop still reads its triangles from this
  // vector.
  bare.triangles = std::move(triangles);
  return bare;
}

NearestHit NearestHitOver(const Triangle* triangles, size_t count, const Vec3f& start,
                          const Vec3f& segment, InsideTest form) {
  NearestHit search = BeginNearestHit(segment);
  for (size_t i = 0; i < count; ++i) {
    const Triangle& t = triangles[i];
    OfferTriangle(&search, int(i), start, segment, t.a, t.b, t.c, form);
  }
  return search;
}

NearestHit NearestHitAsCommandsDo(const BareTriangles& bare, const Vec3f& start,
                                  const Vec3f& segment, InsideTest form) {
  if (!BatchKernelSelected()) {
    return NearestHitOver(bare.triangles.data(), bare.triangles.size(), start, segment, form);
  }
  NearestHit search = BeginNearestHit(segment);
  // The emptiness check guards front() and back() below; an empty list takes the plain loop, which
  // then has no batches to offer.
  if (form == InsideTest::HorizontalEdgeTest && !bare.triangles.empty()) {
    // The grid's near corner is its first triangle's a, its far corner its last triangle's a.
    const CrossingBox box = CrossingBoxOf(start, segment);
    const Vec3f& first = bare.triangles.front().a;
    const Vec3f& last = bare.triangles.back().a;
    // Decided once for the whole grid, from the x and z of its two corners, so the loop pays only
    // for a branch on a fixed flag.
    const bool earlyOut = EarlyOutPays(box, first.x, first.z, last.x, last.z);
    for (const TriangleBatch& batch : bare.batches) {
      if (earlyOut) {
        OfferBatchUnlessOutside(&search, batch, start, segment, box);
      } else {
        OfferBatch(&search, batch, start, segment, form);
      }
    }
  } else {
    for (const TriangleBatch& batch : bare.batches) {
      OfferBatch(&search, batch, start, segment, form);
    }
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
      // The accepted distance becomes the limit passed to the next test, so later triangles
      // compete with the nearest hit so far. Kept numbers start at 1, which leaves 0 to mean that
      // nothing was hit.
      nearest = along;
      kept = int(i) + 1;
    }
  }
  return kept;
}

}  // namespace bench
