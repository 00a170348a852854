// A value of the language: a 32-bit signed integer, a 32-bit float or a string. A variable's
// type follows its name: "#" ends a float's, "$" a string's, anything else is an integer's.
#pragma once

#include <cstdint>
#include <string>

#include "host/language/place.h"

namespace language {

enum class Type { kInteger, kFloat, kString };

struct Value {
  Type type = Type::kInteger;
  int32_t integer = 0;
  float real = 0.0f;
  std::string text;

  static Value Integer(int32_t v);
  static Value Float(float v);
  static Value String(std::string v);
  bool IsNumber() const { return type != Type::kString; }
  // The number as a float (an integer converted).
  float AsFloat() const;
};

// The type of a variable or parameter of this name.
Type TypeOfName(const std::string& name);
const char* TypeName(Type type);

// The value converted to the type as an assignment converts it: a float to an integer drops
// its fraction; a number never becomes a string, nor a string a number. `what` names the
// target in the error ("a# =", "argument 2 of TEXT").
Value ConvertTo(const Value& value, Type type, const Place& place, const std::string& what);

// A float to an integer, dropping the fraction; an error when it has no 32-bit integer value.
int32_t FloatToInteger(float value, const Place& place);

// How PRINT and STR$ write a value: integers in decimal, floats with the fewest digits that
// read back to the same float and at least one decimal ("9.0", "0.1", "1.3333334").
std::string Format(const Value& value);
std::string FormatFloat(float value);

}  // namespace language
