// Lines of a runner script: comments, command words, arguments and the numbers they hold.
#include "host/runner/statement.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Statement, LinesSplitIntoWordsAndArguments) {
  struct Case {
    const char* line;
    // The words in upper case with one space between them: "zr Convert 3d to 2D" gives "ZR CONVERT
    // 3D TO 2D". A word may start with a digit, as 3d does, while the plain 1 after them begins
    // the arguments.
    const char* words;
    // Argument text as the line writes it, less the spaces and quotes around it, so 4e2 and +2.
    // stay as they are. Empty parentheses give no argument, but an empty string gives one.
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"ZR GET CAMERA FOV 0", "ZR GET CAMERA FOV", {"0"}},
      {"zr Convert 3d to 2D 1, 2.5, -3, 4e2", "ZR CONVERT 3D TO 2D", {"1", "2.5", "-3", "4e2"}},
      {"ZR PICK LIMB(0, 320, 240, 1, 0, 3)", "ZR PICK LIMB", {"0", "320", "240", "1", "0", "3"}},
      {"  ZR GET PICK POLY  ", "ZR GET PICK POLY", {}},
      {"ZR GET PICK POLY()", "ZR GET PICK POLY", {}},
      {"MAKE MATRIX4 7", "MAKE MATRIX4", {"7"}},
      {"SET VECTOR3 5,1,2,3", "SET VECTOR3", {"5", "1", "2", "3"}},
      {"position camera 1 , .5 , -.25 , +2.", "POSITION CAMERA", {"1", ".5", "-.25", "+2."}},
      {"\tADD_LIMB 1", "ADD_LIMB", {"1"}},
      {"", "", {}},
      // A string keeps its commas and spaces, and parentheses inside it.
      {"LOAD OBJECT \"a, (b).x\", 1", "LOAD OBJECT", {"a, (b).x", "1"}},
      {"LOAD OBJECT(\"m.x\",2)", "LOAD OBJECT", {"m.x", "2"}},
      {"LOAD OBJECT \"\", 1", "LOAD OBJECT", {"", "1"}},
  };
  for (const Case& c : cases) {
    runner::Statement statement;
    std::string why;
    ASSERT_TRUE(runner::ParseStatement(c.line, statement, why)) << c.line << ": " << why;
    EXPECT_EQ(statement.Words(), c.words) << c.line;
    // Has to end the test on a mismatch, since the loop below indexes statement.arguments by the
    // expected count.
    ASSERT_EQ(statement.arguments.size(), c.arguments.size()) << c.line;
    for (size_t i = 0; i < c.arguments.size(); ++i) {
      EXPECT_EQ(statement.arguments[i].text, c.arguments[i]) << c.line;
      // Only LOAD OBJECT's first argument is written as a string here.
      EXPECT_EQ(statement.arguments[i].isString, c.words == std::string("LOAD OBJECT") && i == 0)
          << c.line;
    }
  }
}

TEST(Statement, MalformedLinesSayWhy) {
  struct Case {
    const char* line;
    // The whole message, matched exactly. Arguments count from one and an empty place counts, so
    // "1,,2" lacks argument 2. Quotes pair from the left: a third quote opens a string that never
    // closes, while text after a closed pair makes a bad number.
    const char* why;
  };
  const Case cases[] = {
      {"5, 3", "a statement starts with its command words"},
      {"ZR GET CAMERA FOV 1,", "argument 2 is missing"},
      {"ZR GET CAMERA FOV , 1", "argument 1 is missing"},
      {"ZR GET CAMERA FOV 1,,2", "argument 2 is missing"},
      {"ZR GET CAMERA FOV 1.2.3", "bad number \"1.2.3\""},
      {"ZR GET CAMERA FOV 1 2", "bad number \"1 2\""},
      {"ZR GET CAMERA FOV 1, x", "bad number \"x\""},
      {"ZR GET CAMERA FOV 1, 1e", "bad number \"1e\""},
      {"ZR GET CAMERA FOV (1", "missing \")\""},
      {"ZR GET-CAMERA FOV 1", "unexpected \"GET-CAMERA\""},
      {"ZR GET CAMERA FOV ) 1", "unexpected \")\""},
      {"LOAD OBJECT \"a.x, 1", "a string without its closing quote"},
      {"LOAD OBJECT \"a\"b\", 1", "a string without its closing quote"},
      {"LOAD OBJECT \"a\" x, 1", "bad number \"\"a\" x\""},
  };
  for (const Case& c : cases) {
    runner::Statement statement;
    std::string why;
    EXPECT_FALSE(runner::ParseStatement(c.line, statement, why)) << c.line;
    EXPECT_EQ(why, c.why) << c.line;
  }
}

TEST(Statement, CommentsEndTheLine) {
  struct Case {
    const char* line;
    // The text before the comment mark, trailing space included. The first mark outside a string
    // ends the code: "MAKE CAMERA 1 `a // b" is cut at the backquote.
    const char* code;
  };
  const Case cases[] = {
      {"rem all of it", ""},
      {"REM", ""},
      {"  Rem\tindented", ""},
      {"remark 1", "remark 1"},  // a word that only begins with rem
      {"ZR GET PICK POLY ` the last polygon", "ZR GET PICK POLY "},
      {"ZR GET PICK POLY // the last polygon", "ZR GET PICK POLY "},
      {"MAKE CAMERA 1 `a // b", "MAKE CAMERA 1 "},
      {"LOAD OBJECT \"a//b`c.x\", 1 // a model", "LOAD OBJECT \"a//b`c.x\", 1 "},
  };
  for (const Case& c : cases) EXPECT_EQ(runner::StripComment(c.line), c.code) << c.line;
}

TEST(Statement, NumbersReadAsTheLanguageWritesThem) {
  struct Case {
    // Set by how the number is written, not by its value: 1e3 and 5. are whole numbers, yet not
    // integers here.
    const char* text;
    bool integer;
    // Separate from integer because 2147483648 is written as one but is one past INT32_MAX; its
    // float still fits.
    bool fitsInt;
    int32_t intValue;
    bool fitsFloat;
    // At 16777217, which is 2^24 + 1, floats lie 2 apart, and the tie rounds to 16777216.
    float floatValue;
  };
  const Case cases[] = {
      {"0", true, true, 0, true, 0.0f},
      {"-0", true, true, 0, true, -0.0f},
      {"2147483647", true, true, 2147483647, true, 2147483648.0f},
      {"-2147483648", true, true, INT32_MIN, true, -2147483648.0f},
      {"2147483648", true, false, 0, true, 2147483648.0f},
      {"16777217", true, true, 16777217, true, 16777216.0f},  // nearest float
      {"0.1", false, false, 0, true, 0.1f},
      {"1e3", false, false, 0, true, 1000.0f},
      {"5.", false, false, 0, true, 5.0f},
      {".25", false, false, 0, true, 0.25f},
      {"3.4028235e38", false, false, 0, true, 3.4028235e38f},
      {"3.5e38", false, false, 0, false, 0.0f},
      {"1e-46", false, false, 0, true, 0.0f},
  };
  for (const Case& c : cases) {
    runner::Argument a;
    ASSERT_TRUE(runner::ReadNumber(c.text, a)) << c.text;
    EXPECT_EQ(a.integer, c.integer) << c.text;
    EXPECT_EQ(a.fitsInt, c.fitsInt) << c.text;
    if (c.fitsInt) {
      EXPECT_EQ(a.intValue, c.intValue) << c.text;
    }
    EXPECT_EQ(a.fitsFloat, c.fitsFloat) << c.text;
    if (c.fitsFloat) {
      // The bytes show the sign of -0.0f, which == would ignore.
      EXPECT_EQ(std::memcmp(&a.floatValue, &c.floatValue, 4), 0) << c.text;
    }
  }
  // A sign or a point needs a digit, and an exponent needs digits on both sides of its e.
  for (const char* bad : {"", "-", ".", "e5", "1e+", "0x10", "1,5", "nan", "inf", "--1"}) {
    runner::Argument a;
    EXPECT_FALSE(runner::ReadNumber(bad, a)) << bad;
  }
}

}  // namespace
