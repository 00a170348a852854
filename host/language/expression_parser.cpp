// The parser's expressions, by recursive descent with the usual precedence, each level read as
// one chain; literals, variables, elements, fields and calls.
#include <cctype>

#include "host/common/excerpt.h"
#include "host/common/number_text.h"
#include "host/language/parser_core.h"

namespace language {
namespace {

ExpressionPtr Unary(Operator op, const Place& place, ExpressionPtr operand) {
  auto e = MakeExpression(Expression::Kind::kUnary, place);
  e->op = op;
  e->operands.push_back(std::move(operand));
  return e;
}

ExpressionPtr Literal(const Token& number, const std::string& sign, const Place& place,
                      Dialect dialect) {
  host::NumberText read;
  const std::string text = sign + number.text;
  auto e = MakeExpression(Expression::Kind::kLiteral, place);
  if (!host::ReadNumber(text, read)) Fail(place, "bad number \"" + host::Excerpt(text) + "\"");
  // A script's integer that an int cannot hold as written is the float of its text (lexer.h).
  const bool scriptFloat =
      dialect == Dialect::kScript && (!read.fitsInt || (read.intValue == 0 && sign == "-"));
  if (read.integer && !scriptFloat) {
    if (!read.fitsInt) {
      Fail(place, "integer " + host::Excerpt(text) + " is out of the 32-bit range");
    }
    e->literal = Value::Integer(read.intValue);
  } else {
    if (!read.fitsFloat) Fail(place, host::Excerpt(text) + " is out of the 32-bit float range");
    e->literal = Value::Float(read.floatValue);
    if (read.integer && !read.fitsInt) e->literal.text = text;  // fits no integer parameter
  }
  return e;
}

}  // namespace

void Parser::ExpectArgument(size_t before) {
  if (IsSymbol(",") || IsSymbol(")") || AtStatementEnd()) {
    Fail(Peek().place, "argument " + std::to_string(before + 1) + " is missing");
  }
}

// "(" arguments ")"
std::vector<ExpressionPtr> Parser::CallArguments() {
  std::vector<ExpressionPtr> arguments;
  Expect("(", "\"(\"");
  if (Accept(")")) return arguments;
  for (;;) {
    ExpectArgument(arguments.size());
    arguments.push_back(ParseExpression());
    if (IsSymbol(")")) break;
    Expect(",", "\",\" or \")\" in the arguments");
  }
  Next();
  return arguments;
}

void Parser::CheckCount(const std::string& name, const std::vector<int>& counts, size_t given,
                        const Place& place) {
  for (int count : counts) {
    if (static_cast<size_t>(count) == given) return;
  }
  const bool one = counts.size() == 1 && counts[0] == 1;
  Fail(place, name + " takes " + Counts(counts) + (one ? " argument" : " arguments") + ", not " +
                  std::to_string(given));
}

// Operands of one level joined by its operators, as one chain.
ExpressionPtr Parser::ParseChain(OperandParser operand, Level level) {
  ExpressionPtr first = (this->*operand)();
  Operator op;
  if (!OperatorAt(level, op)) return first;
  auto chain = MakeExpression(Expression::Kind::kChain, first->place);
  chain->operands.push_back(std::move(first));
  while (OperatorAt(level, op)) {
    chain->links.push_back(Link{op, Next().place});
    chain->operands.push_back((this->*operand)());
  }
  return chain;
}

bool Parser::OperatorAt(Level level, Operator& op) const {
  using O = Operator;
  // The operators of each level, in the order of Level.
  static const std::vector<Operator> kLevels[] = {
      {O::kOr, O::kXor},
      {O::kAnd},
      {O::kEqual, O::kNotEqual, O::kLess, O::kGreater, O::kLessOrEqual, O::kGreaterOrEqual},
      {O::kAdd, O::kSubtract},
      {O::kMultiply, O::kDivide, O::kModulo},
      {O::kPower}};
  for (const Operator candidate : kLevels[static_cast<int>(level)]) {
    const char* text = OperatorText(candidate);  // a word (AND, MOD) or a symbol
    if (IsWord(text) || IsSymbol(text)) {
      op = candidate;
      return true;
    }
  }
  return false;
}

ExpressionPtr Parser::ParseExpression() {
  const Nesting nesting(*this);
  return ParseOr();
}

ExpressionPtr Parser::ParseOr() { return ParseChain(&Parser::ParseAnd, Level::kOr); }

ExpressionPtr Parser::ParseAnd() { return ParseChain(&Parser::ParseNot, Level::kAnd); }

ExpressionPtr Parser::ParseSum() { return ParseChain(&Parser::ParseProduct, Level::kSum); }

ExpressionPtr Parser::ParseProduct() { return ParseChain(&Parser::ParseSign, Level::kProduct); }

ExpressionPtr Parser::ParseComparison() {
  return ParseChain(&Parser::ParseSum, Level::kComparison);
}

// ^ binds tighter than a sign before it (-2 ^ 2 is -4) and takes a signed operand after it
// (2 ^ -1); a chain of them groups from the left.
ExpressionPtr Parser::ParsePower() {
  return ParseChain(&Parser::ParseSignedPrimary, Level::kPower);
}

ExpressionPtr Parser::ParseSign() { return ParseSigned(&Parser::ParsePower, true); }

ExpressionPtr Parser::ParseSignedPrimary() { return ParseSigned(&Parser::ParsePrimary, false); }

// A run of NOTs is read in a loop: an odd number is one NOT, an even number two (NOT NOT x
// is 1 or 0, not x).
ExpressionPtr Parser::ParseNot() {
  if (!IsWord("NOT")) return ParseComparison();
  const Place place = Peek().place;
  size_t count = 0;
  while (AcceptWord("NOT")) ++count;
  ExpressionPtr operand = Unary(Operator::kNot, place, ParseComparison());
  if (count % 2 == 0) operand = Unary(Operator::kNot, place, std::move(operand));
  return operand;
}

// Signs before an operand, read in a loop: an odd number of minus signs negates it once, an
// even number twice (so that a string still meets its type mismatch). A signed number is one
// literal, so that -2147483648 is an integer; before ^ it is not (-2 ^ 2 is -(2 ^ 2)).
ExpressionPtr Parser::ParseSigned(OperandParser operand, bool beforePower) {
  if (!IsSymbol("-") && !IsSymbol("+")) return (this->*operand)();
  const Place place = Peek().place;
  size_t minus = 0;
  while (IsSymbol("-") || IsSymbol("+")) minus += Next().text == "-" ? 1 : 0;
  if (At(TokenKind::kNumber) && !(beforePower && IsSymbol("^", 1))) {
    return Literal(Next(), minus % 2 == 1 ? "-" : "", place, dialect_);
  }
  ExpressionPtr value = (this->*operand)();
  if (minus == 0) return value;
  value = Unary(Operator::kNegate, place, std::move(value));
  if (minus % 2 == 0) value = Unary(Operator::kNegate, place, std::move(value));
  return value;
}

ExpressionPtr Parser::ParsePrimary() {
  const Token& t = Peek();
  if (t.kind == TokenKind::kNumber) return Literal(Next(), "", t.place, dialect_);
  if (t.kind == TokenKind::kString) {
    auto e = MakeExpression(Expression::Kind::kLiteral, t.place);
    e->literal = Value::String(Next().text);
    return e;
  }
  if (Accept("(")) {
    ExpressionPtr inner = ParseExpression();
    Expect(")", "\")\"");
    return inner;
  }
  if (t.kind != TokenKind::kWord || IsKeyword(t.text)) {
    Fail(t.place, "expected a value" + Seen());
  }
  if (std::isdigit(static_cast<unsigned char>(t.text[0])) != 0) {
    Fail(t.place, "bad number \"" + host::Excerpt(t.written) + "\"");
  }
  if (t.text == "ARRAY" && IsWord("COUNT", 1)) {
    Next();
    Next();
    auto e = MakeExpression(Expression::Kind::kArrayCount, t.place);
    Expect("(", "\"(\" after ARRAY COUNT");
    e->name = ArrayName();
    Expect("(", "\"(\": ARRAY COUNT takes the array as name()");
    Expect(")", "\")\": ARRAY COUNT takes the array as name()");
    Expect(")", "\")\"");
    return e;
  }
  const auto constant = constants_.find(t.text);
  if (constant != constants_.end()) {
    Next();
    auto e = MakeExpression(Expression::Kind::kLiteral, t.place);
    e->literal = constant->second;
    return e;
  }
  if (arrays_.count(t.text) != 0 && IsSymbol("(", 1)) return ParseElement(Next());
  size_t length = 0;
  if (const Builtin* builtin = vocabulary_.Match(tokens_, at_, length)) {
    if (!builtin->hasResult) Fail(t.place, builtin->name + " gives no value");
    at_ += length;
    if (!IsSymbol("(")) Fail(Peek().place, "expected \"(\" after " + builtin->name + Seen());
    auto e = MakeExpression(Expression::Kind::kBuiltin, t.place);
    e->builtin = builtin;
    e->operands = CallArguments();
    CheckCount(builtin->name, builtin->counts, e->operands.size(), t.place);
    return e;
  }
  Next();
  auto e = MakeExpression(Expression::Kind::kVariable, t.place);
  e->name = t.text;
  if (IsSymbol("(")) {
    if (signatures_.count(t.text) == 0) Fail(t.place, "unknown function " + host::Excerpt(t.text));
    e->kind = Expression::Kind::kFunction;
    e->operands = CallArguments();
    CheckCount(t.text, {static_cast<int>(signatures_[t.text].parameters)}, e->operands.size(),
               t.place);
    return e;
  }
  ParseFields(*e);
  return e;
}

ExpressionPtr Parser::ParseElement(const Token& name) {
  auto e = MakeExpression(Expression::Kind::kElement, name.place);
  e->name = name.text;
  e->operands = CallArguments();
  ParseFields(*e);
  return e;
}

void Parser::ParseFields(Expression& e) {
  while (Accept(".")) {
    const Token& field = Peek();
    if (field.kind != TokenKind::kWord) Fail(field.place, "expected a field's name" + Seen());
    e.fields.push_back(Next().text);
  }
}

}  // namespace language
