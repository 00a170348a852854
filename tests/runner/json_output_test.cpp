// The runner's JSON: floats read back to the same 32-bit value with few digits, non-finite
// values become strings, text is escaped, and a call line holds every field.
#include "host/runner/json_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "host/common/float_bits.h"

namespace {

TEST(JsonOutput, FloatsReadBackBitForBit) {
  // The edges here are -0.0f, whose sign must survive, 1.4e-45f, the smallest subnormal, and
  // 3.4028235e38f, the largest finite float.
  const float values[] = {0.1f,     -0.0f,     1.0f / 3.0f, 640.0f,   1.0e-30f,    3.4028235e38f,
                          1.4e-45f, 123456.7f, 16777216.0f, -2.5e-8f, 0.30000001f, 8388607.5f};
  for (float value : values) {
    const std::string text = runner::JsonFloat(value);
    const float back = std::strtof(text.c_str(), nullptr);
    // Bytes are compared because -0.0f == 0.0f holds, so a lost sign would pass an ordinary
    // equality check.
    EXPECT_EQ(std::memcmp(&back, &value, 4), 0) << text;
    // Nine significant digits identify any float, and text of that length, such as
    // -1.23456789e-38, takes at most 15 characters.
    EXPECT_LE(text.size(), 15u) << text;
  }
}

TEST(JsonOutput, FloatsUseTheFewestDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{0.1f, "0.1"},           {640.0f, "640"},
                        {-0.0f, "-0"},           {0.5f, "0.5"},
                        {1e10f, "1e+10"},        {1.0f / 3.0f, "0.33333334"},
                        {123456.7f, "123456.7"}, {150000000.0f, "150000000"},
                        {1e9f, "1e+09"}};
  for (const Case& c : cases) EXPECT_EQ(runner::JsonFloat(c.value), c.text);
}

TEST(JsonOutput, NonFiniteValuesAreStrings) {
  const float inf = std::numeric_limits<float>::infinity();
  // JSON has no number for NaN or infinity, so the quotes are part of the expected text.
  EXPECT_EQ(runner::JsonFloat(std::nanf("")), "\"nan\"");
  EXPECT_EQ(runner::JsonFloat(inf), "\"inf\"");
  EXPECT_EQ(runner::JsonFloat(-inf), "\"-inf\"");
  EXPECT_EQ(runner::JsonDouble(-std::numeric_limits<double>::infinity()), "\"-inf\"");
}

TEST(JsonOutput, DoublesThatAreNotFloatsKeepTheirDigits) {
  EXPECT_EQ(runner::JsonDouble(double(0.1f)), "0.1");
  // No float equals the double 0.1; narrowed to a float and written to ten digits it would become
  // 0.1000000015, which reads back as another double.
  const std::string text = runner::JsonDouble(0.1);
  EXPECT_EQ(std::strtod(text.c_str(), nullptr), 0.1) << text;
  EXPECT_NE(text, "0.1000000015");
}

TEST(JsonOutput, StringsAreEscaped) {
  EXPECT_EQ(runner::JsonString("a\"b\\c\n\x01"), "\"a\\\"b\\\\c\\u000a\\u0001\"");
}

// Well-formed UTF-8 passes as it is; every byte outside a well-formed sequence becomes U+FFFD,
// so that a JSON reader takes every line, whatever bytes a program's strings hold.
TEST(JsonOutput, StringsAreValidUtf8WhateverTheTextHolds) {
  const std::string kFffd = "\xEF\xBF\xBD";
  const struct {
    const char* text;
    std::string json;  // between the quotes
  } cases[] = {
      {"caf\xC3\xA9", "caf\xC3\xA9"},                                      // two bytes
      {"\xE2\x82\xAC \xF0\x9F\x98\x80", "\xE2\x82\xAC \xF0\x9F\x98\x80"},  // three and four
      {"caf\xE9", "caf" + kFffd},                                          // Latin-1
      {"\xC3", kFffd},                                                     // cut short at the end
      {"\xE2\x82x", kFffd + kFffd + "x"},                                  // cut short before ASCII
      {"\xC0\xAF", kFffd + kFffd},                                         // overlong slash
      {"\xE0\x80\xAF", kFffd + kFffd + kFffd},                             // overlong, three bytes
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},                             // a surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},                 // past U+10FFFF
      {"\xF5\xBF", kFffd + kFffd},                                         // no such lead byte
      {"\xBF", kFffd},                                                     // a lone continuation
      {"\xEF\xBF\xBF", "\xEF\xBF\xBF"},          // U+FFFF, the last of three bytes
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF, the last of all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(runner::JsonString(c.text), "\"" + c.json + "\"") << c.text;
  }
}

TEST(JsonOutput, ACallLineHoldsArgumentsResultPickAndMessages) {
  runner::CommandRow row;
  row.words = "ZR CONVERT 3D TO 2D";
  row.parameters = "LFFF";
  row.exportName = "ZR_Camera_Convert3DTo2D";
  // The letters LFFF decide how these raw 32-bit slots are read: the first as a signed integer,
  // the others as float bits.
  const uint32_t slots[4] = {static_cast<uint32_t>(-3), BitsOf(1.5f), BitsOf(-2.0f), BitsOf(0.1f)};
  runner::CallRecord call;
  call.line = 12;
  call.row = &row;
  call.slots = slots;
  call.pick = {320.0f, 240.5f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
  call.messages.push_back({nullptr, "DBProSetupDedug.dll not found", "MIRELO", 0x10});
  EXPECT_EQ(runner::CallLine(call),
            "{\"line\":12,\"command\":\"ZR CONVERT 3D TO 2D\",\"export\":"
            "\"ZR_Camera_Convert3DTo2D\",\"letters\":\"LFFF\",\"args\":[-3,1.5,-2,0.1],"
            "\"result\":null,\"pick\":{\"x\":320,\"y\":240.5,\"z\":0,\"distance\":\"nan\"},"
            "\"messages\":[{\"text\":\"DBProSetupDedug.dll not found\",\"caption\":\"MIRELO\","
            "\"style\":16,\"owner\":null}]}");

  // The call points at this row, so editing it changes the next line written. The slots stay set,
  // but without parameter letters args must be empty, while letters still shows the result's L.
  row.result = 'L';
  row.parameters = "";
  call.result.letter = 'L';
  call.result.integer = -1;
  call.messages.clear();
  const std::string line = runner::CallLine(call);
  EXPECT_NE(line.find("\"letters\":\"L\",\"args\":[],\"result\":-1,"), std::string::npos) << line;
}

}  // namespace
