// The clock and the summary of the timing harness.
#include "bench/commands/timing.h"

#include <windows.h>

#include <algorithm>

namespace bench {

double Now() {
  // The counter's frequency is fixed while the system runs, so it is asked for once, on the first
  // call, and later calls pay only for reading the counter.
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(f.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) / frequency;
}

// The times are taken by value because sorting would otherwise destroy the caller's order of runs.
Timing Summarise(std::vector<double> secondsPerOperation, long long operationsPerRun) {
  Timing timing;
  timing.operationsPerRun = operationsPerRun;
  // Without runs the times stay 0.0; going on would read outside the empty vector.
  if (secondsPerOperation.empty()) return timing;
  std::sort(secondsPerOperation.begin(), secondsPerOperation.end());
  const size_t n = secondsPerOperation.size();
  // An even count takes the mean of the middle two: 1, 2, 3 and 10 give 2.5.
  timing.median = n % 2 == 1 ? secondsPerOperation[n / 2]
                             : (secondsPerOperation[n / 2 - 1] + secondsPerOperation[n / 2]) / 2;
  timing.best = secondsPerOperation.front();
  return timing;
}

PairTiming SummarisePair(const std::vector<double>& a, long long countA,
                         const std::vector<double>& b, long long countB) {
  std::vector<double> ratios;
  // Run i is divided by run i, its neighbour in time; surplus runs of the longer list are ignored.
  for (size_t run = 0; run < a.size() && run < b.size(); ++run) ratios.push_back(a[run] / b[run]);
  PairTiming pair;
  pair.a = Summarise(a, countA);
  pair.b = Summarise(b, countB);
  pair.ratio = Summarise(ratios, 1).median;
  return pair;
}

}  // namespace bench
