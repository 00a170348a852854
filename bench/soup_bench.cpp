// RayTriangleTest against Moller-Trumbore over the one-million-triangle soup: one segment per
// iteration run over every triangle, as the bare call and as the intersection commands run it
// (the nearest-hit rule), for segments that mostly miss and segments that often hit.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fastest_run.h"
#include "bench/moller_trumbore.h"
#include "bench/triangle_soup.h"
#include "picking/ray_triangle.h"

namespace {

using Soup = std::vector<SoupTriangle>;

// Each pass runs one segment over the whole soup and returns how many tests reported a hit.
int KernelBareCall(const SoupSegment& s, const Soup& soup) {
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

int MollerTrumboreBareCall(const SoupSegment& s, const Soup& soup) {
  int hits = 0;
  for (const SoupTriangle& t : soup) {
    float along;
    if (MollerTrumboreSegment(s.start, s.segment, t.a, t.b, t.c, 1.0f, &along)) ++hits;
  }
  return hits;
}

int KernelNearestHit(const SoupSegment& s, const Soup& soup) {
  NearestHit search = BeginNearestHit(s.segment);
  int hits = 0;
  for (size_t i = 0; i < soup.size(); ++i) {
    const SoupTriangle& t = soup[i];
    if (OfferTriangle(&search, static_cast<int>(i), s.start, s.segment, t.a, t.b, t.c,
                      InsideTest::SpatialEdgeTest)) {
      ++hits;
    }
  }
  benchmark::DoNotOptimize(search);
  return hits;
}

// The same rule for Moller-Trumbore: a hit no farther than the nearest so far is kept.
int MollerTrumboreNearestHit(const SoupSegment& s, const Soup& soup) {
  float nearest = 1.0f;
  int kept = 0;
  int hits = 0;
  for (size_t i = 0; i < soup.size(); ++i) {
    const SoupTriangle& t = soup[i];
    float along;
    if (MollerTrumboreSegment(s.start, s.segment, t.a, t.b, t.c, nearest, &along)) {
      nearest = along;
      kept = static_cast<int>(i) + 1;
      ++hits;
    }
  }
  benchmark::DoNotOptimize(nearest);
  benchmark::DoNotOptimize(kept);
  return hits;
}

using Pass = int (*)(const SoupSegment&, const Soup&);
using SegmentSet = const std::vector<SoupSegment>& (*)();

void BM_Soup(benchmark::State& state, Pass pass, SegmentSet segmentSet) {
  const Soup& soup = TriangleSoup();
  const std::vector<SoupSegment>& segments = segmentSet();
  size_t next = 0;
  double hits = 0;
  for (auto _ : state) {
    hits += pass(segments[next], soup);
    next = (next + 1) % segments.size();
  }
  const double tests = static_cast<double>(state.iterations()) * static_cast<double>(soup.size());
  state.counters["per_triangle"] =
      benchmark::Counter(tests, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

// Named soup/<segments>/<loop>/<kernel>; the main program pairs the two kernels by name.
const bool kRegistered = [] {
  struct Named {
    const char* name;
    SegmentSet set;
  };
  struct Loop {
    const char* loop;
    const char* kernel;
    Pass pass;
  };
  const Named sets[] = {{"mostly_miss", MostlyMissSegments}, {"often_hit", OftenHitSegments}};
  const Loop loops[] = {{"bare_call", "RayTriangleTest", KernelBareCall},
                        {"bare_call", "MollerTrumbore", MollerTrumboreBareCall},
                        {"nearest_hit", "RayTriangleTest", KernelNearestHit},
                        {"nearest_hit", "MollerTrumbore", MollerTrumboreNearestHit}};
  for (const Named& set : sets) {
    for (const Loop& loop : loops) {
      const std::string name =
          std::string("soup/") + set.name + "/" + loop.loop + "/" + loop.kernel;
      benchmark::RegisterBenchmark(name.c_str(), BM_Soup, loop.pass, set.set)
          ->Iterations(kSoupSegmentCount)
          ->Unit(benchmark::kMillisecond)
          ->Apply(ReportFastestRun);
    }
  }
  return true;
}();

}  // namespace
