// A value of the language: a 32-bit signed integer, a 32-bit float, a string, or a record of
// a type the program declares (TYPE ... ENDTYPE). A variable's type follows its name unless it
// is declared AS one: "#" ends a float's, "$" a string's, anything else is an integer's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/language/place.h"

namespace language {

enum class Type { kInteger, kFloat, kString, kRecord };

struct UserType;

// What a variable, field, parameter or array element holds: a base type, or a record of a
// declared type.
struct TypeRef {
  Type base = Type::kInteger;
  const UserType* record = nullptr;  // kRecord
};

struct Field {
  std::string name;
  TypeRef type;
};

struct UserType {
  std::string name;
  std::vector<Field> fields;
};

struct Value {
  Type type = Type::kInteger;
  int32_t integer = 0;
  float real = 0.0f;
  std::string text;  // a string's characters; a script's integer past the 32-bit range as written,
                     // which the float holds (it fits no integer parameter of a call)
  const UserType* record = nullptr;  // kRecord: its type, and its fields' values in order
  std::vector<Value> fields;

  static Value Integer(int32_t v);
  static Value Float(float v);
  static Value String(std::string v);
  // The value a variable of the type starts with: 0, 0.0, "" or a record of those.
  static Value Initial(const TypeRef& type);
  bool IsNumber() const { return type == Type::kInteger || type == Type::kFloat; }
  // The number as a float (an integer converted).
  float AsFloat() const;
};

// The type of a variable or parameter of this name.
Type TypeOfName(const std::string& name);
const char* TypeName(Type type);
// "an integer", ..., or "a CRATEINFO" for a record.
std::string TypeNameOf(const Value& value);

// The value converted to the type of `slot`, as assigning to it converts: a number to the
// number type; a record only to a record of its own type.
Value ConvertLike(const Value& value, const Value& slot, const Place& place,
                  const std::string& what);

// The value converted to the type as an assignment converts it: a float to an integer drops
// its fraction; a number never becomes a string, nor a string a number. `what` names the
// target in the error ("a# =", "argument 2 of TEXT").
Value ConvertTo(const Value& value, Type type, const Place& place, const std::string& what);

// A float to an integer, dropping the fraction; an error when it has no 32-bit integer value.
int32_t FloatToInteger(float value, const Place& place);

// How PRINT and STR$ write a value: integers in decimal; floats with the fewest digits that
// read back to the same float, ".0" added when they show neither a point nor an exponent
// ("9.0", "0.1", "1.3333334"). A whole float from 1 up to a billion is written out in full
// ("1000000.0", "123456792.0"); larger and smaller ones that take an exponent keep it and get no
// decimal ("1e+10", "1e-05"). Infinities and NaN are "inf", "-inf" and "nan".
std::string Format(const Value& value);
std::string FormatFloat(float value);

}  // namespace language
