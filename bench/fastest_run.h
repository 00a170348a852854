// Each benchmark runs a few times, interleaved at random with the others, and is reported by
// its fastest run as well: the machine is shared, and load only ever slows a run down.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// The name of the statistic that holds the fastest run.
constexpr const char* kFastestRun = "min";

// For ->Apply() on a benchmark registration.
inline void ReportFastestRun(benchmark::internal::Benchmark* benchmark) {
  benchmark->Repetitions(3)
      ->ComputeStatistics(kFastestRun,
                          [](const std::vector<double>& values) {
                            return *std::min_element(values.begin(), values.end());
                          })
      ->DisplayAggregatesOnly(true);
}
