// Formatting of the runner's JSON lines.
#include "host/runner/json_output.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace runner {
namespace {

// Writes one plug-in call as a line of JSON. CallLine walks the record's row and raw argument
// slots and builds the text from JsonString, JsonFloat and JsonDouble; the two number writers
// share Shortest, which searches for the fewest digits that survive reading back. Values that are
// not finite are turned aside before that search, since JSON has no number for them.
std::string NonFinite(double value) {
  if (std::isnan(value)) return "\"nan\"";
  return value > 0 ? "\"inf\"" : "\"-inf\"";
}

std::string Shortest(double value, int most, bool asFloat) {
  char text[40];
  int digits = 1;
  // The largest digit count is not tested: 9 digits always bring back a float and 17 a double, so
  // the loop may simply run out there.
  for (; digits < most; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    const bool same = asFloat ? std::strtof(text, nullptr) == static_cast<float>(value)
                              : std::strtod(text, nullptr) == value;
    if (same) break;
  }
  // Whole digits below a billion are written out (640, not 6.4e+02); more digits still read
  // back to the same value.
  const double magnitude = std::fabs(value);
  // 1500 is found at 2 digits, which %g would print as 1.5e+03; raising the count to 4 gives 1500.
  if (magnitude >= 1.0 && magnitude < 1e9) {
    const int wholeDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    if (digits < wholeDigits) digits = wholeDigits;
  }
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

float FloatOfBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

std::string JsonFloat(float value) {
  if (!std::isfinite(value)) return NonFinite(value);
  return Shortest(value, 9, true);
}

std::string JsonDouble(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  // A float widened to double takes the short form: 0.1f prints as 0.1, not as
  // 0.10000000149011612.
  if (static_cast<double>(static_cast<float>(value)) == value) {
    return JsonFloat(static_cast<float>(value));
  }
  return Shortest(value, 17, false);
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += static_cast<char>(c);
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      quoted += escape;
    } else {
      quoted += static_cast<char>(c);
    }
  }
  return quoted + "\"";
}

std::string CallLine(const CallRecord& call) {
  // The record must have a row, and slots must hold at least as many entries as the row has
  // parameter letters.
  const CommandRow& row = *call.row;
  std::string line = "{\"line\":" + std::to_string(call.line);
  line += ",\"command\":" + JsonString(row.words);
  line += ",\"export\":" + JsonString(row.exportName);
  line += ",\"letters\":" +
          JsonString(std::string(row.result != 0 ? 1 : 0, row.result) + row.parameters);
  line += ",\"args\":[";
  for (size_t i = 0; i < row.parameters.size(); ++i) {
    if (i > 0) line += ',';
    // A slot is 32 raw bits and its letter decides the reading: 0x3F800000 is 1 under F but
    // 1065353216 under L.
    const uint32_t slot = call.slots[i];
    line += row.parameters[i] == 'L' ? std::to_string(static_cast<int32_t>(slot))
                                     : JsonFloat(FloatOfBits(slot));
  }
  line += "],\"result\":";
  if (call.result.letter == 'L') {
    line += std::to_string(call.result.integer);
  } else if (call.result.letter == 'O') {
    line += JsonDouble(call.result.real);
  } else {
    line += "null";
  }
  line += ",\"pick\":{\"x\":" + JsonFloat(call.pick.x) + ",\"y\":" + JsonFloat(call.pick.y) +
          ",\"z\":" + JsonFloat(call.pick.z) + ",\"distance\":" + JsonFloat(call.pick.distance) +
          "}";
  line += ",\"messages\":[";
  for (size_t i = 0; i < call.messages.size(); ++i) {
    const host::MessageBoxCall& box = call.messages[i];
    if (i > 0) line += ',';
    line += "{\"text\":" + JsonString(box.text) + ",\"caption\":" + JsonString(box.caption) +
            ",\"style\":" + std::to_string(box.style) + ",\"owner\":" +
            (box.owner == nullptr ? std::string("null")
                                  : std::to_string(reinterpret_cast<uintptr_t>(box.owner))) +
            "}";
  }
  return line + "]}";
}

}  // namespace runner
