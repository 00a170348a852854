// The soup passes. The kernels live in other files, so that none is inlined into its loop.
#include "bench/soup_passes.h"

#include <cstddef>

#include "bench/moller_trumbore.h"
#include "picking/ray_triangle_x4.h"
#include "picking/ray_triangle_x8.h"

// Rounds the batch count up so a partial last batch gets its own slot: at a width of 8, 17
// triangles give (17 + 7) / 8 = 3 batches, the last holding one. An empty soup gives none.
BatchedSoup BatchesOf(const Soup& soup) {
  BatchedSoup batches((soup.size() + kBatchWidth - 1) / kBatchWidth, TriangleBatch{});
  for (size_t i = 0; i < soup.size(); ++i) {
    // The soup index goes in with the triangle, so a batched pass can name it by its place in the
    // soup.
    AddToBatch(&batches[i / kBatchWidth], int(i), soup[i].a, soup[i].b, soup[i].c);
  }
  return batches;
}

int ScalarBareCall(const SoupSegment& s, const Soup& soup) {
  // Fixed for the whole pass: a hit does not shorten the reach of later tests, unlike in the
  // nearest-hit passes.
  const float best = BeginNearestHit(s.segment).best;
  int hits = 0;
  for (const SoupTriangle& t : soup) {
    TriangleHit hit;
    if (RayTriangleTest(s.start, s.segment, t.a, t.b, t.c, InsideTest::SpatialEdgeTest, best,
                        &hit)) {
      ++hits;
    }
  }
  return hits;
}

int ScalarNearestHit(const SoupSegment& s, const Soup& soup) {
  // Carries the nearest hit from one triangle to the next, so the order of the soup matters.
  NearestHit search = BeginNearestHit(s.segment);
  for (size_t i = 0; i < soup.size(); ++i) {
    const SoupTriangle& t = soup[i];
    OfferTriangle(&search, int(i), s.start, s.segment, t.a, t.b, t.c, InsideTest::SpatialEdgeTest);
  }
  return search.polyNumber;
}

int MollerTrumboreBareCall(const SoupSegment& s, const Soup& soup) {
  int hits = 0;
  for (const SoupTriangle& t : soup) {
    float along;
    if (MollerTrumboreSegment(s.start, s.segment, t.a, t.b, t.c, 1.0f, &along)) ++hits;
  }
  return hits;
}

// The same rule for Moller-Trumbore: a hit no farther than the nearest so far is kept.
int MollerTrumboreNearestHit(const SoupSegment& s, const Soup& soup) {
  // Parameter 1 is the segment's far end.
  float nearest = 1.0f;
  int kept = 0;
  for (size_t i = 0; i < soup.size(); ++i) {
    const SoupTriangle& t = soup[i];
    float along;
    // Passing nearest as tMax rejects farther hits but lets ties through: hits at 0.6, 0.8 and 0.6
    // keep the first, then the third.
    if (MollerTrumboreSegment(s.start, s.segment, t.a, t.b, t.c, nearest, &along)) {
      nearest = along;
      // Numbered from one, since 0 means no hit.
      kept = int(i) + 1;
    }
  }
  return kept;
}

namespace {

using VectorTest = unsigned (*)(const Vec3f&, const Vec3f&, const TriangleBatch&, InsideTest, float,
                                BatchHits*);

template <VectorTest test>
int BareCallWith(const SoupSegment& s, const BatchedSoup& batches) {
  const float best = BeginNearestHit(s.segment).best;
  int hits = 0;
  for (const TriangleBatch& batch : batches) {
    BatchHits found;
    // The mask drops lanes past the batch's count: a count of 3 gives binary 111.
    const unsigned lanes =
        test(s.start, s.segment, batch, InsideTest::SpatialEdgeTest, best, &found) &
        ((1u << batch.count) - 1);
    // Each step clears the lowest set bit, so 1010 counts two hits.
    for (unsigned rest = lanes; rest != 0; rest &= rest - 1) ++hits;
  }
  return hits;
}

// The commands' batched rule, OfferBatch, with the kernel selected for the pass.
int OfferBatchesWith(TriangleKernel kernel, const SoupSegment& s, const BatchedSoup& batches) {
  // The selection outlives this call, so the previous one is put back after the loop.
  const TriangleKernel before = SelectedTriangleKernel();
  SelectTriangleKernel(kernel);
  NearestHit search = BeginNearestHit(s.segment);
  for (const TriangleBatch& batch : batches) {
    OfferBatch(&search, batch, s.start, s.segment, InsideTest::SpatialEdgeTest);
  }
  SelectTriangleKernel(before);
  return search.polyNumber;
}

}  // namespace

int X4BareCall(const SoupSegment& s, const BatchedSoup& batches) {
  return BareCallWith<RayTriangleTestX4>(s, batches);
}

int X4NearestHit(const SoupSegment& s, const BatchedSoup& batches) {
  return OfferBatchesWith(TriangleKernel::Sse2, s, batches);
}

int X8BareCall(const SoupSegment& s, const BatchedSoup& batches) {
  return BareCallWith<RayTriangleTestX8>(s, batches);
}

int X8NearestHit(const SoupSegment& s, const BatchedSoup& batches) {
  return OfferBatchesWith(TriangleKernel::Avx, s, batches);
}
