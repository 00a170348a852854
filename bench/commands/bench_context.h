// What every part of the command benchmark shares: the stand-in runtime with Mirelo.dll bound,
// the stand-in modules' scene functions, the timing plan, the allocator calls each command made
// while it was timed, the goals, and the results that disagreed with the bare kernel's.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/commands/report.h"
#include "bench/commands/timing.h"
#include "host/runtime/allocation_count.h"
#include "host/runtime/scene_api.h"

namespace bench {

inline volatile double sink = 0.0;  // keeps the timed results from being optimised away

using GetPickPoly = int(__cdecl*)();

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Context {
  explicit Context(host::Runtime& r)
      : runtime(r),
        basic3d(host::Basic3DSceneOf(r)),
        camera(host::CameraSceneOf(r)),
        vectors(host::VectorsSceneOf(r)),
        matrix(host::MatrixSceneOf(r)) {}

  host::Runtime& runtime;
  host::Basic3DScene basic3d;
  host::CameraScene camera;
  host::VectorsScene vectors;
  host::MatrixScene matrix;
  TimingPlan plan;
  std::vector<std::pair<std::string, unsigned long>> allocations;  // per command, in order met
  std::vector<Goal> goals;
  int wrongResults = 0;

  // An export of Mirelo.dll; the benchmark cannot go on without it.
  template <class Function>
  Function Command(const char* name) const {
    const Function command = runtime.PluginExport<Function>(name);
    if (command == nullptr) {
      std::fprintf(stderr, "command_bench: Mirelo.dll does not export %s\n", name);
      std::exit(3);
    }
    return command;
  }

  // Times a command's operation and books the allocator calls Mirelo.dll made meanwhile.
  template <class Operation>
  Timing MeasureCommand(const std::string& command, Operation&& operation,
                        unsigned long* allocatorCalls = nullptr) {
    const unsigned long before = host::AllocationCount();
    const Timing timing = Measure(operation, plan);
    const unsigned long calls = host::AllocationCount() - before;
    BookAllocations(command, calls);
    if (allocatorCalls != nullptr) *allocatorCalls = calls;
    return timing;
  }

  void BookAllocations(const std::string& command, unsigned long calls) {
    for (auto& entry : allocations) {
      if (entry.first == command) {
        entry.second += calls;
        return;
      }
    }
    allocations.emplace_back(command, calls);
  }

  void WrongResult(const std::string& what) {
    std::printf("  WRONG RESULT: %s\n", what.c_str());
    ++wrongResults;
  }
};

}  // namespace bench
