// Mirelo.dll as the runtime sees it before binding: its command table read through the
// resource API (exactly the rows of the command list), its export directory (exactly the
// entry points and the commands) and its imports.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>

#include "host/runtime/host_runtime.h"
#include "tests/plugin/pe_image.h"
#include "tests/support/commands.h"

namespace {

// Loads the DLL afresh for each test by its full path beside the test program, without creating a
// Runtime. If loading fails, the assertion in SetUp keeps the test body from running on a null
// handle.
class DllImage : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA((host::Runtime::ProgramDirectory() + "Mirelo.dll").c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }

  HMODULE module_ = nullptr;
};

TEST_F(DllImage, StringTableHoldsExactlyTheCommandRowsInUsEnglish) {
  std::map<unsigned, std::string> expected;
  for (const support::Command& command : support::kCommands) {
    expected[command.id] = support::RowText(command);
  }
  std::map<unsigned, std::string> found;
  // Counted apart from the map, which keeps one text per id: the same id in two languages would
  // add 2 here but only one element to found.
  size_t entries = 0;
  for (const pe::StringEntry& entry : pe::StringTable(module_)) {
    EXPECT_EQ(entry.language, 1033) << "string " << entry.id;
    found[entry.id] = entry.text;
    ++entries;
  }
  EXPECT_EQ(entries, std::size(support::kCommands));
  EXPECT_EQ(found, expected);
}

// LoadStringA returns 0 for an id it cannot find and cuts a text at 511 characters here, so a
// longer row would fail the comparison.
TEST_F(DllImage, RowsReadBackThroughLoadString) {
  for (const support::Command& command : support::kCommands) {
    char buffer[512] = {};
    EXPECT_GT(LoadStringA(module_, command.id, buffer, sizeof buffer), 0) << command.id;
    EXPECT_EQ(buffer, support::RowText(command));
  }
}

TEST_F(DllImage, ExportsAreExactlyTheEntryPointsAndTheCommands) {
  std::set<std::string> expected(std::begin(support::kEntryPointExports),
                                 std::end(support::kEntryPointExports));
  // The set would silently merge a repeated name, hence the size check before the comparison.
  for (const support::Command& command : support::kCommands) expected.insert(command.exportName);
  // No name twice in the list.
  ASSERT_EQ(expected.size(),
            std::size(support::kEntryPointExports) + std::size(support::kCommands));
  EXPECT_EQ(pe::ExportNames(module_), expected);
}

// Checks both ways: nothing outside the allowed names, and user32.dll and kernel32.dll really
// present. msvcrt.dll may be absent. The names are compared in lower case, as ImportedDlls gives
// them.
TEST_F(DllImage, ImportsOnlySystemDlls) {
  const std::set<std::string> allowed = {"kernel32.dll", "user32.dll", "msvcrt.dll"};
  const std::set<std::string> imported = pe::ImportedDlls(module_);
  for (const std::string& dll : imported) {
    EXPECT_EQ(allowed.count(dll), 1u) << dll;
  }
  EXPECT_EQ(imported.count("user32.dll"), 1u);
  EXPECT_EQ(imported.count("kernel32.dll"), 1u);
}

}  // namespace
