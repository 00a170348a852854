// Reading a number's text (its form first, then its integer and float values) and writing a
// number with the fewest digits that read back.
#include "host/common/number_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool ReadNumber(const std::string& text, NumberText& number) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  bool integer = true;
  if (i < text.size() && text[i] == '.') {
    integer = false;
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    integer = false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != text.size()) return false;

  number = NumberText();
  number.integer = integer;
  if (integer) {
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    number.fitsInt = errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
    if (number.fitsInt) number.intValue = static_cast<int32_t>(value);
  }
  // strtof rounds the decimal text once, straight to the nearest 32-bit float.
  number.floatValue = std::strtof(text.c_str(), nullptr);
  number.fitsFloat = std::isfinite(number.floatValue);
  return true;
}

std::string ShortestDigits(double value, bool asFloat) {
  const int most = asFloat ? 9 : 17;  // enough to read back any float or double
  char text[40];
  int digits = 1;
  for (; digits < most; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    const bool same = asFloat ? std::strtof(text, nullptr) == static_cast<float>(value)
                              : std::strtod(text, nullptr) == value;
    if (same) break;
  }
  // Whole digits below a billion are written out (640, not 6.4e+02); more digits still read
  // back to the same value.
  const double magnitude = std::fabs(value);
  if (magnitude >= 1.0 && magnitude < 1e9) {
    const int wholeDigits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    if (digits < wholeDigits) digits = wholeDigits;
  }
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  return text;
}

}  // namespace host
