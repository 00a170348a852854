// Mirelo.dll as the runtime sees it before binding: its command table read through the
// resource API, its export directory and its imports.
#include <gtest/gtest.h>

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

TEST_F(DllImage, EveryStringIsACommandRowInUsEnglish) {
  std::map<unsigned, std::string> expected;
  for (const CommandRow& row : kCommandTable) expected[row.id] = row.text;

  const auto entries = pe::StringTable(module_);
  ASSERT_FALSE(entries.empty());
  std::set<unsigned> seen;
  for (const pe::StringEntry& entry : entries) {
    EXPECT_EQ(entry.language, 1033) << "string " << entry.id;
    ASSERT_EQ(expected.count(entry.id), 1u) << "unexpected string id " << entry.id;
    EXPECT_EQ(entry.text, expected[entry.id]) << "string " << entry.id;
    EXPECT_TRUE(seen.insert(entry.id).second) << "string " << entry.id << " twice";
  }
}

TEST_F(DllImage, RowsReadBackThroughLoadString) {
  for (const CommandRow& row : kCommandTable) {
    char buffer[512] = {};
    const int length = LoadStringA(module_, row.id, buffer, sizeof buffer);
    if (length == 0) continue;  // a command not declared by this build
    EXPECT_STREQ(buffer, row.text);
  }
}

TEST_F(DllImage, ExportsAreTheEntryPointsAndTheDeclaredCommands) {
  std::set<std::string> expected(std::begin(kEntryPointExports), std::end(kEntryPointExports));
  for (const pe::StringEntry& entry : pe::StringTable(module_)) {
    expected.insert(ExportOfRow(entry.text));
  }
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
