// RayTriangleTest, its 4-wide and 8-wide forms and Moller-Trumbore over the one-million-triangle
// soup: one segment per iteration run over every triangle, as the bare call and as the
// intersection commands run it (the nearest-hit rule), for segments that mostly miss and segments
// that often hit. The vector kernels read the same triangles, eight to a batch; the 8-wide one
// runs only where the processor has AVX.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/fastest_run.h"
#include "bench/soup_passes.h"
#include "plugin/cpu_features.h"

namespace {

// The soup as each kernel reads it, built before any benchmark is timed.
struct SoupData {
  const Soup& soup;
  const BatchedSoup& batches;
};

const SoupData& Data() {
  static const BatchedSoup batches = BatchesOf(TriangleSoup());
  static const SoupData data = {TriangleSoup(), batches};
  return data;
}

using Pass = int (*)(const SoupSegment&, const SoupData&);
using SegmentSet = const std::vector<SoupSegment>& (*)();

// A bare call's result is its count of hits, reported per segment.
void BM_Soup(benchmark::State& state, Pass pass, bool bare, SegmentSet segmentSet) {
  const SoupData& data = Data();
  const std::vector<SoupSegment>& segments = segmentSet();
  size_t next = 0;
  double hits = 0;
  for (auto _ : state) {
    const int result = pass(segments[next], data);
    benchmark::DoNotOptimize(result);
    hits += result;
    next = (next + 1) % segments.size();
  }
  const double tests =
      static_cast<double>(state.iterations()) * static_cast<double>(data.soup.size());
  state.counters["per_triangle"] =
      benchmark::Counter(tests, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (bare) state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}

// Named soup/<segments>/<loop>/<kernel>; the main program pairs the kernels by name.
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
  const Loop loops[] = {
      {"bare_call", "RayTriangleTest",
       [](const SoupSegment& s, const SoupData& d) { return ScalarBareCall(s, d.soup); }},
      {"bare_call", "RayTriangleTestX4",
       [](const SoupSegment& s, const SoupData& d) { return X4BareCall(s, d.batches); }},
      {"bare_call", "RayTriangleTestX8",
       [](const SoupSegment& s, const SoupData& d) { return X8BareCall(s, d.batches); }},
      {"bare_call", "MollerTrumbore",
       [](const SoupSegment& s, const SoupData& d) { return MollerTrumboreBareCall(s, d.soup); }},
      {"nearest_hit", "RayTriangleTest",
       [](const SoupSegment& s, const SoupData& d) { return ScalarNearestHit(s, d.soup); }},
      {"nearest_hit", "RayTriangleTestX4",
       [](const SoupSegment& s, const SoupData& d) { return X4NearestHit(s, d.batches); }},
      {"nearest_hit", "RayTriangleTestX8",
       [](const SoupSegment& s, const SoupData& d) { return X8NearestHit(s, d.batches); }},
      {"nearest_hit", "MollerTrumbore",
       [](const SoupSegment& s, const SoupData& d) { return MollerTrumboreNearestHit(s, d.soup); }},
  };
  for (const Named& set : sets) {
    for (const Loop& loop : loops) {
      if (std::string(loop.kernel) == "RayTriangleTestX8" && !ProcessorHasAvx()) continue;
      const std::string name =
          std::string("soup/") + set.name + "/" + loop.loop + "/" + loop.kernel;
      benchmark::RegisterBenchmark(name.c_str(), BM_Soup, loop.pass,
                                   std::string(loop.loop) == "bare_call", set.set)
          ->Iterations(kSoupSegmentCount)
          ->Unit(benchmark::kMillisecond)
          ->Apply(ReportFastestRun);
    }
  }
  return true;
}();

}  // namespace
