// The benchmark's timing harness: an operation is repeated until one run of it lasts long
// enough for QueryPerformanceCounter, then several such runs are timed and their median and
// best time per operation kept. The first, calibrating run also warms the caches.
#pragma once

#include <cstddef>
#include <vector>

namespace bench {

struct TimingPlan {
  double minRunSeconds = 0.05;
  int runs = 7;
};

struct Timing {
  double median = 0.0;  // seconds per operation
  double best = 0.0;
  long long operationsPerRun = 0;
};

double Now();  // seconds, from QueryPerformanceCounter

// The median and the best of the runs' times per operation.
Timing Summarise(std::vector<double> secondsPerOperation, long long operationsPerRun);

template <class Operation>
double RunSeconds(Operation& operation, long long count) {
  const double start = Now();
  for (long long i = 0; i < count; ++i) operation();
  return Now() - start;
}

// How many operations make a run of at least plan.minRunSeconds.
template <class Operation>
long long Calibrate(Operation& operation, const TimingPlan& plan) {
  long long count = 1;
  for (;;) {
    const double seconds = RunSeconds(operation, count);
    if (seconds >= plan.minRunSeconds) return count;
    // Aim a little past the minimum; a run too short to time grows tenfold.
    const double factor = seconds > 0.0 ? 1.2 * plan.minRunSeconds / seconds : 10.0;
    count = factor < 2.0 ? 2 * count : static_cast<long long>(double(count) * factor) + 1;
  }
}

template <class Operation>
Timing Measure(Operation&& operation, const TimingPlan& plan) {
  const long long count = Calibrate(operation, plan);
  std::vector<double> perOperation;
  for (int run = 0; run < plan.runs; ++run) {
    perOperation.push_back(RunSeconds(operation, count) / double(count));
  }
  return Summarise(perOperation, count);
}

// Two operations timed in turns, run for run, so that a machine slowing down or speeding up
// while they are measured moves both alike; ratio is the median of the runs' ratios a / b.
struct PairTiming {
  Timing a;
  Timing b;
  double ratio = 0.0;
};

PairTiming SummarisePair(const std::vector<double>& a, long long countA,
                         const std::vector<double>& b, long long countB);

template <class A, class B>
PairTiming MeasurePair(A&& a, B&& b, const TimingPlan& plan) {
  const long long countA = Calibrate(a, plan);
  const long long countB = Calibrate(b, plan);
  std::vector<double> perA, perB;
  for (int run = 0; run < plan.runs; ++run) {
    perA.push_back(RunSeconds(a, countA) / double(countA));
    perB.push_back(RunSeconds(b, countB) / double(countB));
  }
  return SummarisePair(perA, countA, perB, countB);
}

// Several operations timed in turns, run for run, each summarised by its median and best run.
template <class Operation>
std::vector<Timing> MeasureTurns(std::vector<Operation>& operations, const TimingPlan& plan) {
  std::vector<long long> counts;
  for (Operation& operation : operations) counts.push_back(Calibrate(operation, plan));
  std::vector<std::vector<double>> perOperation(operations.size());
  for (int run = 0; run < plan.runs; ++run) {
    for (std::size_t i = 0; i < operations.size(); ++i) {
      perOperation[i].push_back(RunSeconds(operations[i], counts[i]) / double(counts[i]));
    }
  }
  std::vector<Timing> timings;
  for (std::size_t i = 0; i < operations.size(); ++i) {
    timings.push_back(Summarise(perOperation[i], counts[i]));
  }
  return timings;
}

}  // namespace bench
