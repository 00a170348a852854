// `make bench`, the Windows half: times Mirelo.dll's commands in the stand-in runtime under
// Wine, compares the intersections with the bare kernel, times the commands with each triangle
// kernel (from the plug-in's objects linked in) and the kernels on the soup, counts the
// allocator calls the DLL makes while timed, and prints the goals with their verdicts.
// Usage: command_bench [--plugin PATH]: another build of Mirelo.dll, to compare two builds.
// Exit codes: 0 done; 1 a command allocated or disagreed with the bare kernel, or the kernels
// disagreed; 2 bad command line; 3 cannot load the runtime or the plug-in.
#include <cstdio>
#include <string>

#include "bench/commands/bench_context.h"
#include "bench/commands/host_costs.h"
#include "bench/commands/kernel_choice.h"
#include "bench/commands/limb_bench.h"
#include "bench/commands/per_call_bench.h"
#include "bench/commands/shape_bench.h"
#include "bench/commands/soup_kernels.h"
#include "bench/commands/terrain_bench.h"

int main(int argc, char** argv) {
  host::RuntimeOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--plugin" && i + 1 < argc) {
      options.pluginPath = argv[++i];
    } else {
      std::fprintf(stderr, "usage: command_bench [--plugin PATH]\n");
      return 2;
    }
  }
  host::Runtime runtime(options);
  if (runtime.plugin() == nullptr || !runtime.error().empty()) {
    std::fprintf(stderr, "command_bench: cannot load the plug-in: %s\n", runtime.error().c_str());
    return 3;
  }
  bench::Context context(runtime);
  std::printf("%s in the stand-in runtime: the median of %d runs of at least %.0f ms each\n",
              options.pluginPath.empty() ? "Mirelo.dll" : options.pluginPath.c_str(),
              context.plan.runs, context.plan.minRunSeconds * 1e3);

  const bench::HostCosts host = bench::BenchHostFunctions(context);
  bench::BenchIntersectLimb(context, host);
  bench::BenchLimbShapes(context);
  bench::BenchPickLimb(context);
  bench::BenchTerrain(context);
  const double soupReferenceNs = bench::BenchSoupKernels(context);
  bench::BenchKernelChoice(context, host, soupReferenceNs);
  bench::BenchPerCallCommands(context);

  // Counting again changes nothing; it says how many allocators the DLL imports.
  const int watched = host::CountAllocations(runtime.plugin());
  bench::Table allocations("Allocator calls of Mirelo.dll while timed (through the " +
                               bench::Count(watched) + " allocators it imports)",
                           {"command", "allocations"});
  bool allocated = false;
  for (const auto& [command, calls] : context.allocations) {
    allocations.Row({command, bench::Count(calls)});
    allocated = allocated || calls != 0;
  }
  allocations.Print();
  context.goals.push_back({"no command allocates while timed", !allocated, ""});
  context.goals.push_back(
      {"every intersection agrees with the bare kernel (distance and polygon), "
       "and the two kernels with each other",
       context.wrongResults == 0,
       context.wrongResults == 0 ? ""
                                 : bench::Count(context.wrongResults) + " results differ, above"});
  bench::PrintGoals(context.goals);
  return allocated || context.wrongResults != 0 ? 1 : 0;
}
