// Numbers as programs and scripts write them: an optional sign, digits with an optional
// decimal point and fraction (or a point and a fraction), an optional exponent: 3, -2.5, .5,
// 4., 1e-3. One reader for the language's literals and the runner's script arguments.
#pragma once

#include <cstdint>
#include <string>

namespace host {

struct NumberText {
  bool integer = false;    // written without a decimal point or exponent
  bool fitsInt = false;    // an integer within the 32-bit signed range
  int32_t intValue = 0;    // valid when fitsInt
  bool fitsFloat = false;  // finite when read as a 32-bit float
  float floatValue = 0.0f;
};

// False when the whole text is not such a number.
bool ReadNumber(const std::string& text, NumberText& number);

// The value in the fewest significant digits that read back to it (as a float when asFloat);
// whole digits below a billion are written out: 640, not 6.4e+02.
std::string ShortestDigits(double value, bool asFloat);

}  // namespace host
