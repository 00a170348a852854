// The parser's declarations: TYPE, FUNCTION, DIM and UNDIM, GLOBAL and LOCAL, the AS of a
// name, and #CONSTANT.
#include "host/language/parser_core.h"

namespace language {
namespace {

// The base types a field, a declaration or an array may name after AS.
bool BaseTypeOf(const std::string& word, Type& type) {
  if (word == "INTEGER" || word == "BOOLEAN" || word == "DWORD") {
    type = Type::kInteger;
  } else if (word == "FLOAT") {
    type = Type::kFloat;
  } else if (word == "STRING") {
    type = Type::kString;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// name AS type, or the type the name's suffix gives; `allowRecord` lets a TYPE's name stand.
// A suffix and a base type after AS must agree.
TypeRef Parser::DeclaredType(const Token& name, bool allowRecord) {
  TypeRef type{TypeOfName(name.text), nullptr};
  if (!AcceptWord("AS")) return type;
  const Token& word = Peek();
  if (word.kind != TokenKind::kWord) Fail(word.place, "expected a type after AS" + Seen());
  Next();
  Type base;
  if (BaseTypeOf(word.text, base)) {
    if (name.text.back() == '#' || name.text.back() == '$') {
      if (base != type.base) {
        Fail(word.place, "type mismatch: " + name.text + " is " + TypeName(type.base) +
                             "'s name, not " + TypeName(base) + "'s");
      }
    }
    return TypeRef{base, nullptr};
  }
  const auto found = program_.types.find(word.text);
  if (found == program_.types.end()) Fail(word.place, "unknown type " + word.text);
  if (!allowRecord) Fail(word.place, "a parameter takes a base type, not " + word.text);
  if (name.text.back() == '#' || name.text.back() == '$') {
    Fail(word.place, "type mismatch: " + name.text + " is " + TypeName(type.base) +
                         "'s name, not a " + word.text + "'s");
  }
  return TypeRef{Type::kRecord, &found->second};
}

// TYPE name, one field a line (field [AS type]), ENDTYPE. A field's type is a base type or
// a TYPE declared before.
void Parser::ParseType() {
  const Token& keyword = Next();
  const Token& name = TakeName("the type's name");
  if (program_.types.count(name.text) != 0) {
    Fail(name.place, "type " + name.text + " is already defined");
  }
  UserType type;
  type.name = name.text;
  EndStatement();
  for (;;) {
    if (SkipSeparators()) continue;
    if (At(TokenKind::kEnd)) Fail(keyword.place, "TYPE without ENDTYPE");
    if (IsWord("ENDTYPE")) break;
    const Token& field = TakeName("a field's name or ENDTYPE");
    for (const Field& f : type.fields) {
      if (f.name == field.text) Fail(field.place, "field " + field.text + " is named twice");
    }
    type.fields.push_back(Field{field.text, DeclaredType(field, true)});
    EndStatement();
  }
  Next();  // ENDTYPE
  if (type.fields.empty()) Fail(keyword.place, "type " + type.name + " has no fields");
  program_.types[type.name] = std::move(type);
}

void Parser::ParseFunction() {
  const Token& keyword = Next();
  Function function;
  const Token& name = TakeName("the function's name");
  function.name = name.text;
  function.place = keyword.place;
  if (program_.functions.count(name.text) != 0) {
    Fail(name.place, "function " + name.text + " is already defined");
  }
  size_t length = 0;
  if (vocabulary_.Match(tokens_, at_ - 1, length) != nullptr) {
    Fail(name.place, name.text + " is a command's name");
  }
  Expect("(", "\"(\" after the function's name");
  if (!IsSymbol(")")) {
    for (;;) {
      const Token& parameter = TakeName("a parameter's name");
      function.parameters.push_back(parameter.text);
      if (function.locals.count(parameter.text) != 0) {
        Fail(parameter.place, "parameter " + parameter.text + " is named twice");
      }
      function.locals[parameter.text] = DeclaredType(parameter, false);
      if (!Accept(",")) break;
    }
  }
  Expect(")", "\")\" after the parameters");
  ++functionDepth_;
  locals_ = &function.locals;
  function.body = ParseBlock({"ENDFUNCTION"}, keyword.place, "FUNCTION");
  locals_ = &program_.mainLocals;
  --functionDepth_;
  Next();  // ENDFUNCTION
  if (!AtStatementEnd()) function.result = ParseExpression();
  EndStatement();
  program_.functions[function.name] = std::move(function);
}

// DIM name(size[, size[, size]]) [AS type]: indices from 0 to each size.
StatementPtr Parser::ParseDim() {
  const Token& keyword = Next();
  auto statement = Make(Statement::Kind::kDim, keyword.place);
  const Token& name = Peek();
  statement->name = ArrayName();
  if (signatures_.count(name.text) != 0) Fail(name.place, name.text + " is a function's name");
  statement->values = CallArguments();
  if (statement->values.empty() || statement->values.size() > 3) {
    Fail(name.place,
         "an array has 1 to 3 dimensions, not " + std::to_string(statement->values.size()));
  }
  statement->type = DeclaredType(name, true);
  return statement;
}

// [GLOBAL | LOCAL] name [AS type] [= value], into the scope's declarations.
StatementPtr Parser::ParseDeclaration(Declarations& scope, const Place& place) {
  const Token& name = Peek();
  auto statement = Make(Statement::Kind::kGlobal, place);
  statement->name = VariableName();
  if (constants_.count(name.text) != 0) Fail(name.place, name.text + " is a constant");
  const TypeRef type = DeclaredType(name, true);
  const auto declared = scope.find(name.text);
  if (declared != scope.end() &&
      (declared->second.base != type.base || declared->second.record != type.record)) {
    Fail(name.place, name.text + " is already declared as another type");
  }
  scope[name.text] = type;
  if (Accept("=")) statement->values.push_back(ParseExpression());
  return statement;
}

// #CONSTANT name [=] value: a number, a string or an earlier constant, put in place of the
// name wherever it stands after.
StatementPtr Parser::ParseConstant() {
  const Token& keyword = Next();
  const Token& name = TakeName("the constant's name");
  if (constants_.count(name.text) != 0) {
    Fail(name.place, "constant " + name.text + " is already defined");
  }
  Accept("=");
  const Place valuePlace = Peek().place;
  ExpressionPtr value = ParseSign();
  if (value->kind != Expression::Kind::kLiteral) {
    Fail(valuePlace, "a #CONSTANT's value is a number or a string");
  }
  constants_[name.text] = value->literal;
  return Make(Statement::Kind::kLabel, keyword.place);  // runs as nothing
}

StatementPtr Parser::ParseGlobal() {
  const Token& keyword = Next();
  if (IsWord("DIM")) return ParseDim();
  return ParseDeclaration(program_.globals, keyword.place);
}

StatementPtr Parser::ParseLocal() {
  const Token& keyword = Next();
  if (IsWord("DIM")) Fail(Peek().place, "arrays are global: DIM them without LOCAL");
  return ParseDeclaration(*locals_, keyword.place);
}

// UNDIM name()
StatementPtr Parser::ParseUndim() {
  const Token& keyword = Next();
  auto statement = Make(Statement::Kind::kUndim, keyword.place);
  statement->name = ArrayName();
  Expect("(", "\"(\" after the array's name");
  Expect(")", "\")\": UNDIM takes the array as name()");
  return statement;
}

}  // namespace language
