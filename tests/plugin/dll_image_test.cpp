// Mirelo.dll as the runtime sees it before binding: its command table read through the
// resource API (exactly the nineteen rows), its export directory (exactly the twenty-two
// names) and its imports.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>

#include "host/runtime/host_runtime.h"
#include "tests/plugin/command_table.h"
#include "tests/plugin/pe_image.h"

namespace {

class DllImage : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA((host::Runtime::ProgramDirectory() + "Mirelo.dll").c_str());
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { FreeLibrary(module_); }

  // The export name field of a command-table row.
  static std::string ExportOfRow(const std::string& text) {
    const size_t first = text.find('%');
    const size_t second = text.find('%', first + 1);
    const size_t third = text.find('%', second + 1);
    return text.substr(second + 1,
                       third == std::string::npos ? std::string::npos : third - second - 1);
  }

  HMODULE module_ = nullptr;
};

TEST_F(DllImage, StringTableHoldsExactlyTheNineteenRowsInUsEnglish) {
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

TEST_F(DllImage, RowsReadBackThroughLoadString) {
  for (const CommandRow& row : kCommandTable) {
    char buffer[512] = {};
    EXPECT_GT(LoadStringA(module_, row.id, buffer, sizeof buffer), 0) << row.id;
    EXPECT_STREQ(buffer, row.text);
  }
}

TEST_F(DllImage, ExportsAreExactlyTheEntryPointsAndTheNineteenCommands) {
  std::set<std::string> expected(std::begin(kEntryPointExports), std::end(kEntryPointExports));
  for (const CommandRow& row : kCommandTable) expected.insert(ExportOfRow(row.text));
  ASSERT_EQ(expected.size(), 22u);
  EXPECT_EQ(pe::ExportNames(module_), expected);
}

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
