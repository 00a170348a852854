// Reading a number's text: its form first, then its integer and float values.
#include "host/common/number_text.h"

#include <cctype>
#include <cerrno>
#include <cmath>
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

}  // namespace host
