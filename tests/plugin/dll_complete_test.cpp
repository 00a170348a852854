// The finished Mirelo.dll: its string table holds exactly the nineteen command rows and its
// export directory exactly the twenty-two names, the three entry points and the nineteen
// commands. FAILS UNTIL EVERY COMMAND IS IN THE BUILD: leave it out with `ctest -E
// dll_complete_test` on a branch that carries only some of them.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>

#include "host/runtime/host_runtime.h"
#include "tests/plugin/command_table.h"
#include "tests/plugin/pe_image.h"

namespace {

static_assert(std::size(kCommandTable) == 19, "nineteen commands");
static_assert(std::size(kEntryPointExports) == 3, "three host-called entry points");

// The export name field of a command-table row.
std::string ExportOfRow(const std::string& text) {
  const size_t first = text.find('%');
  const size_t second = text.find('%', first + 1);
  const size_t third = text.find('%', second + 1);
  return text.substr(second + 1,
                     third == std::string::npos ? std::string::npos : third - second - 1);
}

class CompleteDll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA((host::Runtime::ProgramDirectory() + "Mirelo.dll").c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }

  HMODULE module_ = nullptr;
};

TEST_F(CompleteDll, StringTableHoldsExactlyTheNineteenRows) {
  std::map<unsigned, std::string> expected;
  for (const CommandRow& row : kCommandTable) expected[row.id] = row.text;
  std::map<unsigned, std::string> found;
  size_t entries = 0;
  for (const pe::StringEntry& entry : pe::StringTable(module_)) {
    EXPECT_EQ(entry.language, 1033) << "string " << entry.id;
    found[entry.id] = entry.text;
    ++entries;
  }
  EXPECT_EQ(entries, 19u);
  EXPECT_EQ(found, expected);
}

TEST_F(CompleteDll, ExportsAreExactlyTheTwentyTwoNames) {
  std::set<std::string> expected(std::begin(kEntryPointExports), std::end(kEntryPointExports));
  for (const CommandRow& row : kCommandTable) expected.insert(ExportOfRow(row.text));
  ASSERT_EQ(expected.size(), 22u);
  EXPECT_EQ(pe::ExportNames(module_), expected);
}

}  // namespace
