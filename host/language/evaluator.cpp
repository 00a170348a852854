// Running statements and evaluating expressions.
#include "host/language/evaluator.h"

#include <cmath>

#include "host/language/stack_room.h"

namespace language {
namespace {

// Walks the parsed program directly: Run starts the main block, RunBlock hands each statement to
// RunStatement, and Evaluate computes the expressions they hold. Control travels as a Flow: kNext
// goes on, and any other value stops the block and passes up until a loop, GOSUB or function call
// uses it up. Expressions return a Value and cannot carry a Flow, so END inside a function becomes
// a ProgramEnd exception that Run catches. Calls share three stacks, frames_, functionsRunning_
// and results_, which must grow and shrink together, while gosubDepth_ counts the running GOSUBs.
constexpr int kDeepestCalls = 2000;  // function calls and GOSUBs running at once
// The stack a call must find free: each call may nest its expressions as deeply as the parser
// allows, so the count of calls alone does not keep a recursion within the thread's stack.
constexpr std::ptrdiff_t kStackRoomPerCall = 512 * 1024;

// Keeps the low 32 bits, so 2147483647 + 1 gives -2147483648. The step through unsigned makes the
// narrowing modular.
int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Squares the factor once per bit of the exponent and multiplies it in where the bit is set: 3 ^ 5
// (binary 101) takes 3, skips 9 and takes 81, giving 243. Unsigned arithmetic wraps where signed
// overflow would be undefined. The exponent must not be negative; 0 gives 1 for any base.
int32_t IntegerPower(int32_t base, int32_t exponent) {
  uint32_t result = 1;
  uint32_t factor = static_cast<uint32_t>(base);
  for (uint32_t e = static_cast<uint32_t>(exponent); e != 0; e >>= 1) {
    if (e & 1) result *= factor;
    factor *= factor;
  }
  return static_cast<int32_t>(result);
}

// Depends on the comparison operators standing together in the enum, from kEqual to
// kGreaterOrEqual.
bool IsComparison(Operator op) { return op >= Operator::kEqual && op <= Operator::kGreaterOrEqual; }

// Any operator not listed falls to >=, so call this only after IsComparison has accepted the
// operator.
template <class T>
bool Compare(Operator op, const T& a, const T& b) {
  switch (op) {
    case Operator::kEqual:
      return a == b;
    case Operator::kNotEqual:
      return a != b;
    case Operator::kLess:
      return a < b;
    case Operator::kGreater:
      return a > b;
    case Operator::kLessOrEqual:
      return a <= b;
    default:
      return a >= b;
  }
}

// +, -, *, /, MOD and ^ of two numbers: in integers when both are (wrapping to 32 bits) and
// the power is not negative, else in floats.
Value Arithmetic(Operator op, const Value& a, const Value& b, const Place& place) {
  if (a.type == Type::kInteger && b.type == Type::kInteger &&
      !(op == Operator::kPower && b.integer < 0)) {
    // 64 bits hold every result here, including -2147483648 / -1, which would overflow in 32 bits
    // and wraps back to -2147483648. Division drops the fraction toward zero and MOD takes the
    // sign of the left side: -7 / 2 is -3 and -7 MOD 2 is -1.
    const int64_t x = a.integer;
    const int64_t y = b.integer;
    switch (op) {
      case Operator::kAdd:
        return Value::Integer(Wrap(x + y));
      case Operator::kSubtract:
        return Value::Integer(Wrap(x - y));
      case Operator::kMultiply:
        return Value::Integer(Wrap(x * y));
      case Operator::kDivide:
        if (y == 0) Fail(place, "division by zero");
        return Value::Integer(Wrap(x / y));
      case Operator::kModulo:
        if (y == 0) Fail(place, "division by zero (MOD 0)");
        return Value::Integer(Wrap(x % y));
      default:
        return Value::Integer(IntegerPower(a.integer, b.integer));
    }
  }
  // One float operand is enough to bring both here, and so is a negative integer power: 2 ^ -1
  // gives 0.5.
  const float x = a.AsFloat();
  const float y = b.AsFloat();
  switch (op) {
    case Operator::kAdd:
      return Value::Float(x + y);
    case Operator::kSubtract:
      return Value::Float(x - y);
    case Operator::kMultiply:
      return Value::Float(x * y);
    case Operator::kDivide:
      return Value::Float(x / y);
    case Operator::kModulo:
      return Value::Float(std::fmod(x, y));
    default:
      return Value::Float(std::pow(x, y));
  }
}

}  // namespace

// Declared globals hold their type's initial value before the first statement runs, so a GLOBAL
// line that is never reached still leaves a usable variable.
Evaluator::Evaluator(const Program& program, Session& session)
    : program_(program), session_(session) {
  for (const auto& [name, type] : program.globals) globals_[name] = Value::Initial(type);
}

void Evaluator::Run() {
  try {
    RunBlock(program_.main);
  } catch (const ProgramEnd&) {
  }
}

// `from` lets RunGosub enter the main block at a label; the other callers start at 0.
Evaluator::Flow Evaluator::RunBlock(const Block& block, size_t from) {
  for (size_t i = from; i < block.size(); ++i) {
    const Flow flow = RunStatement(*block[i]);
    if (flow != Flow::kNext) return flow;
  }
  return Flow::kNext;
}

Evaluator::Flow Evaluator::RunStatement(const Statement& s) {
  session_.Step(s.place);
  switch (s.kind) {
    case Statement::Kind::kAssign:
      Assign(*s.target, Evaluate(*s.values[0]), s.place);
      return Flow::kNext;
    case Statement::Kind::kGlobal:
      // Without a value the declaration changes nothing when it runs, so passing it again in a
      // loop does not reset the variable.
      if (!s.values.empty()) Assign(s.name, Evaluate(*s.values[0]), s.place);
      return Flow::kNext;
    case Statement::Kind::kIncrease:
    case Statement::Kind::kDecrease:
      Increase(s, s.kind == Statement::Kind::kIncrease);
      return Flow::kNext;
    case Statement::Kind::kDim:
      Dim(s);
      return Flow::kNext;
    case Statement::Kind::kUndim:
      ArrayNamed(s.name, s.place);
      arrays_.erase(s.name);
      return Flow::kNext;
    case Statement::Kind::kSelect:
      return RunSelect(s);
    case Statement::Kind::kBuiltin:
      CallBuiltin(*s.builtin, s.values, s.place);
      return Flow::kNext;
    case Statement::Kind::kFunction:
      CallFunction(s.name, s.values, s.place, false);
      return Flow::kNext;
    case Statement::Kind::kPrint:
      Print(s);
      return Flow::kNext;
    case Statement::Kind::kIf:
      return RunIf(s);
    case Statement::Kind::kFor:
      return RunFor(s);
    case Statement::Kind::kDo:
    case Statement::Kind::kWhile:
    case Statement::Kind::kRepeat:
      return RunLoop(s);
    case Statement::Kind::kExit:
      return Flow::kExit;
    case Statement::Kind::kGosub:
      return RunGosub(s);
    case Statement::Kind::kReturn:
      if (gosubDepth_ == 0) Fail(s.place, "RETURN without GOSUB");
      return Flow::kReturn;
    // A #CONSTANT also arrives as a label: the parser has already recorded its value, and nothing
    // is left to run.
    case Statement::Kind::kLabel:
      return Flow::kNext;
    case Statement::Kind::kEnd:
      return Flow::kEnd;
    case Statement::Kind::kExitFunction:
      // The entry belongs to the innermost running call, and CallFunction reads it on
      // kExitFunction. The right side is evaluated first, which matters because a call in it
      // pushes onto results_ and may move its entries.
      results_.back() = s.values.empty() ? Value() : Evaluate(*s.values[0]);
      return Flow::kExitFunction;
  }
  return Flow::kNext;
}

Evaluator::Flow Evaluator::RunFor(const Statement& s) {
  const Type type = Variable(s.name).type;
  if (type == Type::kRecord) Fail(s.place, "type mismatch: FOR counts with a number");
  // Start, end and step are computed once, before the counter is assigned: FOR i = 1 TO i still
  // sees the old i as its end, and changing the end's variables in the body has no effect.
  const Value from = ConvertTo(Evaluate(*s.values[0]), type, s.values[0]->place, "FOR " + s.name);
  const Value to = ConvertTo(Evaluate(*s.values[1]), type, s.values[1]->place, "FOR " + s.name);
  const Value step = s.values.size() > 2 ? ConvertTo(Evaluate(*s.values[2]), type,
                                                     s.values[2]->place, "FOR " + s.name)
                                         : ConvertTo(Value::Integer(1), type, s.place, s.name);
  Assign(s.name, from, s.place);
  for (;;) {
    // The counter is looked up again on each pass and after the body, since calls in the body may
    // move the variables. A value the body assigns to it therefore counts.
    const Value& counter = Variable(s.name);
    // The step's sign picks the test, and a step of 0 counts as up. FOR i = 1 TO 10 STEP 4 runs
    // with 1, 5 and 9 and leaves i at 13; FOR i = 5 TO 1 without a step runs no pass.
    const bool up = step.AsFloat() >= 0.0f;
    const bool inside = type == Type::kInteger
                            ? (up ? counter.integer <= to.integer : counter.integer >= to.integer)
                            : (up ? counter.real <= to.real : counter.real >= to.real);
    if (!inside) return Flow::kNext;
    // An empty body runs no statement, so this keeps each pass reporting to the session even then.
    session_.Step(s.place);
    const Flow flow = RunBlock(s.body);
    // EXIT is used up here and so leaves only the innermost loop; IF and SELECT pass it on.
    // RETURN, END and EXITFUNCTION travel further up.
    if (flow == Flow::kExit) return Flow::kNext;
    if (flow != Flow::kNext) return flow;
    Value& after = Variable(s.name);
    if (type == Type::kInteger) {
      const int64_t next = static_cast<int64_t>(after.integer) + step.integer;
      // Past the 32-bit range no end value could stop the loop: with TO 2147483647 a wrapped
      // counter would start over from the bottom. The loop ends and the counter keeps its last
      // value.
      if (next < INT32_MIN || next > INT32_MAX) return Flow::kNext;
      after.integer = static_cast<int32_t>(next);
    } else {
      after.real += step.real;
    }
  }
}

void Evaluator::Print(const Statement& s) {
  std::string line;
  for (const ExpressionPtr& value : s.values) {
    const Value printed = Evaluate(*value);
    if (printed.type == Type::kRecord) {
      Fail(value->place,
           "type mismatch: PRINT takes numbers and strings, not " + TypeNameOf(printed));
    }
    // The values are joined without a separator and printed together after the loop, so a failure
    // in a later one prints none of them.
    line += Format(printed);
  }
  session_.output().Print(s.place, line);
}

// DO ... LOOP; WHILE, its condition tested before each pass; REPEAT, its UNTIL after each.
Evaluator::Flow Evaluator::RunLoop(const Statement& s) {
  for (;;) {
    if (s.kind == Statement::Kind::kWhile && !Truth(Evaluate(*s.values[0]), s.values[0]->place)) {
      return Flow::kNext;
    }
    session_.Step(s.place);
    const Flow flow = RunBlock(s.body);
    if (flow == Flow::kExit) return Flow::kNext;
    if (flow != Flow::kNext) return flow;
    if (s.kind == Statement::Kind::kRepeat && Truth(Evaluate(*s.values[0]), s.values[0]->place)) {
      return Flow::kNext;
    }
  }
}

// The first arm whose condition holds (IF's, then each ELSEIF's in order), else ELSE's.
Evaluator::Flow Evaluator::RunIf(const Statement& s) {
  if (Truth(Evaluate(*s.values[0]), s.values[0]->place)) return RunBlock(s.body);
  for (const Case& arm : s.cases) {
    if (Truth(Evaluate(*arm.values[0]), arm.values[0]->place)) return RunBlock(arm.body);
  }
  return RunBlock(s.otherwise);
}

// Runs the main block from the label's position as a nested call, so a GOSUB uses the thread's
// stack just as a function does and shares the limit with it.
Evaluator::Flow Evaluator::RunGosub(const Statement& s) {
  if (gosubDepth_ + static_cast<int>(frames_.size()) >= kDeepestCalls || StackFull()) {
    Fail(s.place, "GOSUB nested too deeply");
  }
  ++gosubDepth_;
  const Flow flow = RunBlock(program_.main, program_.labels.at(s.name));
  --gosubDepth_;
  if (flow == Flow::kReturn) return Flow::kNext;
  return Flow::kEnd;  // the subroutine ran into END or the end of the program
}

bool Evaluator::StackFull() const { return StackRoom() < kStackRoomPerCall; }

// Zero is false and any other number true; strings and records fail instead of being converted.
bool Evaluator::Truth(const Value& value, const Place& place) {
  if (!value.IsNumber()) {
    Fail(place, "type mismatch: a condition is a number, not " + TypeNameOf(value));
  }
  return value.type == Type::kInteger ? value.integer != 0 : value.real != 0.0f;
}

Evaluator::Flow Evaluator::RunSelect(const Statement& s) {
  const Value selector = Evaluate(*s.values[0]);
  for (const Case& c : s.cases) {
    for (const ExpressionPtr& value : c.values) {
      // Comparing through Apply gives CASE the rules of =: an integer matches an equal float, and
      // a string against a number fails. Values are evaluated in order only up to the first match,
      // and no later arm runs.
      const Value equal = Apply(Link{Operator::kEqual, c.place}, selector, s.values[0]->place,
                                Evaluate(*value), value->place);
      if (equal.integer != 0) return RunBlock(c.body);
    }
  }
  return RunBlock(s.otherwise);
}

// INC or DEC: the target plus or minus the amount (1 unless given), as + and - compute it.
void Evaluator::Increase(const Statement& s, bool up) {
  // Evaluated before the slot is taken, because a call in the amount could move the variables and
  // leave the reference dangling.
  const Value amount = s.values.empty() ? Value::Integer(1) : Evaluate(*s.values[0]);
  const Place& place = s.values.empty() ? s.place : s.values[0]->place;
  Value& slot = Slot(*s.target);  // once: its indices may call functions
  if (!slot.IsNumber() || !amount.IsNumber()) {
    Fail(s.place, std::string("type mismatch: ") + (up ? "INC" : "DEC") + " takes numbers, not " +
                      TypeNameOf(slot.IsNumber() ? amount : slot));
  }
  const Link link{up ? Operator::kAdd : Operator::kSubtract, s.place};
  // The sum may have another type than the target, as 3 + 0.5 has for an integer, so it is
  // converted to the slot's type before it is stored.
  slot =
      ConvertLike(Apply(link, slot, s.target->place, amount, place), slot, s.place, s.target->name);
}

Value Evaluator::CallBuiltin(const Builtin& builtin, const std::vector<ExpressionPtr>& arguments,
                             const Place& place) {
  std::vector<Value> values;
  values.reserve(arguments.size());
  for (const ExpressionPtr& argument : arguments) values.push_back(Evaluate(*argument));
  return builtin.run(Call{builtin, values, place});
}

Value Evaluator::CallFunction(const std::string& name, const std::vector<ExpressionPtr>& arguments,
                              const Place& place, bool wantValue) {
  const Function& function = program_.functions.at(name);
  if (gosubDepth_ + static_cast<int>(frames_.size()) >= kDeepestCalls || StackFull()) {
    Fail(place, "functions nested too deeply in " + name);
  }
  // The arguments are evaluated before the frame is pushed, so they still see the caller's
  // variables, and each is converted to its parameter's type. The caller must pass no more
  // arguments than there are parameters.
  Variables frame;
  for (size_t k = 0; k < arguments.size(); ++k) {
    const std::string& parameter = function.parameters[k];
    frame[parameter] =
        ConvertLike(Evaluate(*arguments[k]), Value::Initial(function.locals.at(parameter)),
                    arguments[k]->place, "argument " + std::to_string(k + 1) + " of " + name);
  }
  frames_.push_back(std::move(frame));
  functionsRunning_.push_back(&function);
  results_.emplace_back();
  // Pops the three stacks together on every way out, exceptions included; it must come after all
  // three pushes.
  struct Leave {
    Evaluator& e;
    ~Leave() {
      e.frames_.pop_back();
      e.functionsRunning_.pop_back();
      e.results_.pop_back();
    }
  } leave{*this};
  const Flow flow = RunBlock(function.body);
  if (flow == Flow::kEnd) throw ProgramEnd();
  Value result;
  bool hasValue = true;
  if (flow == Flow::kExitFunction) {
    result = results_.back();
  } else if (function.result != nullptr) {
    // The value after ENDFUNCTION may use the function's locals, so it is evaluated while the
    // frame is still in place.
    result = Evaluate(*function.result);
  } else {
    hasValue = false;
  }
  if (wantValue && !hasValue) Fail(place, name + " gives no value");
  return result;
}

Value Evaluator::Evaluate(const Expression& e) {
  switch (e.kind) {
    case Expression::Kind::kLiteral:
      return e.literal;
    case Expression::Kind::kVariable:
    case Expression::Kind::kElement:
      // Returns a copy, so in a + f() the old a is added even when f changes it.
      return Slot(e);
    case Expression::Kind::kArrayCount: {
      const Array& array = ArrayNamed(e.name, e.place);
      // One dimension gives its size, which is also its top index. More dimensions give the
      // element count less one: sizes 2 and 3, with indices from 0, make 3 * 4 = 12 elements and
      // give 11.
      if (array.sizes.size() == 1) return Value::Integer(array.sizes[0]);
      return Value::Integer(static_cast<int32_t>(array.elements.size()) - 1);
    }
    case Expression::Kind::kBuiltin:
      return CallBuiltin(*e.builtin, e.operands, e.place);
    case Expression::Kind::kFunction:
      return CallFunction(e.name, e.operands, e.place, true);
    case Expression::Kind::kUnary: {
      const Value operand = Evaluate(*e.operands[0]);
      if (e.op == Operator::kNot) return Value::Integer(Truth(operand, e.place) ? 0 : 1);
      if (operand.type == Type::kString) {
        Fail(e.place, "type mismatch: - takes a number, not a string");
      }
      if (operand.type == Type::kFloat) return Value::Float(-operand.real);
      // Negated in 64 bits, since -2147483648 has no positive 32-bit counterpart; it wraps to
      // itself.
      return Value::Integer(Wrap(-static_cast<int64_t>(operand.integer)));
    }
    case Expression::Kind::kChain: {
      // Links apply strictly left to right: 10 - 4 - 3 is 6, then 3. Each right operand is
      // evaluated before its link is applied, so AND and OR do not cut short: x <> 0 AND 10 / x
      // still fails for an integer x of 0.
      Value result = Evaluate(*e.operands[0]);
      for (size_t k = 0; k < e.links.size(); ++k) {
        result = Apply(e.links[k], result, e.operands[k]->place, Evaluate(*e.operands[k + 1]),
                       e.operands[k + 1]->place);
      }
      return result;
    }
  }
  return Value();
}

// The order of the checks matters: records are refused first, logic operators next take numbers
// only, and strings are settled before the numeric comparisons and Arithmetic, which therefore see
// nothing but numbers.
Value Evaluator::Apply(const Link& link, const Value& a, const Place& aPlace, const Value& b,
                       const Place& bPlace) {
  const Operator op = link.op;
  const Place& place = link.place;
  if (a.type == Type::kRecord || b.type == Type::kRecord) {
    Fail(place, "type mismatch: " + TypeNameOf(a) + " " + OperatorText(op) + " " + TypeNameOf(b));
  }
  if (op == Operator::kAnd || op == Operator::kOr || op == Operator::kXor) {
    const bool x = Truth(a, aPlace);
    const bool y = Truth(b, bPlace);
    const bool r = op == Operator::kAnd ? (x && y) : op == Operator::kOr ? (x || y) : (x != y);
    return Value::Integer(r ? 1 : 0);
  }
  if (a.type == Type::kString || b.type == Type::kString) {
    if (a.type != b.type) {
      Fail(place, "type mismatch: " + TypeNameOf(a) + " " + OperatorText(op) + " " + TypeNameOf(b));
    }
    if (op == Operator::kAdd) {
      // The session learns the joined length before the text is built.
      session_.MakeString(place, a.text.size() + b.text.size());
      return Value::String(a.text + b.text);
    }
    if (IsComparison(op)) return Value::Integer(Compare(op, a.text, b.text) ? 1 : 0);
    Fail(place, std::string("type mismatch: strings do not take ") + OperatorText(op));
  }
  if (IsComparison(op)) {
    // Two integers compare exactly, but a mixed pair compares as floats, whose 24 bits of
    // precision make 16777217 equal to 16777216.0.
    const bool r = a.type == Type::kInteger && b.type == Type::kInteger
                       ? Compare(op, a.integer, b.integer)
                       : Compare(op, a.AsFloat(), b.AsFloat());
    return Value::Integer(r ? 1 : 0);
  }
  return Arithmetic(op, a, b, place);
}

}  // namespace language
