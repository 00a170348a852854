// The soup passes. The kernels live in other files, so that none is inlined into its loop.
#include "bench/soup_passes.h"

#include <cstddef>

#include "bench/moller_trumbore.h"
#include "bench/release_1_0_kernels.h"
#include "picking/ray_triangle_x4.h"
#include "picking/ray_triangle_x8.h"

namespace {

using ScalarKernel = bool (*)(const Vec3f&, const Vec3f&, const Vec3f&, const Vec3f&, const Vec3f&,
                              float, TriangleHit*);
using WideKernel = unsigned (*)(const Vec3f&, const Vec3f&, const TriangleBatch&, float,
                                BatchHits*);

bool SpatialKernel(const Vec3f& start, const Vec3f& segment, const Vec3f& a, const Vec3f& b,
                   const Vec3f& c, float best, TriangleHit* hit) {
  return RayTriangleTest(start, segment, a, b, c, InsideTest::SpatialEdgeTest, best, hit);
}

unsigned SpatialKernelX4(const Vec3f& start, const Vec3f& segment, const TriangleBatch& batch,
                         float best, BatchHits* hits) {
  return RayTriangleTestX4(start, segment, batch, InsideTest::SpatialEdgeTest, best, hits);
}

template <ScalarKernel kernel>
int ScalarNearestHitWith(const SoupSegment& s, const Soup& soup) {
  NearestHit search = BeginNearestHit(s.segment);
  for (size_t i = 0; i < soup.size(); ++i) {
    const SoupTriangle& t = soup[i];
    TriangleHit hit;
    if (kernel(s.start, s.segment, t.a, t.b, t.c, search.best, &hit)) KeepHit(&search, int(i), hit);
  }
  return search.polyNumber;
}

template <WideKernel kernel>
int X4NearestHitWith(const SoupSegment& s, const BatchedSoup& batches) {
  NearestHit search = BeginNearestHit(s.segment);
  for (const TriangleBatch& batch : batches) {
    BatchHits hits;
    unsigned lanes = kernel(s.start, s.segment, batch, search.best, &hits);
    lanes &= (1u << batch.count) - 1;
    for (int lane = 0; lanes != 0; ++lane, lanes >>= 1) {
      if ((lanes & 1) == 0 || hits.bound[lane] > search.best) continue;
      const Vec3f normal = {hits.normalX[lane], hits.normalY[lane], hits.normalZ[lane]};
      KeepHit(&search, batch.number[lane],
              {hits.q[lane], normal, hits.planeD[lane], hits.bound[lane]});
    }
  }
  return search.polyNumber;
}

}  // namespace

BatchedSoup BatchesOf(const Soup& soup) {
  BatchedSoup batches((soup.size() + kBatchWidth - 1) / kBatchWidth, TriangleBatch{});
  for (size_t i = 0; i < soup.size(); ++i) {
    AddToBatch(&batches[i / kBatchWidth], int(i), soup[i].a, soup[i].b, soup[i].c);
  }
  return batches;
}

int ScalarBareCall(const SoupSegment& s, const Soup& soup) {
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
  float nearest = 1.0f;
  int kept = 0;
  for (size_t i = 0; i < soup.size(); ++i) {
    const SoupTriangle& t = soup[i];
    float along;
    if (MollerTrumboreSegment(s.start, s.segment, t.a, t.b, t.c, nearest, &along)) {
      nearest = along;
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
    const unsigned lanes =
        test(s.start, s.segment, batch, InsideTest::SpatialEdgeTest, best, &found) &
        ((1u << batch.count) - 1);
    for (unsigned rest = lanes; rest != 0; rest &= rest - 1) ++hits;
  }
  return hits;
}

// The commands' batched rule, OfferBatch, with the kernel selected for the pass.
int OfferBatchesWith(TriangleKernel kernel, const SoupSegment& s, const BatchedSoup& batches) {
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

int ScalarNearestHitNow(const SoupSegment& s, const Soup& soup) {
  return ScalarNearestHitWith<SpatialKernel>(s, soup);
}

int ScalarNearestHit_1_0(const SoupSegment& s, const Soup& soup) {
  return ScalarNearestHitWith<release_1_0::RayTriangleTest>(s, soup);
}

int X4NearestHitNow(const SoupSegment& s, const BatchedSoup& batches) {
  return X4NearestHitWith<SpatialKernelX4>(s, batches);
}

int X4NearestHit_1_0(const SoupSegment& s, const BatchedSoup& batches) {
  return X4NearestHitWith<release_1_0::RayTriangleTestX4>(s, batches);
}
