// Cost of one RayTriangleTest on random aimed segments (about half hit) under each inside
// test, cycling through a small set that stays in the cache.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/fastest_run.h"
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
    if (++i == set.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(BM_RayTriangleTest, spatial, InsideTest::SpatialEdgeTest)
    ->Apply(ReportFastestRun);
BENCHMARK_CAPTURE(BM_RayTriangleTest, horizontal, InsideTest::HorizontalEdgeTest)
    ->Apply(ReportFastestRun);

}  // namespace
