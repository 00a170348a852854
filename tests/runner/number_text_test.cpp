// Numbers as programs and scripts write them, read once for both: their form, and their
// integer and float values.
#include "host/common/number_text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(NumberText, NumbersReadAsTheLanguageWritesThem) {
  struct Case {
    const char* text;
    bool integer;
    bool fitsInt;
    // Zero in the rows where fitsInt is false is filler: the loop compares intValue only when the
    // row expects an int to fit.
    int32_t intValue;
    // A matter of range, not precision: 3.5e38 lies past the largest float, about 3.4028235e38,
    // and does not fit, while 1e-46 is too small for a float and still fits, as zero.
    bool fitsFloat;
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
    host::NumberText a;
    ASSERT_TRUE(host::ReadNumber(c.text, a)) << c.text;
    EXPECT_EQ(a.integer, c.integer) << c.text;
    EXPECT_EQ(a.fitsInt, c.fitsInt) << c.text;
    if (c.fitsInt) {
      EXPECT_EQ(a.intValue, c.intValue) << c.text;
    }
    EXPECT_EQ(a.fitsFloat, c.fitsFloat) << c.text;
    if (c.fitsFloat) {
      // Compares bytes because == holds 0.0f and -0.0f equal, so a sign lost in the "-0" row would
      // go unnoticed.
      EXPECT_EQ(std::memcmp(&a.floatValue, &c.floatValue, 4), 0) << c.text;
    }
  }
  // "1e+", "0x10" and "1,5" begin with a valid number, so accepting a valid prefix would fail
  // here.
  for (const char* bad : {"", "-", ".", "e5", "1e+", "0x10", "1,5", "nan", "inf", "--1"}) {
    host::NumberText a;
    EXPECT_FALSE(host::ReadNumber(bad, a)) << bad;
  }
}

}  // namespace
