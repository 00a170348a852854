// The script errors of the runner as it reports them: a malformed number in argument position
// is a bad number with its line and column, whether it stands after the command words or among
// the arguments; and an error quotes at most a short excerpt of the text at fault, however long
// that text is.
#include <gtest/gtest.h>

#include <string>

#include "host/runner/device_name.h"
#include "host/runner/script_runner.h"

namespace {

class ScriptErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(runtime_.error(), "");
    std::string why;
    ASSERT_TRUE(runner_.Load(why)) << why;
  }

  // The error of the script's first failing line, as the runner prints it.
  runner::ScriptError ErrorOf(const std::string& script) {
    runner::ScriptError error;
    EXPECT_FALSE(runner_.Run("s.mir", script, error)) << script.substr(0, 80);
    return error;
  }

  host::Runtime runtime_;
  runner::ScriptRunner runner_{runtime_};
};

TEST_F(ScriptErrors, AMalformedNumberIsABadNumberWithItsLineAndColumn) {
  struct Case {
    const char* line;
    int column;
    const char* number;
  } cases[] = {
      {"ZR GET CAMERA FOV 0x10", 19, "0x10"},
      {"ZR GET CAMERA FOV 1e", 19, "1e"},
      {"ZR GET CAMERA FOV abc", 19, "abc"},
      {"MAKE CAMERA abc", 13, "abc"},
      {"ZR PICK LIMB 0x10, 320, 240, 1, 0, 3", 14, "0x10"},
      {"ZR PICK LIMB(0, 1e, 240, 1, 0, 3)", 17, "1e"},
      {"ZR CONVERT 3D TO 2D 0, 1, 2, 0x3", 30, "0x3"},
      {"zr convert 3d to 2d  Abc, 1", 22, "Abc"},
      {"ADD LIMB BOX 1, 2, 3, 4e", 23, "4e"},
      {"ADD LIMB BOXES 1", 10, "BOXES"},
  };
  for (const Case& c : cases) {
    const runner::ScriptError error = ErrorOf(std::string("rem the second line\n") + c.line + "\n");
    EXPECT_EQ(runner::Describe(error),
              "s.mir:2:" + std::to_string(c.column) + ": error: bad number \"" + c.number + "\"")
        << c.line;
  }
}

TEST_F(ScriptErrors, UnknownWordsBeforeAnyStatementAreStillAnUnknownStatement) {
  EXPECT_EQ(runner::Describe(ErrorOf("FLY CAMERA 0x10\n")),
            "s.mir:1: error: unknown statement FLY CAMERA 0X10");
  EXPECT_EQ(runner::Describe(ErrorOf("ZR GET CAMERA FOVS 0\n")),
            "s.mir:1: error: unknown statement ZR GET CAMERA FOVS (Mirelo.dll declares no such "
            "command)");
}

TEST_F(ScriptErrors, AnErrorQuotesOnlyAnExcerptOfLongText) {
  const std::string digits(16 << 20, '7');
  const std::string letters(1 << 20, 'Q');
  const std::string cases[] = {
      "ZR GET CAMERA FOV 1, " + digits + "x",  // a bad number among the arguments
      "ZR GET CAMERA FOV " + letters,          // one after the command words
      "ZR GET CAMERA FOV " + digits,           // a number out of the integer range
      "SET CAMERA FOV 0, " + digits + ".5",    // out of the float range
      letters + " CAMERA 1",                   // an unknown statement
      "ZR GET CAMERA FOV 1, 2" + letters,      // unexpected text
      "ZR" + letters + "-X 1",                 // unexpected text among the words
  };
  for (const std::string& script : cases) {
    const std::string message = runner::Describe(ErrorOf(script));
    EXPECT_LT(message.size(), 160u) << message.substr(0, 200);
    EXPECT_NE(message.find("..."), std::string::npos) << message.substr(0, 200);
  }
}

}  // namespace

// A program or script file named after a Windows device is refused before it is opened: nul
// would read as empty, aux would wait on a serial port, con on the keyboard.
TEST(ScriptFiles, ADeviceNameIsRefusedInAnyCaseFolderAndExtension) {
  const struct {
    const char* path;
    const char* device;  // "" for an ordinary name
  } cases[] = {
      {"nul.dba", "NUL"},
      {"AUX", "AUX"},
      {"Con.txt.dba", "CON"},
      {"dir/prn.mir", "PRN"},
      {"C:\\x\\com1.dba", "COM1"},
      {"lpt9.DBA", "LPT9"},
      {"nul .dba", "NUL"},
      {"conin$.dba", "CONIN$"},
      {"NUL:", "NUL"},
      {"con:", "CON"},
      {"nul.", "NUL"},
      {"Com\xC2\xB9.dba", "COM\xC2\xB9"},
      {"\\\\.\\pipe\\x", "pipe\\x"},
      {"//./C:", "C:"},
      {"com\xC2\xB4.dba", ""},
      {"C:\\x\\", ""},
      {"com0.dba", ""},
      {"lpt10.dba", ""},
      {"console.dba", ""},
      {"nul/ok.dba", ""},
      {"auxiliary.mir", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runner::DeviceNamed(c.path), c.device) << c.path;
  }
  std::string text;
  runner::ScriptError error;
  ASSERT_FALSE(runner::ReadScript("some/dir/Aux.dba", text, error));
  EXPECT_EQ(runner::Describe(error),
            "some/dir/Aux.dba: error: cannot read the script: AUX names a device, not a file");
}
