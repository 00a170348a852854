// Cost of the ray-triangle kernel: one RayTriangleTest on random aimed segments (about half
// hit) under each inside test, and the nearest-hit rule over a 10 000-triangle soup.
#include <benchmark/benchmark.h>

#include <vector>

#include "picking/ray_triangle.h"
#include "tests/native/ray_triangle_random.h"

namespace {

std::vector<SegmentTriangle> AimedSet(size_t count, std::uint64_t seed) {
  Random random = {seed};
  std::vector<SegmentTriangle> set;
  for (size_t i = 0; i < count; ++i) set.push_back(AimedSegment(&random));
  return set;
}

void BM_RayTriangleTest(benchmark::State& state, InsideTest form) {
  const std::vector<SegmentTriangle> set = AimedSet(4096, 7);
  size_t i = 0;
  for (auto _ : state) {
    const SegmentTriangle& s = set[i];
    TriangleHit hit;
    bool found = RayTriangleTest(s.start, s.segment, s.a, s.b, s.c, form, 1e30f, &hit);
    benchmark::DoNotOptimize(found);
    benchmark::DoNotOptimize(hit);
    i = (i + 1) % set.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_RayTriangleTest, spatial, InsideTest::SpatialEdgeTest);
BENCHMARK_CAPTURE(BM_RayTriangleTest, horizontal, InsideTest::HorizontalEdgeTest);

// Each iteration runs one segment of the soup over all its triangles; the counter is the
// time per OfferTriangle.
void BM_OfferTriangleSoup(benchmark::State& state, InsideTest form) {
  const std::vector<SegmentTriangle> soup = AimedSet(10000, 8);
  size_t probe = 0;
  for (auto _ : state) {
    const SegmentTriangle& aim = soup[probe];
    NearestHit search = BeginNearestHit(aim.segment);
    for (size_t i = 0; i < soup.size(); ++i) {
      OfferTriangle(&search, static_cast<int>(i), aim.start, aim.segment, soup[i].a, soup[i].b,
                    soup[i].c, form);
    }
    benchmark::DoNotOptimize(search);
    probe = (probe + 1) % soup.size();
  }
  const double offers = static_cast<double>(state.iterations()) * static_cast<double>(soup.size());
  state.SetItemsProcessed(static_cast<int64_t>(offers));
  state.counters["per_triangle"] =
      benchmark::Counter(offers, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_OfferTriangleSoup, spatial, InsideTest::SpatialEdgeTest);
BENCHMARK_CAPTURE(BM_OfferTriangleSoup, horizontal, InsideTest::HorizontalEdgeTest);

}  // namespace

BENCHMARK_MAIN();
