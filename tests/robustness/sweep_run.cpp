// The sweep's loop: a scene change now and then, a random call, the snapshots around it, the
// shared promises and the command's own, and no allocation by Mirelo.dll at any time.
#include "tests/robustness/sweep_run.h"

#include <chrono>
#include <cstdio>

#include "host/runner/plugin_call.h"
#include "host/runtime/allocation_count.h"
#include "tests/robustness/call_checks.h"
#include "tests/robustness/fault_report.h"

namespace {

// Plays a seeded sequence of calls against one scene until a limit or a broken promise ends it.
// One SweepRandom supplies the scene changes, the command and its arguments, so an added, dropped
// or reordered draw changes what a seed plays. Each call is planned and described first, then made
// between two readings of the world, then judged from the pair. The percentage is tried again
// after each change, so several changes, or more often none, can precede a call.
constexpr unsigned kSceneChangePercent = 12;

// Slots whose parameter letter is F print as hex bits, which keep a NaN's payload; the rest print
// as signed numbers, so 0xFFFFFFFF reads -1. Parameters() must have a letter for each slot.
std::string Describe(const CommandSweep& command, const PlannedCall& call) {
  std::string text = std::string(command.exportName) + "(";
  for (size_t k = 0; k < call.slots.size(); ++k) {
    if (k > 0) text += ", ";
    text += command.Parameters()[k] == 'F' ? Hex(call.slots[k])
                                           : std::to_string(int32_t(call.slots[k]));
  }
  return text + ")";
}

// A miss is -1 for the limb pick but 0 for the matrix pick, so limb 0 counts as a hit. The
// intersections need a result above zero, which a NaN fails.
bool IsHit(const CommandSweep& command, const CallResult& result) {
  const std::string name = command.exportName;
  if (name == "ZR_Basic3D_IntersectLimb" || name == "ZR_Matrix_IntersectMatrix") {
    return result.real > 0.0;
  }
  if (name == "ZR_Basic3D_PickLimb") return result.integer != -1;
  if (name == "ZR_Matrix_PickMatrix") return result.integer != 0;
  return false;
}

}  // namespace

// The order of this table matters to replays, because RunSweep draws a command by its index.
std::vector<CommandSweep> AllCommands() {
  std::vector<CommandSweep> all = CameraCommands();
  for (auto part : {Matrix4Commands(), PickingCommands()}) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

std::string ReplayLine(const std::string& configuration, uint32_t seed, size_t calls) {
  return "MIRELO_SWEEP_SEED=" + std::to_string(seed) +
         " MIRELO_SWEEP_CALLS=" + std::to_string(calls) +
         " MIRELO_SWEEP_SECONDS=1e9 MIRELO_SWEEP_TRACE=1 build/win/wine-run"
         " build/win/bin/robustness_sweep_test.exe --gtest_filter='*/" +
         configuration + "'";
}

std::string RunSweep(host::Runtime& runtime, ModuleSet modules, const std::string& configuration,
                     const RunLimits& limits, RunStats* stats) {
  InstallFaultReport();
  SweepRandom random(limits.seed);
  SweepScene scene(runtime, random);
  scene.Populate();
  const WorldReader reader(runtime, scene, modules);
  const std::vector<CommandSweep> commands = AllCommands();
  // Taken after the scene is built, so setup is not counted. Later checks compare with this same
  // value, so an allocation between two calls shows up too.
  const unsigned long allocations = host::AllocationCount();
  runtime.TakeMessageBoxes();
  const auto start = std::chrono::steady_clock::now();

  for (size_t n = 1; n <= limits.calls; ++n) {
    stats->seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (stats->seconds > limits.seconds) break;
    while (random.Percent(kSceneChangePercent)) scene.Change();
    const CommandSweep& command = commands[random.Below(uint32_t(commands.size()))];
    PlannedCall call;
    command.plan(scene, random, &call);
    const std::string what = configuration + ", seed " + std::to_string(limits.seed) + ", call " +
                             std::to_string(n) + ": " + Describe(command, call);
    if (limits.trace) std::fprintf(stderr, "%s\n", what.c_str());
    const std::string replay = "\nreplay: " + ReplayLine(configuration, limits.seed, n);

    WorldSnapshot before;
    WorldSnapshot after;
    BeginCall(what + " (reading the pick polygon before it)" + replay);
    // ObservePoly calls the plug-in, so it stays outside the two Read calls: here before the
    // first, below after the second. Between them it could disturb the state they compare.
    before.poly = reader.ObservePoly();
    reader.Read(call.numbers, &before);
    const int currentCamera = scene.CurrentCamera();
    BeginCall(what + replay);
    const runner::CallValue value =
        runner::CallExport(GetProcAddress(runtime.plugin(), command.exportName), command.Result(),
                           call.slots.data(), call.slots.size());
    EndCall();
    reader.Read(call.numbers, &after);
    // Taken before the pick polygon is read again, so that a box raised by that reading is not
    // blamed on this command.
    const std::vector<host::MessageBoxCall> boxes = runtime.TakeMessageBoxes();
    BeginCall(what + " (reading the pick polygon after it)" + replay);
    after.poly = reader.ObservePoly();
    EndCall();

    CallResult result;
    result.integer = value.integer;
    result.real = value.real;
    std::vector<std::string> failures;
    const CallCheck check = {scene, modules, call, before, after, result, &failures};
    check.Expect(host::AllocationCount() == allocations, "Mirelo.dll allocated memory");

    ExpectSharedPromises(command, check, boxes, currentCamera);
    if (ModulesPresent(command, modules)) command.expect(check);

    stats->calls = n;
    ++stats->callsOf[command.exportName];
    if (IsHit(command, result)) ++stats->hitsOf[command.exportName];
    if (!failures.empty()) {
      std::string report = what + "\n";
      for (const std::string& f : failures) report += "  - " + f + "\n";
      // The replay text starts with a line break for BeginCall; the report's lines already end
      // with one, so it is dropped here.
      return report + replay.substr(1) + "\n";
    }
  }
  return "";
}
