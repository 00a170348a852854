// Formatting of the runner's JSON lines.
#include "host/runner/json_output.h"

#include <cmath>
#include <cstdlib>

#include "host/common/float_bits.h"
#include "host/common/number_text.h"

namespace runner {
namespace {

// JSON has no number for these values, so they go out as quoted strings. Callers pass non-finite
// values only; once NaN is ruled out, the sign tells the infinities apart.
std::string NonFinite(double value) {
  if (std::isnan(value)) return "\"nan\"";
  return value > 0 ? "\"inf\"" : "\"-inf\"";
}

// U+FFFD REPLACEMENT CHARACTER, which stands for each byte that is not part of UTF-8.
const char kReplacement[] = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence starting at text[at] (a byte from 0x80), or 0:
// no overlong forms, no surrogates, nothing past U+10FFFF.
size_t Utf8Length(const std::string& text, size_t at) {
  // Past the end of the text this gives 0, which is no continuation byte, so a sequence cut off by
  // the end is rejected without reading beyond it.
  const auto byte = [&](size_t k) {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u;
  };
  const unsigned lead = byte(0);
  size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  // Leads 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // After 0xE0 a second byte below 0xA0 would be an overlong form; after 0xED one above 0x9F
    // would be a surrogate.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // After 0xF0 a second byte below 0x90 would be overlong; after 0xF4 one above 0x8F would pass
    // U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string JsonFloat(float value) {
  if (!std::isfinite(value)) return NonFinite(value);
  return host::ShortestDigits(value, true);
}

std::string JsonDouble(double value) {
  if (!std::isfinite(value)) return NonFinite(value);
  // A float widened to double survives the round trip and gets the float's short digits. The
  // double 0.1 does not, since the nearest float differs from it, so it is written with a double's
  // digits.
  if (static_cast<double>(static_cast<float>(value)) == value) {
    return JsonFloat(static_cast<float>(value));
  }
  return host::ShortestDigits(value, false);
}

std::string JsonString(const std::string& text) {
  std::string quoted = "\"";
  for (size_t k = 0; k < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    if (c >= 0x80) {
      const size_t length = Utf8Length(text, k);
      quoted += length == 0 ? std::string(kReplacement) : text.substr(k, length);
      // A bad byte advances by one only, so what follows is examined afresh: 0xC3 followed by "a"
      // gives U+FFFD and then "a".
      k += length == 0 ? 1 : length;
      continue;
    }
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
    ++k;
  }
  return quoted + "\"";
}

// `call.row` must be set, and `call.slots` must hold one entry for each of its parameter letters.
// The line is returned without a line break.
std::string CallLine(const CallRecord& call) {
  const CommandRow& row = *call.row;
  std::string line = "{\"line\":" + std::to_string(call.line);
  line += ",\"command\":" + JsonString(row.words);
  line += ",\"export\":" + JsonString(row.exportName);
  // The result letter comes first, when there is one: result O with parameters LF gives "OLF", no
  // result gives "LF".
  line += ",\"letters\":" +
          JsonString(std::string(row.result != 0 ? 1 : 0, row.result) + row.parameters);
  line += ",\"args\":[";
  for (size_t i = 0; i < row.parameters.size(); ++i) {
    if (i > 0) line += ',';
    const uint32_t slot = call.slots[i];
    // Each slot is 32 raw bits that the letter interprets: 0xFFFFFFFF under L is -1, and
    // 0x3F800000 under F is the float 1.
    line += row.parameters[i] == 'L' ? std::to_string(static_cast<int32_t>(slot))
                                     : JsonFloat(FloatOf(slot));
  }
  line += "],\"result\":";
  // The letter stored with the value selects which member is read; anything but L or O is written
  // as null.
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
    // A non-null owner handle is written as a decimal number.
    line += "{\"text\":" + JsonString(box.text) + ",\"caption\":" + JsonString(box.caption) +
            ",\"style\":" + std::to_string(box.style) + ",\"owner\":" +
            (box.owner == nullptr ? std::string("null")
                                  : std::to_string(reinterpret_cast<uintptr_t>(box.owner))) +
            "}";
  }
  return line + "]}";
}

}  // namespace runner
