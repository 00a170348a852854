// Runs the benchmarks with the console report, then prints, from the time per triangle of their
// fastest runs, the cost of RayTriangleTest and of its 4-wide and 8-wide forms over
// Moller-Trumbore's, of the 4-wide form over RayTriangleTest's and of the 8-wide form over the
// 4-wide one's, for each case run as <case>/RayTriangleTest, <case>/RayTriangleTestX4,
// <case>/RayTriangleTestX8 (where the processor has AVX) and <case>/MollerTrumbore.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/fastest_run.h"

namespace {

const std::string kKernelName = "/RayTriangleTest";
const std::string kWideKernelName = "/RayTriangleTestX4";
const std::string kWiderKernelName = "/RayTriangleTestX8";
const std::string kReferenceName = "/MollerTrumbore";

// The console report of each benchmark's fastest run, whose time per triangle it keeps.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> fastest;
    for (const Run& run : runs) {
      if (run.aggregate_name != kFastestRun) continue;
      fastest.push_back(run);
      const auto counter = run.counters.find("per_triangle");
      if (!run.error_occurred && counter != run.counters.end())
        perTriangle_[run.run_name.function_name] = counter->second.value;
    }
    ConsoleReporter::ReportRuns(fastest.empty() ? runs : fastest);
  }

  void PrintRatios() const {
    std::printf(
        "\nTime per triangle: RayTriangleTest (scalar), RayTriangleTestX4 (4-wide), "
        "RayTriangleTestX8 (8-wide) and MollerTrumbore (reference)\n");
    std::printf("  %-36s %9s %9s %9s %9s %9s %9s %9s %9s\n", "case", "scalar", "4-wide", "8-wide",
                "reference", "sc/ref", "4w/ref", "4w/sc", "8w/4w");
    for (const auto& [name, scalar] : perTriangle_) {
      if (name.size() <= kKernelName.size() ||
          name.compare(name.size() - kKernelName.size(), kKernelName.size(), kKernelName) != 0)
        continue;
      const std::string prefix = name.substr(0, name.size() - kKernelName.size());
      const auto wide = perTriangle_.find(prefix + kWideKernelName);
      const auto wider = perTriangle_.find(prefix + kWiderKernelName);
      const auto reference = perTriangle_.find(prefix + kReferenceName);
      if (wide == perTriangle_.end() || reference == perTriangle_.end()) continue;
      const bool avx = wider != perTriangle_.end();
      std::printf("  %-36s %6.2f ns %6.2f ns ", prefix.c_str(), scalar * 1e9, wide->second * 1e9);
      if (avx) {
        std::printf("%6.2f ns ", wider->second * 1e9);
      } else {
        std::printf("%9s ", "-");
      }
      std::printf("%6.2f ns %8.2fx %8.2fx %8.2fx ", reference->second * 1e9,
                  scalar / reference->second, wide->second / reference->second,
                  wide->second / scalar);
      if (avx) {
        std::printf("%8.2fx\n", wider->second / wide->second);
      } else {
        std::printf("%9s\n", "-");
      }
    }
  }

 private:
  std::map<std::string, double> perTriangle_;  // seconds
};

}  // namespace

int main(int argc, char** argv) {
  // Interleaving spreads a passing slowdown of the machine over all benchmarks; a flag given on
  // the command line comes later and wins.
  std::vector<char*> args(argv, argv + argc + 1);  // with the closing null
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
