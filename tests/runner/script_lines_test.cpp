// Lines of a runner script as the language reads them: words, arguments and strings, comments,
// the messages of malformed lines with their line and column, and excerpts of long text at
// fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/language/program_runner.h"
#include "host/runner/device_name.h"
#include "host/runner/plugin_scene.h"
#include "host/runner/source_file.h"

namespace {

struct Outcome {
  bool ok = false;
  std::string lines;  // what the run wrote
  std::string error;  // "s.mir:LINE:COLUMN: error: REASON"
};

class ScriptLines : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(runtime_.error(), "");
    std::string why;
    ASSERT_TRUE(runner_.Load(why)) << why;
  }

  // Runs the text as a script, as the runner runs a .mir file.
  Outcome RunScript(const std::string& text) {
    FILE* out = std::tmpfile();
    language::ProgramOptions options;
    options.scales = language::Scales::kFactors;
    options.dialect = language::Dialect::kScript;
    Outcome run;
    run.ok = language::RunProgram(runner_, "s.mir", text, options, out, run.error);
    std::rewind(out);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
      run.lines.append(buffer, n);
    std::fclose(out);
    return run;
  }

  host::Runtime runtime_;
  runner::PluginScene runner_{runtime_};
};

TEST_F(ScriptLines, WordsAndArgumentsReachTheCall) {
  const struct {
    const char* line;
    const char* written;  // in the call line
  } cases[] = {
      {"ZR GET CAMERA FOV 0", "\"command\":\"ZR GET CAMERA FOV\",\"export\""},
      {"zr Convert 3d to 2D 0, 2.5, -3, 4e2", "\"args\":[0,2.5,-3,400]"},
      {"ZR PICK LIMB(0, 320, 240, 1, 0, 3)", "\"args\":[0,320,240,1,0,3]"},
      {"  ZR GET PICK POLY  ", "\"command\":\"ZR GET PICK POLY\""},
      {"ZR GET PICK POLY()", "\"command\":\"ZR GET PICK POLY\""},
      {"zr convert 3d to 2d 0 , .5 , -.25 , +2.", "\"args\":[0,0.5,-0.25,2]"},
      {"ZR GET PICK POLY ` the last polygon", "\"command\":\"ZR GET PICK POLY\""},
      {"ZR GET PICK POLY // the last polygon", "\"command\":\"ZR GET PICK POLY\""},
      // A number is its decimal text read as a float: a minus zero stays one, and an integer
      // past the 32-bit range still fits a float parameter.
      {"ZR CONVERT 2D TO 3D 0, -0, 240, -0", "\"args\":[0,0,240,-0]"},
      {"ZR CONVERT 2D TO 3D 0, 320, 240, 3000000000", "\"args\":[0,320,240,3e+09]"},
      {"ZR CONVERT 2D TO 3D 0, 320, 240, -111111111111111111111111111111",
       "\"args\":[0,320,240,-1.1111111e+29]"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunScript(std::string("rem the second line\n") + c.line + "\n");
    ASSERT_TRUE(run.ok) << c.line << ": " << run.error;
    EXPECT_EQ(run.lines.rfind("{\"line\":2,", 0), 0u) << run.lines;
    EXPECT_NE(run.lines.find(c.written), std::string::npos) << c.line << ": " << run.lines;
  }
  // Whole-line comments run nothing.
  for (const char* line :
       {"rem all of it", "REM", "  Rem\tindented", "remstart\nZR GET PICK POLY\nremend",
        "remstart\nZR GET PICK POLY\nREMEND ZR GET PICK POLY, and after"}) {
    const Outcome run = RunScript(line);
    EXPECT_TRUE(run.ok) << line << ": " << run.error;
    EXPECT_EQ(run.lines, "") << line;
  }
}

TEST_F(ScriptLines, AStringKeepsWhatItHolds) {
  const struct {
    const char* line;
    const char* error;
  } cases[] = {
      {"LOAD OBJECT \"a, (b).x\", 1", "s.mir:1:1: error: cannot load \"a, (b).x\": no such file"},
      {"LOAD OBJECT(\"m.x\",2)", "s.mir:1:1: error: cannot load \"m.x\": no such file"},
      {"LOAD OBJECT \"\", 1", "s.mir:1:1: error: cannot load \"\": an empty file name"},
      {"LOAD OBJECT \"a//b`c.x\", 1 // a model",
       "s.mir:1:1: error: cannot load \"a//b`c.x\": no such file (a folder of its path does not "
       "exist)"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunScript(c.line);
    EXPECT_FALSE(run.ok) << c.line;
    EXPECT_EQ(run.error, c.error) << c.line;
  }
}

TEST_F(ScriptLines, MalformedLinesSayWhyAndWhere) {
  const std::string lists =
      " is not a command the runner provides (docs/host.md lists those it does)";
  const std::string mirelo =
      " is not a command the runner provides (Mirelo.dll declares no such command)";
  const struct {
    const char* line;
    std::string error;
  } cases[] = {
      {"5, 3", "1:1: error: a statement cannot start with 5"},
      {"ZR GET CAMERA FOV 1,", "1:21: error: argument 2 is missing"},
      {"ZR GET CAMERA FOV , 1", "1:19: error: argument 1 is missing"},
      {"ZR GET CAMERA FOV 1,,2", "1:21: error: argument 2 is missing"},
      {"ZR GET CAMERA FOV 1.2.3", "1:19: error: bad number \"1.2.3\""},
      {"ZR GET CAMERA FOV 1 2", "1:21: error: expected the end of the statement, not 2"},
      {"ZR GET CAMERA FOV (1", "1:21: error: expected \")\" at the end of the line"},
      {"ZR GET CAMERA FOV ) 1", "1:19: error: argument 1 is missing"},
      {"LOAD OBJECT \"a.x, 1", "1:13: error: a string without its closing quote"},
      {"remark 1", "1:1: error: \"remark\"" + lists},  // a word that only begins with rem
      {"FLY CAMERA 1", "1:1: error: \"FLY CAMERA\"" + lists},
      {"ADD LIMB BOXES 1", "1:1: error: \"ADD LIMB BOXES\"" + lists},
      {"ZR GET CAMERA FOVS 0", "1:1: error: \"ZR GET CAMERA FOVS\"" + mirelo},
      {"ZR GET-CAMERA FOV 1", "1:1: error: \"ZR GET\"" + mirelo},
      // A malformed number is a bad number where it stands, after the words or among the
      // arguments.
      {"ZR GET CAMERA FOV 0x10", "1:19: error: bad number \"0x10\""},
      {"ZR GET CAMERA FOV 1e", "1:19: error: bad number \"1e\""},
      {"ZR PICK LIMB 0x10, 320, 240, 1, 0, 3", "1:14: error: bad number \"0x10\""},
      {"ZR PICK LIMB(0, 1e, 240, 1, 0, 3)", "1:17: error: bad number \"1e\""},
      {"ZR CONVERT 3D TO 2D 0, 1, 2, 0x3", "1:30: error: bad number \"0x3\""},
      {"ADD LIMB BOX 1, 2, 3, 4e", "1:23: error: bad number \"4e\""},
      // An argument that fits no parameter of the statement's form, when it runs.
      {"ADD LIMB BOX 1, 2, \"x\", 2",
       "1:1: error: argument 3 of ADD LIMB BOX (x) must be a number"},
      // An integer past the 32-bit range fits no integer parameter, though its float would.
      {"ZR GET CAMERA VIEW X -2147483649",
       "1:1: error: argument 1 of ZR GET CAMERA VIEW X (-2147483649) is out of the 32-bit "
       "integer range"},
      {"MAKE OBJECT 3e9",
       "1:1: error: argument 1 of MAKE OBJECT (3e+09) is out of the 32-bit "
       "integer range"},
  };
  for (const auto& c : cases) {
    const Outcome run = RunScript(c.line + std::string("\n"));
    EXPECT_FALSE(run.ok) << c.line;
    EXPECT_EQ(run.error, "s.mir:" + c.error) << c.line;
    EXPECT_EQ(run.lines, "") << c.line;  // no call ran
  }
}

TEST_F(ScriptLines, AnErrorQuotesOnlyAnExcerptOfLongText) {
  const std::string digits(16 << 20, '7');
  const std::string letters(1 << 20, 'Q');
  const std::string cases[] = {
      "ZR GET CAMERA FOV 1, " + digits + "x",  // a bad number among the arguments
      "ZR GET CAMERA FOV " + letters + "(1)",  // an unknown function after the command words
      "ZR GET CAMERA FOV " + digits,           // a number out of the integer range
      "SET CAMERA FOV 0, " + digits + ".5",    // out of the float range
      letters + " CAMERA 1",                   // an unknown statement
      "ZR GET CAMERA FOV 1, 2" + letters,      // a word that starts with a digit
      "ZR" + letters + "-X 1",                 // an unknown statement of one long word
  };
  for (const std::string& script : cases) {
    const Outcome run = RunScript(script);
    EXPECT_FALSE(run.ok);
    EXPECT_LT(run.error.size(), 160u) << run.error.substr(0, 200);
    EXPECT_NE(run.error.find("..."), std::string::npos) << run.error.substr(0, 200);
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
  std::string why;
  ASSERT_FALSE(runner::ReadSourceFile("some/dir/Aux.dba", text, why));
  EXPECT_EQ(why, "AUX names a device, not a file");
}
