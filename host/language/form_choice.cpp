// A call's values as arguments, and the form they choose.
#include "host/language/form_choice.h"

#include <cmath>

#include "host/runner/overload.h"

namespace language {

std::vector<runner::Argument> ArgumentsOf(const Call& call) {
  std::vector<runner::Argument> arguments;
  for (const Value& value : call.arguments) {
    runner::Argument a;
    a.text = Format(value);
    if (value.type == Type::kInteger) {
      a.integer = a.fitsInt = a.fitsFloat = true;
      a.intValue = value.integer;
      a.floatValue = static_cast<float>(value.integer);
    } else if (value.type == Type::kFloat) {
      a.fitsFloat = std::isfinite(value.real);
      a.floatValue = value.real;
      const float whole = std::trunc(value.real);
      a.fitsInt = a.fitsFloat && whole >= -2147483648.0f && whole < 2147483648.0f;
      a.intValue = a.fitsInt ? static_cast<int32_t>(whole) : 0;
    } else if (value.type == Type::kString) {
      a.isString = true;
      a.text = value.text;
    }
    arguments.push_back(a);
  }
  return arguments;
}

size_t ChooseForm(const Call& call, const std::vector<std::string>& forms) {
  std::string why;
  const int form = runner::ChooseForm(call.builtin.name, forms, ArgumentsOf(call), why);
  if (form < 0) call.Fail(why);
  return static_cast<size_t>(form);
}

}  // namespace language
