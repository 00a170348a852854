// Values, their conversions and how they print.
#include "host/language/value.h"

#include <cmath>

#include "host/common/number_text.h"

namespace language {

Value Value::Integer(int32_t v) {
  Value value;
  value.integer = v;
  return value;
}

Value Value::Float(float v) {
  Value value;
  value.type = Type::kFloat;
  value.real = v;
  return value;
}

Value Value::String(std::string v) {
  Value value;
  value.type = Type::kString;
  value.text = std::move(v);
  return value;
}

// A record is built depth first, its fields in declaration order, so nested records come out
// complete. The value keeps only the pointer to its UserType, which must be non-null here and
// outlive the value.
Value Value::Initial(const TypeRef& type) {
  Value value;
  value.type = type.base;
  if (type.base == Type::kRecord) {
    value.record = type.record;
    for (const Field& field : type.record->fields) value.fields.push_back(Initial(field.type));
  }
  return value;
}

// Integers beyond 2^24 may round, as a float has 24 significant bits: 16777217 becomes 16777216.0.
float Value::AsFloat() const { return type == Type::kFloat ? real : static_cast<float>(integer); }

// Only the last character decides, and an empty name counts as an integer's.
Type TypeOfName(const std::string& name) {
  if (!name.empty() && name.back() == '#') return Type::kFloat;
  if (!name.empty() && name.back() == '$') return Type::kString;
  return Type::kInteger;
}

const char* TypeName(Type type) {
  switch (type) {
    case Type::kInteger:
      return "an integer";
    case Type::kFloat:
      return "a float";
    case Type::kString:
      return "a string";
    case Type::kRecord:
      return "a record";
  }
  return "";
}

std::string TypeNameOf(const Value& value) {
  return value.type == Type::kRecord ? "a " + value.record->name : TypeName(value.type);
}

Value ConvertLike(const Value& value, const Value& slot, const Place& place,
                  const std::string& what) {
  if (slot.type != Type::kRecord && value.type != Type::kRecord) {
    return ConvertTo(value, slot.type, place, what);
  }
  // Reached when at least one side is a record. Records match by the address of their UserType,
  // not by name or fields, so a record against a number fails on the first test and two different
  // record types on the second.
  if (value.type != slot.type || value.record != slot.record) {
    Fail(place,
         "type mismatch: " + what + " takes " + TypeNameOf(slot) + ", not " + TypeNameOf(value));
  }
  return value;
}

int32_t FloatToInteger(float value, const Place& place) {
  // Every float in [-2^31, 2^31) has an integer part within the 32-bit range.
  if (!(value >= -2147483648.0f && value < 2147483648.0f)) {
    // The range test is negated so that NaN, which fails both comparisons, ends here too.
    // -2147483648.0 passes and 2147483648.0 does not.
    Fail(place, FormatFloat(value) + " has no 32-bit integer value");
  }
  // The cast truncates toward zero, 2.9 to 2 and -2.9 to -2. It must follow the range test, since
  // casting a float out of range is undefined in C++.
  return static_cast<int32_t>(value);
}

Value ConvertTo(const Value& value, Type type, const Place& place, const std::string& what) {
  // Two records pass on their kind alone; ConvertLike is the one that compares their declared
  // types.
  if (value.type == type) return value;
  if (type == Type::kString || value.type == Type::kString || type == Type::kRecord ||
      value.type == Type::kRecord) {
    Fail(place,
         "type mismatch: " + what + " takes " + TypeName(type) + ", not " + TypeName(value.type));
  }
  // Only an integer and a float in either direction are left by now.
  if (type == Type::kFloat) return Value::Float(static_cast<float>(value.integer));
  return Value::Integer(FloatToInteger(value.real, place));
}

std::string FormatFloat(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  std::string written = host::ShortestDigits(value, true);
  // Infinities and NaN have to return earlier, or "inf" would become "inf.0" here. "9" gains its
  // ".0", while "1e+10" is left alone because of its "e".
  if (written.find_first_of(".e") == std::string::npos) written += ".0";
  return written;
}

std::string Format(const Value& value) {
  switch (value.type) {
    case Type::kInteger:
      return std::to_string(value.integer);
    case Type::kFloat:
      return FormatFloat(value.real);
    case Type::kString:
      return value.text;
    case Type::kRecord:
      return "";
  }
  return "";
}

}  // namespace language
