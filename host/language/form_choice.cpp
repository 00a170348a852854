// A call's values as arguments, and the form they choose.
#include "host/language/form_choice.h"

#include "host/runner/overload.h"

namespace language {

// Keeps the order of the call's values. The float that carries a text must be tested before the
// plain float: the parser leaves the digits there for a script's integer too large for an int,
// such as 3000000000.
std::vector<runner::Argument> ArgumentsOf(const Call& call) {
  std::vector<runner::Argument> arguments;
  for (const Value& value : call.arguments) {
    if (value.type == Type::kInteger) {
      arguments.push_back(runner::IntegerArgument(value.integer));
    } else if (value.type == Type::kFloat && !value.text.empty()) {
      arguments.push_back(runner::WideIntegerArgument(value.real, value.text));
    } else if (value.type == Type::kFloat) {
      arguments.push_back(runner::FloatArgument(value.real, Format(value)));
    } else if (value.type == Type::kString) {
      arguments.push_back(runner::StringArgument(value.text));
    } else {
      runner::Argument record;  // fits nothing
      record.text = TypeNameOf(value);
      arguments.push_back(record);
    }
  }
  return arguments;
}

size_t ChooseForm(const Call& call, const std::vector<std::string>& forms) {
  std::string why;
  const int form = runner::ChooseForm(call.builtin.name, forms, ArgumentsOf(call), why);
  // A negative index means that no form fits, and why says the reason. Fail must not return, or
  // the cast would turn -1 into a huge index.
  if (form < 0) call.Fail(why);
  return static_cast<size_t>(form);
}

}  // namespace language
