// The runner's reading of the command table and its choice of row for a statement: every row
// of the full table parses into its fields, the two "ZR CONVERT 3D TO 2D" rows are told apart
// by their arguments, and the table the DLL of this build declares reads back as written.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "host/common/number_text.h"
#include "host/runner/command_table.h"
#include "host/runner/overload.h"
#include "host/runtime/host_runtime.h"
#include "tests/support/commands.h"

namespace {

std::vector<runner::CommandRow> FullTable() {
  std::vector<runner::CommandRow> rows;
  for (const support::Command& command : support::kCommands) {
    runner::CommandRow row;
    std::string why;
    const std::string text = support::RowText(command);
    EXPECT_TRUE(runner::ParseCommandRow(command.id, text, row, why)) << text << why;
    rows.push_back(row);
  }
  return rows;
}

std::vector<runner::Argument> Arguments(const std::vector<std::string>& texts) {
  std::vector<runner::Argument> arguments;
  for (const std::string& text : texts) {
    host::NumberText number;
    EXPECT_TRUE(host::ReadNumber(text, number)) << text;
    // As a program's values reach the chooser: an integer literal an integer, any other a float.
    arguments.push_back(number.integer && number.fitsInt
                            ? runner::IntegerArgument(number.intValue)
                            : runner::FloatArgument(number.floatValue, text));
  }
  return arguments;
}

// The export the runner would call for a statement, or the reason it calls none.
std::string Dispatch(const std::vector<runner::CommandRow>& rows, const std::string& words,
                     const std::vector<std::string>& arguments) {
  std::vector<std::string> forms;
  std::vector<const runner::CommandRow*> candidates;
  for (const runner::CommandRow& row : rows) {
    if (row.words != words) continue;
    forms.push_back(row.parameters);
    candidates.push_back(&row);
  }
  std::string why;
  const int chosen = runner::ChooseForm(words, forms, Arguments(arguments), why);
  return chosen < 0 ? "error: " + why : candidates[static_cast<size_t>(chosen)]->exportName;
}

TEST(CommandTable, RowsSplitIntoWordsLettersExportAndHelp) {
  const std::vector<runner::CommandRow> rows = FullTable();
  ASSERT_EQ(rows.size(), std::size(support::kCommands));
  for (size_t k = 0; k < rows.size(); ++k) {
    const support::Command& command = support::kCommands[k];
    EXPECT_EQ(rows[k].id, command.id);
    EXPECT_EQ(rows[k].words, command.words) << command.id;
    EXPECT_EQ(rows[k].result, command.result) << command.id;
    EXPECT_EQ(rows[k].parameters, command.parameters) << command.id;
    EXPECT_EQ(rows[k].exportName, command.exportName) << command.id;
    EXPECT_EQ(rows[k].help, command.help) << command.id;
  }
}

TEST(CommandTable, MalformedRowsAreRefused) {
  const char* rows[] = {
      "ZR GET CAMERA FOV[%OL",                             // no export
      "ZR GET CAMERA FOV[%XL%ZR_Camera_GetCameraFOV%C",    // unknown result letter
      "ZR GET CAMERA FOV[%OQ%ZR_Camera_GetCameraFOV%C",    // unknown parameter letter
      "ZR GET CAMERA FOV[%%ZR_Camera_GetCameraFOV",        // result without a letter
      "zr get camera fov[%OL%ZR_Camera_GetCameraFOV%C",    // lower-case words
      "ZR  GET[%OL%ZR_Camera_GetCameraFOV%C",              // double space
      "ZR GET CAMERA FOV[%OL%ZR_Camera_GetCameraFOV",      // parameters without help
      "ZR GET PICK POLY[%L%ZR_GetPickPoly%Camera Number",  // help without parameters
      "ZR A%L%B%C%D",                                      // five fields
  };
  for (const char* text : rows) {
    runner::CommandRow row;
    std::string why;
    EXPECT_FALSE(runner::ParseCommandRow(1, text, row, why)) << text;
    EXPECT_FALSE(why.empty()) << text;
  }
}

TEST(CommandDispatch, TheTwoConvertRowsAreChosenByTheirArguments) {
  const std::vector<runner::CommandRow> rows = FullTable();
  struct Case {
    std::vector<std::string> arguments;
    const char* expected;
  };
  const Case cases[] = {
      {{"0", "1.5", "-2", "3e1"}, "ZR_Camera_Convert3DTo2D"},
      {{"0", "1", "2", "3"}, "ZR_Camera_Convert3DTo2D"},  // integers fit F
      {{"0", "5"}, "ZR_Camera_Convert3DTo2DVector"},
      {{"1", "240000003"}, "ZR_Camera_Convert3DTo2DVector"},
      {{"0", "5.0"}, "ZR_Camera_Convert3DTo2DVector"},  // a float fits L, its fraction dropped
      {{"0.0", "1", "2", "3"}, "ZR_Camera_Convert3DTo2D"},
      {{"0", "3e9"},
       "error: argument 2 of ZR CONVERT 3D TO 2D (3e9) is out of the 32-bit integer "
       "range"},
      {{"0", "1", "2"}, "error: ZR CONVERT 3D TO 2D takes 2 or 4 arguments, not 3"},
      {{}, "error: ZR CONVERT 3D TO 2D takes 2 or 4 arguments, not 0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Dispatch(rows, "ZR CONVERT 3D TO 2D", c.arguments), c.expected) << c.arguments.size();
  }
}

TEST(CommandDispatch, EveryRowIsReachedByArgumentsOfItsOwnLetters) {
  const std::vector<runner::CommandRow> rows = FullTable();
  for (const runner::CommandRow& row : rows) {
    std::vector<std::string> arguments;
    for (char letter : row.parameters) arguments.push_back(letter == 'L' ? "3" : "0.5");
    EXPECT_EQ(Dispatch(rows, row.words, arguments), row.exportName) << row.id;
  }
}

TEST(CommandDispatch, ExactLettersWinAndTiesGoToTheFirstForm) {
  struct Case {
    std::vector<std::string> forms;
    std::vector<std::string> arguments;
    int expected;
  };
  const Case cases[] = {
      {{"FF", "LL"}, {"1", "2"}, 1},        // both fit; L L matches exactly
      {{"FF", "LL"}, {"1.0", "2"}, 0},      // one exact fit each: the first form
      {{"LF", "FL"}, {"1", "2"}, 0},        // one exact fit each: the first form
      {{"LF", "FL"}, {"1.5", "2"}, 1},      // F L fits both exactly, L F neither
      {{"F"}, {"-7"}, 0},                   // an integer converts to a float
      {{"L"}, {"2147483648"}, -1},          // past the 32-bit range
      {{"L"}, {"-2147483648"}, 0},          // the most negative integer
      {{"F"}, {"1e39"}, -1},                // not a finite float
      {{"F"}, {"1e-50"}, 0},                // rounds to zero, still a float
      {{"LL", "LLL"}, {"1", "2", "3"}, 1},  // by count
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(runner::ChooseForm("X", c.forms, Arguments(c.arguments), why), c.expected)
        << c.forms[0] << " " << c.arguments[0];
  }
}

TEST(CommandTable, TheDllsTableReadsBackAsLoadStringGivesIt) {
  HMODULE module = LoadLibraryA((host::Runtime::ProgramDirectory() + "Mirelo.dll").c_str());
  ASSERT_NE(module, nullptr);
  std::vector<runner::CommandRow> rows;
  std::string why;
  ASSERT_TRUE(runner::ReadCommandTable(module, rows, why)) << why;
  ASSERT_FALSE(rows.empty());
  unsigned previous = 0;
  for (const runner::CommandRow& row : rows) {
    EXPECT_GT(row.id, previous);
    previous = row.id;
    bool declared = false;
    for (const support::Command& expected : support::kCommands) {
      if (expected.id != row.id) continue;
      declared = true;
      EXPECT_EQ(row.words, expected.words);
      EXPECT_EQ(row.parameters, expected.parameters);
      EXPECT_EQ(row.result, expected.result);
      EXPECT_EQ(row.exportName, expected.exportName);
      EXPECT_EQ(row.help, expected.help);
    }
    EXPECT_TRUE(declared) << row.id;
    EXPECT_NE(GetProcAddress(module, row.exportName.c_str()), nullptr) << row.exportName;
  }
  FreeLibrary(module);
}

}  // namespace
