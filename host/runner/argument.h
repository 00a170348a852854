// One argument of a scene statement or a plug-in call as the forms of a statement fit it
// (overload.h): a number with its integer and float readings, or a string.
#pragma once

#include <cstdint>
#include <string>

namespace runner {

struct Argument {
  std::string text;  // as an error quotes it; a string's characters
  bool isString = false;
  bool integer = false;    // an integer, not a float
  bool fitsInt = false;    // an integer within the 32-bit signed range, or a float whose
                           // integer part is one
  int32_t intValue = 0;    // valid when fitsInt
  bool fitsFloat = false;  // finite as a 32-bit float
  float floatValue = 0.0f;
};

// A value's argument: an integer fits L exactly and F converted; a float F exactly and, when its
// integer part is a 32-bit integer, L converted (its fraction dropped, as an assignment drops
// it); a string S. `text` is the value as an error quotes it.
Argument IntegerArgument(int32_t value);
Argument FloatArgument(float value, const std::string& text);
Argument StringArgument(const std::string& text);
// An integer written past the 32-bit range: it fits F converted, and no L.
Argument WideIntegerArgument(float value, const std::string& text);

}  // namespace runner
