// The randomized robustness sweep: every command called with random arguments, in a runtime
// with every module and in runtimes with modules missing both ways (not named in the core
// data, or not loaded at all). Each run has a fixed seed and stops at a call limit or a time
// limit, whichever comes first. MIRELO_SWEEP_SEED, MIRELO_SWEEP_CALLS and MIRELO_SWEEP_SECONDS
// replace the seed, the call limit of each run and the time of the whole sweep;
// MIRELO_SWEEP_TRACE=1 prints every call. A failure prints the line that replays it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "host/runner/command_table.h"
#include "tests/robustness/sweep_run.h"

namespace {

using host::kAllModules;
using host::kBasic3D;
using host::kCamera;
using host::kMatrix;
using host::kSetup;
using host::kVectors;

constexpr double kDefaultSeconds = 20.0;
constexpr uint32_t kBaseSeed = 20240601;

struct Configuration {
  const char* name;
  unsigned loaded;
  unsigned named;
  double share;  // of the sweep's time
  size_t calls;
};

constexpr unsigned kAll = kAllModules;
const Configuration kConfigurations[] = {
    {"AllModules", kAll, kAll, 0.4, 100000},
    {"Basic3DNotNamed", kAll, kAll & ~kBasic3D, 0.04, 8000},
    {"Basic3DNotLoaded", kAll & ~kBasic3D, kAll & ~kBasic3D, 0.04, 8000},
    {"VectorsNotNamed", kAll, kAll & ~kVectors, 0.04, 8000},
    {"VectorsNotLoaded", kAll & ~kVectors, kAll & ~kVectors, 0.04, 8000},
    {"MatrixNotNamed", kAll, kAll & ~kMatrix, 0.04, 8000},
    {"MatrixNotLoaded", kAll & ~kMatrix, kAll & ~kMatrix, 0.04, 8000},
    {"CameraNotLoaded", kAll & ~kCamera, kAll, 0.04, 8000},
    {"SetupNotLoaded", kAll & ~kSetup, kAll, 0.04, 8000},
    {"NoModules", 0, 0, 0.04, 8000},
    {"Basic3DNotNamedCameraNotLoaded", kAll & ~kCamera, kAll & ~kBasic3D, 0.04, 8000},
    {"VectorsAndSetupNotLoaded", kAll & ~kVectors & ~kSetup, kAll, 0.04, 8000},
    {"MatrixAndVectorsNotNamed", kAll, kAll & ~kMatrix & ~kVectors, 0.04, 8000},
    {"OnlyCameraAndSetup", kCamera | kSetup, 0, 0.04, 8000},
    {"OnlyBasic3DNamed", kAll, kBasic3D, 0.04, 8000},
};

void PrintTo(const Configuration& c, std::ostream* out) { *out << c.name; }

// Each configuration has a seed of its own.
uint32_t SeedOf(const Configuration& c) {
  uint32_t index = 0;
  while (std::string(kConfigurations[index].name) != c.name) ++index;
  return kBaseSeed + index;
}

double EnvNumber(const char* name, double otherwise) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtod(text, nullptr) : otherwise;
}

class RobustnessSweep : public ::testing::TestWithParam<Configuration> {};

TEST_P(RobustnessSweep, EveryCallKeepsItsDocumentedResults) {
  const Configuration& c = GetParam();
  host::Runtime runtime(host::ModuleOptions(c.loaded, c.named));
  ASSERT_EQ(runtime.error(), "");

  RunLimits limits;
  limits.seed = uint32_t(EnvNumber("MIRELO_SWEEP_SEED", SeedOf(c)));
  limits.calls = size_t(EnvNumber("MIRELO_SWEEP_CALLS", double(c.calls)));
  limits.seconds = EnvNumber("MIRELO_SWEEP_SECONDS", kDefaultSeconds) * c.share;
  limits.trace = EnvNumber("MIRELO_SWEEP_TRACE", 0) != 0;
  RunStats stats;
  const std::string failure =
      RunSweep(runtime, ModuleSet{c.loaded, c.named}, c.name, limits, &stats);
  std::printf("%s: seed %u, %zu calls in %.1f s\n", c.name, limits.seed, stats.calls,
              stats.seconds);
  if (!failure.empty()) FAIL() << failure;

  // Every command ran, and the ones that search found something now and then, so that their
  // real work was swept too.
  EXPECT_EQ(stats.callsOf.size(), AllCommands().size());
  if (c.loaded == kAll && c.named == kAll && stats.calls >= 2000) {
    for (const char* search : {"ZR_Basic3D_IntersectLimb", "ZR_Basic3D_PickLimb",
                               "ZR_Matrix_IntersectMatrix", "ZR_Matrix_PickMatrix"}) {
      EXPECT_GT(stats.hitsOf[search], 0u) << search;
      std::printf("  %s: %zu of %zu calls hit\n", search, stats.hitsOf[search],
                  stats.callsOf[search]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Configurations, RobustnessSweep, ::testing::ValuesIn(kConfigurations),
                         [](const ::testing::TestParamInfo<Configuration>& param) {
                           return std::string(param.param.name);
                         });

// The sweep's table is the plug-in's command table: every row, with its letters.
TEST(RobustnessSweepCommands, AreTheRowsOfTheCommandTable) {
  host::Runtime runtime;
  ASSERT_EQ(runtime.error(), "");
  std::vector<runner::CommandRow> rows;
  std::string why;
  ASSERT_TRUE(runner::ReadCommandTable(runtime.plugin(), rows, why)) << why;
  const std::vector<CommandSweep> commands = AllCommands();
  ASSERT_EQ(commands.size(), rows.size());
  for (const runner::CommandRow& row : rows) {
    bool found = false;
    for (const CommandSweep& command : commands) {
      if (row.exportName != command.exportName) continue;
      found = true;
      EXPECT_EQ(row.result, command.Result()) << row.exportName;
      EXPECT_EQ(row.parameters, command.Parameters()) << row.exportName;
    }
    EXPECT_TRUE(found) << row.exportName;
  }
}

}  // namespace
