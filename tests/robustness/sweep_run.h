// One run of the sweep in one runtime: from a fixed seed, random scene changes and random calls
// of all nineteen commands, each followed by the checks every call must pass and the command's
// own documented results. A run stops at its call limit, at its time limit, or at the first
// call that breaks a promise, which it reports with everything needed to replay it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "tests/robustness/sweep_commands.h"

struct RunLimits {
  uint32_t seed;
  size_t calls;
  double seconds;
  bool trace;  // print every call before making it
};

struct RunStats {
  size_t calls = 0;
  double seconds = 0.0;
  std::map<std::string, size_t> callsOf;  // per export
  std::map<std::string, size_t> hitsOf;   // intersections and picks that found something
};

// The command line that replays a run up to and including its call number `calls`.
std::string ReplayLine(const std::string& configuration, uint32_t seed, size_t calls);

// Runs the sweep; returns the report of the first call that broke a promise, or "".
std::string RunSweep(host::Runtime& runtime, ModuleSet modules, const std::string& configuration,
                     const RunLimits& limits, RunStats* stats);

// Every command the sweep calls, in one table.
std::vector<CommandSweep> AllCommands();
