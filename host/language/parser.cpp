// Recursive descent over the tokens of a program.
#include "host/language/parser.h"

#include <cctype>
#include <set>

#include "host/runner/statement.h"

namespace language {
namespace {

const std::set<std::string> kKeywords = {
    "IF",           "THEN",   "ELSE",  "ELSEIF",  "ENDIF",     "FOR",         "TO",
    "STEP",         "NEXT",   "DO",    "LOOP",    "WHILE",     "ENDWHILE",    "REPEAT",
    "UNTIL",        "EXIT",   "GOSUB", "RETURN",  "FUNCTION",  "ENDFUNCTION", "END",
    "GLOBAL",       "AND",    "OR",    "XOR",     "NOT",       "MOD",         "PRINT",
    "EXITFUNCTION", "SELECT", "CASE",  "ENDCASE", "ENDSELECT", "TYPE",        "ENDTYPE",
    "DIM",          "UNDIM",  "LOCAL", "AS",      "INC",       "DEC",         "#CONSTANT",
};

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

// The words that close a block, with the word that opens it.
const char* OpenerOf(const std::string& closer) {
  if (closer == "ENDIF" || closer == "ELSE" || closer == "ELSEIF") return "IF";
  if (closer == "NEXT") return "FOR";
  if (closer == "LOOP") return "DO";
  if (closer == "ENDWHILE") return "WHILE";
  if (closer == "UNTIL") return "REPEAT";
  if (closer == "ENDFUNCTION") return "FUNCTION";
  if (closer == "ENDSELECT" || closer == "CASE") return "SELECT";
  if (closer == "ENDCASE") return "CASE";
  if (closer == "ENDTYPE") return "TYPE";
  return nullptr;
}

struct FunctionSignature {
  size_t parameters = 0;
};

class Parser {
 public:
  Parser(const std::string& text, const Vocabulary& vocabulary)
      : tokens_(Lex(text)), vocabulary_(vocabulary) {}

  // The program; at the first error in the text, lexical or not, a LanguageError.
  Program Run() {
    try {
      return ParseProgram();
    } catch (const LanguageError& error) {
      // A parse that stopped at or after an unreadable token reports the token's own error.
      const Token& t = Peek();
      if (t.kind == TokenKind::kError && !Before(error.place, t.place)) Fail(t.place, t.text);
      throw;
    }
  }

 private:
  static bool Before(const Place& a, const Place& b) {
    return a.line < b.line || (a.line == b.line && a.column < b.column);
  }

  Program ParseProgram() {
    FindFunctions();
    FindLabels();
    FindArrays();
    while (!At(TokenKind::kEnd)) {
      if (SkipSeparators()) continue;
      if (IsWord("FUNCTION")) {
        ParseFunction();
        continue;
      }
      if (IsWord("TYPE")) {
        ParseType();
        continue;
      }
      if (IsLabel()) {
        const Token& label = Next();
        Next();  // ":"
        if (program_.labels.count(label.text) != 0) {
          Fail(label.place, "label " + label.text + " is already defined");
        }
        program_.labels[label.text] = program_.main.size();
        auto statement = Make(Statement::Kind::kLabel, label.place);
        statement->name = label.text;
        program_.main.push_back(std::move(statement));
        continue;
      }
      program_.main.push_back(ParseStatement());
      EndStatement();
    }
    return std::move(program_);
  }

  // ---- tokens
  const Token& Peek(size_t ahead = 0) const {
    return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
  }
  const Token& Next() {
    const Token& t = tokens_[at_ < tokens_.size() - 1 ? at_++ : at_];
    if (t.kind == TokenKind::kError) Fail(t.place, t.text);
    return t;
  }
  bool At(TokenKind kind) const { return Peek().kind == kind; }
  bool IsWord(const char* word, size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::kWord && Peek(ahead).text == word;
  }
  bool IsSymbol(const char* symbol, size_t ahead = 0) const {
    return Peek(ahead).kind == TokenKind::kSymbol && Peek(ahead).text == symbol;
  }
  bool AtStatementEnd() const {
    return At(TokenKind::kEndOfLine) || At(TokenKind::kEnd) || IsSymbol(":") ||
           (inlineIf_ > 0 && IsWord("ELSE"));
  }
  void Expect(const char* symbol, const char* what) {
    if (!IsSymbol(symbol)) Fail(Peek().place, std::string("expected ") + what + Seen());
    Next();
  }
  void ExpectWord(const char* word) {
    if (!IsWord(word)) Fail(Peek().place, std::string("expected ") + word + Seen());
    Next();
  }
  std::string Seen() const {
    const Token& t = Peek();
    switch (t.kind) {
      case TokenKind::kEndOfLine:
        return " at the end of the line";
      case TokenKind::kEnd:
        return " at the end of the program";
      case TokenKind::kString:
        return ", not \"" + t.text + "\" in quotes";
      default:
        return ", not " + t.text;
    }
  }
  bool SkipSeparators() {
    bool skipped = false;
    while (At(TokenKind::kEndOfLine) || IsSymbol(":")) {
      Next();
      skipped = true;
    }
    return skipped;
  }
  void EndStatement() {
    if (!AtStatementEnd()) Fail(Peek().place, "expected the end of the statement" + Seen());
  }
  bool IsLabel() const { return IsLabelAt(at_); }
  bool IsLabelAt(size_t k) const {
    const auto is = [&](size_t ahead, TokenKind kind) {
      return k + ahead < tokens_.size() && tokens_[k + ahead].kind == kind;
    };
    return is(0, TokenKind::kWord) && is(1, TokenKind::kSymbol) && tokens_[k + 1].text == ":" &&
           kKeywords.count(tokens_[k].text) == 0 && !vocabulary_.StartsName(tokens_[k].text) &&
           !is(2, TokenKind::kSymbol);
  }
  bool StatementStartsAt(size_t k) const {
    return k == 0 || tokens_[k - 1].kind == TokenKind::kEndOfLine ||
           (tokens_[k - 1].kind == TokenKind::kSymbol && tokens_[k - 1].text == ":");
  }

  // Counts how deep blocks and expressions nest, so that no program runs the parser out of
  // stack, and holds every tree to kDeepestNesting levels for the evaluator (syntax_tree.h).
  struct Nesting {
    explicit Nesting(Parser& p) : parser(p) {
      if (++parser.nesting_ > kDeepestNesting) {
        Fail(parser.Peek().place, "blocks or expressions nested too deeply");
      }
    }
    ~Nesting() { --parser.nesting_; }
    Parser& parser;
  };

  static StatementPtr Make(Statement::Kind kind, const Place& place) {
    auto statement = std::make_unique<Statement>();
    statement->kind = kind;
    statement->place = place;
    return statement;
  }

  // ---- functions
  // Every FUNCTION header, so that calls may come before the definition.
  void FindFunctions() {
    for (size_t k = 0; k + 2 < tokens_.size(); ++k) {
      if (!StatementStartsAt(k) || tokens_[k].kind != TokenKind::kWord ||
          tokens_[k].text != "FUNCTION")
        continue;
      if (tokens_[k + 1].kind != TokenKind::kWord) continue;
      size_t parameters = 0;
      size_t p = k + 2;
      if (tokens_[p].kind == TokenKind::kSymbol && tokens_[p].text == "(") {
        ++p;
        if (!(tokens_[p].kind == TokenKind::kSymbol && tokens_[p].text == ")")) {
          parameters = 1;
          for (; p < tokens_.size() && tokens_[p].kind != TokenKind::kEndOfLine &&
                 !(tokens_[p].kind == TokenKind::kSymbol && tokens_[p].text == ")");
               ++p) {
            if (tokens_[p].kind == TokenKind::kSymbol && tokens_[p].text == ",") ++parameters;
          }
        }
      }
      signatures_[tokens_[k + 1].text].parameters = parameters;
    }
  }

  // Every label, so that a GOSUB before its label is checked where it stands.
  void FindLabels() {
    for (size_t k = 0; k < tokens_.size(); ++k) {
      if (StatementStartsAt(k) && IsLabelAt(k)) labels_.insert(tokens_[k].text);
    }
  }

  // Every array a DIM names, so that name(...) reads as an element wherever it stands.
  void FindArrays() {
    for (size_t k = 0; k + 1 < tokens_.size(); ++k) {
      if (!StatementStartsAt(k) || tokens_[k].kind != TokenKind::kWord) continue;
      size_t dim = k;
      if ((tokens_[k].text == "GLOBAL" || tokens_[k].text == "LOCAL") &&
          tokens_[k + 1].kind == TokenKind::kWord && tokens_[k + 1].text == "DIM") {
        dim = k + 1;
      }
      if (tokens_[dim].text == "DIM" && dim + 1 < tokens_.size() &&
          tokens_[dim + 1].kind == TokenKind::kWord) {
        arrays_.insert(tokens_[dim + 1].text);
      }
    }
  }

  // name AS type, or the type the name's suffix gives; `allowRecord` lets a TYPE's name stand.
  // A suffix and a base type after AS must agree.
  TypeRef DeclaredType(const Token& name, bool allowRecord) {
    TypeRef type{TypeOfName(name.text), nullptr};
    if (!IsWord("AS")) return type;
    Next();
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
  void ParseType() {
    const Token& keyword = Next();
    const Token& name = Peek();
    if (name.kind != TokenKind::kWord || kKeywords.count(name.text) != 0) {
      Fail(name.place, "expected the type's name" + Seen());
    }
    Next();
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
      const Token& field = Peek();
      if (field.kind != TokenKind::kWord || kKeywords.count(field.text) != 0) {
        Fail(field.place, "expected a field's name or ENDTYPE" + Seen());
      }
      Next();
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

  void ParseFunction() {
    const Token& keyword = Next();
    if (Peek().kind != TokenKind::kWord || kKeywords.count(Peek().text) != 0) {
      Fail(Peek().place, "expected the function's name" + Seen());
    }
    Function function;
    const Token& name = Next();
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
        if (Peek().kind != TokenKind::kWord || kKeywords.count(Peek().text) != 0) {
          Fail(Peek().place, "expected a parameter's name" + Seen());
        }
        const Token& parameter = Next();
        function.parameters.push_back(parameter.text);
        if (function.locals.count(parameter.text) != 0) {
          Fail(parameter.place, "parameter " + parameter.text + " is named twice");
        }
        function.locals[parameter.text] = DeclaredType(parameter, false);
        if (!IsSymbol(",")) break;
        Next();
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

  // ---- blocks and statements
  // Statements up to one of the closing words (left for the caller), or an error naming the
  // opener when the program ends first.
  // `missing` names the closer the error names (the last of `closers` unless given).
  Block ParseBlock(const std::set<std::string>& closers, const Place& opener, const char* name,
                   const char* missing = nullptr) {
    const Nesting nesting(*this);
    Block block;
    for (;;) {
      if (SkipSeparators()) continue;
      if (At(TokenKind::kEnd)) {
        Fail(opener, std::string(name) + " without " + (missing ? missing : *closers.rbegin()));
      }
      if (Peek().kind == TokenKind::kWord && closers.count(Peek().text) != 0) return block;
      if (IsWord("FUNCTION")) Fail(Peek().place, "a FUNCTION cannot stand inside a block");
      if (IsWord("TYPE")) Fail(Peek().place, "a TYPE must stand outside every block and function");
      if (IsLabel()) Fail(Peek().place, "a label must stand outside every block and function");
      block.push_back(ParseStatement());
      EndStatement();
    }
  }

  StatementPtr ParseStatement() {
    const Token& first = Peek();
    if (first.kind != TokenKind::kWord) {
      Fail(first.place, "a statement cannot start with " +
                            (first.kind == TokenKind::kString ? "a string" : first.text));
    }
    const std::string& word = first.text;
    if (const char* opener = OpenerOf(word)) {
      Fail(first.place, word + " without " + opener);
    }
    if (word == "IF") return ParseIf();
    if (word == "FOR") return ParseFor();
    if (word == "DO") {
      Next();
      auto statement = Make(Statement::Kind::kDo, first.place);
      statement->body = LoopBody({"LOOP"}, first.place, "DO");
      Next();
      return statement;
    }
    if (word == "WHILE") {
      Next();
      auto statement = Make(Statement::Kind::kWhile, first.place);
      statement->values.push_back(ParseExpression());
      statement->body = LoopBody({"ENDWHILE"}, first.place, "WHILE");
      Next();
      return statement;
    }
    if (word == "REPEAT") {
      Next();
      auto statement = Make(Statement::Kind::kRepeat, first.place);
      statement->body = LoopBody({"UNTIL"}, first.place, "REPEAT");
      Next();
      statement->values.push_back(ParseExpression());
      return statement;
    }
    if (word == "EXIT") {
      Next();
      if (loopDepth_ == 0) Fail(first.place, "EXIT outside a loop");
      return Make(Statement::Kind::kExit, first.place);
    }
    if (word == "GOSUB") {
      Next();
      if (functionDepth_ > 0) Fail(first.place, "GOSUB inside a function");
      if (Peek().kind != TokenKind::kWord) Fail(Peek().place, "expected a label" + Seen());
      auto statement = Make(Statement::Kind::kGosub, first.place);
      statement->name = Next().text;
      if (labels_.count(statement->name) == 0) Fail(first.place, "no label " + statement->name);
      return statement;
    }
    if (word == "RETURN") {
      Next();
      if (functionDepth_ > 0)
        Fail(first.place, "RETURN inside a function (EXITFUNCTION leaves it)");
      return Make(Statement::Kind::kReturn, first.place);
    }
    if (word == "END") {
      Next();
      return Make(Statement::Kind::kEnd, first.place);
    }
    if (word == "EXITFUNCTION") {
      Next();
      if (functionDepth_ == 0) Fail(first.place, "EXITFUNCTION outside a function");
      auto statement = Make(Statement::Kind::kExitFunction, first.place);
      if (!AtStatementEnd()) statement->values.push_back(ParseExpression());
      return statement;
    }
    if (word == "GLOBAL") {
      Next();
      if (IsWord("DIM")) return ParseDim();
      return ParseDeclaration(program_.globals, first.place);
    }
    if (word == "PRINT") return ParsePrint();
    if (word == "#CONSTANT") return ParseConstant();
    if (word == "DIM") return ParseDim();
    if (word == "UNDIM") {
      Next();
      auto statement = Make(Statement::Kind::kUndim, first.place);
      statement->name = ArrayName();
      Expect("(", "\"(\" after the array's name");
      Expect(")", "\")\": UNDIM takes the array as name()");
      return statement;
    }
    if (word == "LOCAL") {
      Next();
      if (IsWord("DIM")) Fail(Peek().place, "arrays are global: DIM them without LOCAL");
      return ParseDeclaration(*locals_, first.place);
    }
    if (word == "SELECT") return ParseSelect();
    if (word == "INC" || word == "DEC") {
      Next();
      auto statement = Make(word == "INC" ? Statement::Kind::kIncrease : Statement::Kind::kDecrease,
                            first.place);
      statement->target = ParseTarget();
      if (IsSymbol(",")) {
        Next();
        statement->values.push_back(ParseExpression());
      }
      return statement;
    }

    size_t length = 0;
    const bool element = IsSymbol("(", 1) && arrays_.count(word) != 0;
    const Builtin* builtin = element ? nullptr : vocabulary_.Match(tokens_, at_, length);
    if (builtin != nullptr) {
      if (!builtin->isStatement) {
        Fail(first.place, builtin->name + " gives a value: use it in an expression");
      }
      at_ += length;
      auto statement = Make(Statement::Kind::kBuiltin, first.place);
      statement->builtin = builtin;
      statement->values = StatementArguments();
      CheckCount(builtin->name, builtin->counts, statement->values.size(), first.place);
      return statement;
    }
    if (signatures_.count(word) != 0 && IsSymbol("(", 1)) {
      Next();
      auto statement = Make(Statement::Kind::kFunction, first.place);
      statement->name = word;
      statement->values = CallArguments();
      CheckCount(word, {static_cast<int>(signatures_[word].parameters)}, statement->values.size(),
                 first.place);
      return statement;
    }
    if (IsWord("AS", 1)) return ParseDeclaration(*locals_, first.place);
    if (IsSymbol("=", 1) || IsSymbol(".", 1) || (IsSymbol("(", 1) && arrays_.count(word) != 0)) {
      auto statement = Make(Statement::Kind::kAssign, first.place);
      statement->target = ParseTarget();
      Expect("=", "\"=\"");
      statement->values.push_back(ParseExpression());
      return statement;
    }
    Fail(first.place, "unknown command " + CommandWords() +
                          (word == "ZR" ? " (Mirelo.dll declares no such command)" : ""));
  }

  // The words from here to the first token that is not a word on this line.
  std::string CommandWords() const {
    std::string words = Peek().text;
    for (size_t k = 1;
         Peek(k).kind == TokenKind::kWord && Peek(k).place.line == Peek().place.line &&
         kKeywords.count(Peek(k).text) == 0;
         ++k) {
      words += " " + Peek(k).text;
    }
    return words;
  }

  std::string VariableName() {
    const Token& name = Peek();
    if (name.kind != TokenKind::kWord || kKeywords.count(name.text) != 0) {
      Fail(name.place, "expected a variable's name" + Seen());
    }
    Next();
    return name.text;
  }

  Block LoopBody(const std::set<std::string>& closers, const Place& opener, const char* name) {
    ++loopDepth_;
    Block body = ParseBlock(closers, opener, name);
    --loopDepth_;
    return body;
  }

  std::string ArrayName() {
    const Token& name = Peek();
    if (name.kind != TokenKind::kWord || arrays_.count(name.text) == 0) {
      Fail(name.place, "expected an array's name" + Seen());
    }
    Next();
    return name.text;
  }

  // DIM name(size[, size[, size]]) [AS type]: indices from 0 to each size.
  StatementPtr ParseDim() {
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
  StatementPtr ParseDeclaration(Declarations& scope, const Place& place) {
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
    if (IsSymbol("=")) {
      Next();
      statement->values.push_back(ParseExpression());
    }
    return statement;
  }

  // #CONSTANT name [=] value: a number, a string or an earlier constant, put in place of the
  // name wherever it stands after.
  StatementPtr ParseConstant() {
    const Token& keyword = Next();
    const Token& name = Peek();
    if (name.kind != TokenKind::kWord || kKeywords.count(name.text) != 0) {
      Fail(name.place, "expected the constant's name" + Seen());
    }
    Next();
    if (constants_.count(name.text) != 0) {
      Fail(name.place, "constant " + name.text + " is already defined");
    }
    if (IsSymbol("=")) Next();
    const Place valuePlace = Peek().place;
    ExpressionPtr value = ParseSign();
    if (value->kind != Expression::Kind::kLiteral) {
      Fail(valuePlace, "a #CONSTANT's value is a number or a string");
    }
    constants_[name.text] = value->literal;
    return Make(Statement::Kind::kLabel, keyword.place);  // runs as nothing
  }

  // SELECT value, then CASE a[, b...] ... ENDCASE and at most one CASE DEFAULT ... ENDCASE,
  // then ENDSELECT.
  StatementPtr ParseSelect() {
    const Token& keyword = Next();
    const Nesting nesting(*this);
    auto statement = Make(Statement::Kind::kSelect, keyword.place);
    statement->values.push_back(ParseExpression());
    EndStatement();
    for (;;) {
      if (SkipSeparators()) continue;
      if (At(TokenKind::kEnd)) Fail(keyword.place, "SELECT without ENDSELECT");
      if (IsWord("ENDSELECT")) break;
      if (!IsWord("CASE")) Fail(Peek().place, "expected CASE or ENDSELECT" + Seen());
      const Token& caseWord = Next();
      Case c;
      c.place = caseWord.place;
      const bool isDefault = IsWord("DEFAULT");
      if (isDefault) {
        if (statement->hasDefault) Fail(caseWord.place, "a second CASE DEFAULT");
        Next();
      } else {
        for (;;) {
          c.values.push_back(ParseExpression());
          if (!IsSymbol(",")) break;
          Next();
        }
      }
      EndStatement();
      c.body = ParseBlock({"ENDCASE", "CASE", "ENDSELECT"}, caseWord.place, "CASE", "ENDCASE");
      if (!IsWord("ENDCASE")) Fail(caseWord.place, "CASE without ENDCASE");
      Next();
      if (isDefault) {
        statement->hasDefault = true;
        statement->otherwise = std::move(c.body);
      } else {
        statement->cases.push_back(std::move(c));
      }
    }
    Next();  // ENDSELECT
    return statement;
  }

  // What an assignment, INC or DEC changes: a variable or an array's element, and the fields
  // named after it.
  ExpressionPtr ParseTarget() {
    const Token& name = Peek();
    if (name.kind == TokenKind::kWord && constants_.count(name.text) != 0) {
      Fail(name.place, name.text + " is a constant");
    }
    if (name.kind == TokenKind::kWord && arrays_.count(name.text) != 0 && IsSymbol("(", 1)) {
      Next();
      return ParseElement(name);
    }
    auto target = std::make_unique<Expression>();
    target->kind = Expression::Kind::kVariable;
    target->place = name.place;
    target->name = VariableName();
    ParseFields(*target);
    return target;
  }

  ExpressionPtr ParseElement(const Token& name) {
    auto e = std::make_unique<Expression>();
    e->kind = Expression::Kind::kElement;
    e->place = name.place;
    e->name = name.text;
    e->operands = CallArguments();
    ParseFields(*e);
    return e;
  }

  void ParseFields(Expression& e) {
    while (IsSymbol(".")) {
      Next();
      const Token& field = Peek();
      if (field.kind != TokenKind::kWord) Fail(field.place, "expected a field's name" + Seen());
      e.fields.push_back(Next().text);
    }
  }

  StatementPtr ParseIf() {
    const Token& keyword = Next();
    auto statement = Make(Statement::Kind::kIf, keyword.place);
    statement->values.push_back(ParseExpression());
    if (IsWord("THEN")) {
      // One line: THEN's statements, and ELSE's, to the end of the line.
      Next();
      ++inlineIf_;
      statement->body = InlineStatements(keyword.place);
      if (IsWord("ELSE")) {
        Next();
        statement->otherwise = InlineStatements(keyword.place);
      }
      --inlineIf_;
      return statement;
    }
    ExpectConditionEnd("IF");
    statement->body = ParseBlock({"ELSE", "ELSEIF", "ENDIF"}, keyword.place, "IF");
    // Each ELSEIF is one more arm of this IF, not an IF nested in the ELSE, so that a long
    // chain of them neither nests in the tree nor counts against the nesting limit.
    while (IsWord("ELSEIF")) {
      Case arm;
      arm.place = Next().place;
      arm.values.push_back(ParseExpression());
      ExpectConditionEnd("ELSEIF");
      arm.body = ParseBlock({"ELSE", "ELSEIF", "ENDIF"}, keyword.place, "IF");
      statement->cases.push_back(std::move(arm));
    }
    if (IsWord("ELSE")) {
      Next();
      statement->otherwise = ParseBlock({"ENDIF"}, keyword.place, "IF");
    }
    Next();  // ENDIF
    return statement;
  }

  // A block IF's or ELSEIF's condition ends its line.
  void ExpectConditionEnd(const char* word) {
    if (!At(TokenKind::kEndOfLine) && !IsSymbol(":")) {
      Fail(Peek().place, std::string("expected THEN or the end of the line after ") + word +
                             "'s condition" + Seen());
    }
  }

  Block InlineStatements(const Place& opener) {
    Block block;
    for (;;) {
      while (IsSymbol(":")) Next();
      if (At(TokenKind::kEndOfLine) || At(TokenKind::kEnd) || IsWord("ELSE")) return block;
      const Token& t = Peek();
      if (t.kind == TokenKind::kWord && (t.text == "IF" || t.text == "FOR" || t.text == "DO" ||
                                         t.text == "WHILE" || t.text == "REPEAT")) {
        Fail(t.place,
             "a one-line IF cannot hold " + t.text + " (line " + std::to_string(opener.line) + ")");
      }
      block.push_back(ParseStatement());
      EndStatement();
    }
  }

  StatementPtr ParseFor() {
    const Token& keyword = Next();
    auto statement = Make(Statement::Kind::kFor, keyword.place);
    const Place namePlace = Peek().place;
    statement->name = VariableName();
    if (TypeOfName(statement->name) == Type::kString) {
      Fail(namePlace, "type mismatch: FOR counts with a number, not a string");
    }
    Expect("=", "\"=\" after FOR's variable");
    statement->values.push_back(ParseExpression());
    ExpectWord("TO");
    statement->values.push_back(ParseExpression());
    if (IsWord("STEP")) {
      Next();
      statement->values.push_back(ParseExpression());
    }
    statement->body = LoopBody({"NEXT"}, keyword.place, "FOR");
    Next();  // NEXT
    if (Peek().kind == TokenKind::kWord && !AtStatementEnd()) {
      if (Peek().text != statement->name) {
        Fail(Peek().place, "NEXT " + Peek().text + " closes FOR " + statement->name + " (line " +
                               std::to_string(keyword.place.line) + ")");
      }
      Next();
    }
    return statement;
  }

  StatementPtr ParsePrint() {
    const Token& keyword = Next();
    auto statement = Make(Statement::Kind::kPrint, keyword.place);
    while (!AtStatementEnd()) {
      statement->values.push_back(ParseExpression());
      if (!IsSymbol(";")) break;
      Next();
    }
    return statement;
  }

  // A statement's arguments: none, a list separated by commas, or such a list in one pair of
  // parentheses that closes the statement.
  std::vector<ExpressionPtr> StatementArguments() {
    std::vector<ExpressionPtr> arguments;
    if (AtStatementEnd()) return arguments;
    if (IsSymbol("(") && ClosingIsLast()) return CallArguments();
    for (;;) {
      arguments.push_back(ParseExpression());
      if (!IsSymbol(",")) return arguments;
      Next();
    }
  }

  // Whether the "(" here is closed by the statement's last token.
  bool ClosingIsLast() const {
    int depth = 0;
    for (size_t k = at_; k < tokens_.size(); ++k) {
      const Token& t = tokens_[k];
      if (t.kind == TokenKind::kEndOfLine || t.kind == TokenKind::kEnd) return false;
      if (t.kind != TokenKind::kSymbol) continue;
      if (t.text == "(") ++depth;
      if (t.text == ")" && --depth == 0) {
        const Token& after = tokens_[k + 1];
        return after.kind == TokenKind::kEndOfLine || after.kind == TokenKind::kEnd ||
               (after.kind == TokenKind::kSymbol && after.text == ":") ||
               (inlineIf_ > 0 && after.kind == TokenKind::kWord && after.text == "ELSE");
      }
    }
    return false;
  }

  // "(" arguments ")"
  std::vector<ExpressionPtr> CallArguments() {
    std::vector<ExpressionPtr> arguments;
    Expect("(", "\"(\"");
    if (IsSymbol(")")) {
      Next();
      return arguments;
    }
    for (;;) {
      arguments.push_back(ParseExpression());
      if (IsSymbol(")")) break;
      Expect(",", "\",\" or \")\" in the arguments");
    }
    Next();
    return arguments;
  }

  static void CheckCount(const std::string& name, const std::vector<int>& counts, size_t given,
                         const Place& place) {
    for (int count : counts) {
      if (static_cast<size_t>(count) == given) return;
    }
    const bool one = counts.size() == 1 && counts[0] == 1;
    Fail(place, name + " takes " + Counts(counts) + (one ? " argument" : " arguments") + ", not " +
                    std::to_string(given));
  }

  // ---- expressions
  static ExpressionPtr Unary(Operator op, const Place& place, ExpressionPtr operand) {
    auto e = std::make_unique<Expression>();
    e->kind = Expression::Kind::kUnary;
    e->op = op;
    e->place = place;
    e->operands.push_back(std::move(operand));
    return e;
  }

  using OperandParser = ExpressionPtr (Parser::*)();
  using OperatorReader = bool (Parser::*)(Operator&) const;

  // Operands of one level joined by its operators, as one chain.
  ExpressionPtr ParseChain(OperandParser operand, OperatorReader reader) {
    ExpressionPtr first = (this->*operand)();
    Operator op;
    if (!(this->*reader)(op)) return first;
    auto chain = std::make_unique<Expression>();
    chain->kind = Expression::Kind::kChain;
    chain->place = first->place;
    chain->operands.push_back(std::move(first));
    while ((this->*reader)(op)) {
      chain->links.push_back(Link{op, Next().place});
      chain->operands.push_back((this->*operand)());
    }
    return chain;
  }

  bool OrOperator(Operator& op) const {
    if (IsWord("OR")) op = Operator::kOr;
    if (IsWord("XOR")) op = Operator::kXor;
    return IsWord("OR") || IsWord("XOR");
  }
  bool AndOperator(Operator& op) const {
    op = Operator::kAnd;
    return IsWord("AND");
  }
  bool ComparisonOperator(Operator& op) const {
    static const struct {
      const char* symbol;
      Operator op;
    } kComparisons[] = {{"=", Operator::kEqual},        {"<>", Operator::kNotEqual},
                        {"<", Operator::kLess},         {">", Operator::kGreater},
                        {"<=", Operator::kLessOrEqual}, {">=", Operator::kGreaterOrEqual}};
    for (const auto& c : kComparisons) {
      if (IsSymbol(c.symbol)) {
        op = c.op;
        return true;
      }
    }
    return false;
  }
  bool SumOperator(Operator& op) const {
    op = IsSymbol("+") ? Operator::kAdd : Operator::kSubtract;
    return IsSymbol("+") || IsSymbol("-");
  }
  bool ProductOperator(Operator& op) const {
    if (IsSymbol("*")) op = Operator::kMultiply;
    if (IsSymbol("/")) op = Operator::kDivide;
    if (IsWord("MOD")) op = Operator::kModulo;
    return IsSymbol("*") || IsSymbol("/") || IsWord("MOD");
  }
  bool PowerOperator(Operator& op) const {
    op = Operator::kPower;
    return IsSymbol("^");
  }

  ExpressionPtr ParseExpression() {
    const Nesting nesting(*this);
    return ParseOr();
  }
  ExpressionPtr ParseOr() { return ParseChain(&Parser::ParseAnd, &Parser::OrOperator); }
  ExpressionPtr ParseAnd() { return ParseChain(&Parser::ParseNot, &Parser::AndOperator); }
  ExpressionPtr ParseSum() { return ParseChain(&Parser::ParseProduct, &Parser::SumOperator); }
  ExpressionPtr ParseProduct() { return ParseChain(&Parser::ParseSign, &Parser::ProductOperator); }
  ExpressionPtr ParseComparison() {
    return ParseChain(&Parser::ParseSum, &Parser::ComparisonOperator);
  }
  // ^ binds tighter than a sign before it (-2 ^ 2 is -4) and takes a signed operand after it
  // (2 ^ -1); a chain of them groups from the left.
  ExpressionPtr ParsePower() {
    return ParseChain(&Parser::ParseSignedPrimary, &Parser::PowerOperator);
  }
  ExpressionPtr ParseSign() { return ParseSigned(&Parser::ParsePower, true); }
  ExpressionPtr ParseSignedPrimary() { return ParseSigned(&Parser::ParsePrimary, false); }

  // A run of NOTs is read in a loop: an odd number is one NOT, an even number two (NOT NOT x
  // is 1 or 0, not x).
  ExpressionPtr ParseNot() {
    if (!IsWord("NOT")) return ParseComparison();
    const Place place = Peek().place;
    size_t count = 0;
    while (IsWord("NOT")) {
      Next();
      ++count;
    }
    ExpressionPtr operand = Unary(Operator::kNot, place, ParseComparison());
    if (count % 2 == 0) operand = Unary(Operator::kNot, place, std::move(operand));
    return operand;
  }

  // Signs before an operand, read in a loop: an odd number of minus signs negates it once, an
  // even number twice (so that a string still meets its type mismatch). A signed number is one
  // literal, so that -2147483648 is an integer; before ^ it is not (-2 ^ 2 is -(2 ^ 2)).
  ExpressionPtr ParseSigned(OperandParser operand, bool beforePower) {
    if (!IsSymbol("-") && !IsSymbol("+")) return (this->*operand)();
    const Place place = Peek().place;
    size_t minus = 0;
    while (IsSymbol("-") || IsSymbol("+")) minus += Next().text == "-" ? 1 : 0;
    if (At(TokenKind::kNumber) && !(beforePower && IsSymbol("^", 1))) {
      return Literal(Next(), minus % 2 == 1 ? "-" : "", place);
    }
    ExpressionPtr value = (this->*operand)();
    if (minus == 0) return value;
    value = Unary(Operator::kNegate, place, std::move(value));
    if (minus % 2 == 0) value = Unary(Operator::kNegate, place, std::move(value));
    return value;
  }

  static ExpressionPtr Literal(const Token& number, const std::string& sign, const Place& place) {
    runner::Argument read;
    const std::string text = sign + number.text;
    auto e = std::make_unique<Expression>();
    e->place = place;
    if (!runner::ReadNumber(text, read)) Fail(place, "bad number \"" + text + "\"");
    if (read.integer) {
      if (!read.fitsInt) Fail(place, "integer " + text + " is out of the 32-bit range");
      e->literal = Value::Integer(read.intValue);
    } else {
      if (!read.fitsFloat) Fail(place, text + " is out of the 32-bit float range");
      e->literal = Value::Float(read.floatValue);
    }
    return e;
  }

  ExpressionPtr ParsePrimary() {
    const Token& t = Peek();
    if (t.kind == TokenKind::kNumber) return Literal(Next(), "", t.place);
    if (t.kind == TokenKind::kString) {
      auto e = std::make_unique<Expression>();
      e->place = t.place;
      e->literal = Value::String(Next().text);
      return e;
    }
    if (IsSymbol("(")) {
      Next();
      ExpressionPtr inner = ParseExpression();
      Expect(")", "\")\"");
      return inner;
    }
    if (t.kind != TokenKind::kWord || kKeywords.count(t.text) != 0) {
      Fail(t.place, "expected a value" + Seen());
    }
    if (std::isdigit(static_cast<unsigned char>(t.text[0])) != 0) {
      Fail(t.place, "bad number \"" + t.text + "\"");
    }
    if (t.text == "ARRAY" && IsWord("COUNT", 1)) {
      Next();
      Next();
      auto e = std::make_unique<Expression>();
      e->kind = Expression::Kind::kArrayCount;
      e->place = t.place;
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
      auto e = std::make_unique<Expression>();
      e->place = t.place;
      e->literal = constant->second;
      return e;
    }
    if (arrays_.count(t.text) != 0 && IsSymbol("(", 1)) return ParseElement(Next());
    size_t length = 0;
    if (const Builtin* builtin = vocabulary_.Match(tokens_, at_, length)) {
      if (!builtin->hasResult) Fail(t.place, builtin->name + " gives no value");
      at_ += length;
      if (!IsSymbol("(")) Fail(Peek().place, "expected \"(\" after " + builtin->name + Seen());
      auto e = std::make_unique<Expression>();
      e->kind = Expression::Kind::kBuiltin;
      e->place = t.place;
      e->builtin = builtin;
      e->operands = CallArguments();
      CheckCount(builtin->name, builtin->counts, e->operands.size(), t.place);
      return e;
    }
    Next();
    auto e = std::make_unique<Expression>();
    e->place = t.place;
    e->name = t.text;
    if (IsSymbol("(")) {
      if (signatures_.count(t.text) == 0) Fail(t.place, "unknown function " + t.text);
      e->kind = Expression::Kind::kFunction;
      e->operands = CallArguments();
      CheckCount(t.text, {static_cast<int>(signatures_[t.text].parameters)}, e->operands.size(),
                 t.place);
      return e;
    }
    e->kind = Expression::Kind::kVariable;
    ParseFields(*e);
    return e;
  }

  std::vector<Token> tokens_;
  const Vocabulary& vocabulary_;
  size_t at_ = 0;
  int loopDepth_ = 0;
  int functionDepth_ = 0;
  int inlineIf_ = 0;
  int nesting_ = 0;
  std::map<std::string, FunctionSignature> signatures_;
  std::set<std::string> labels_;
  std::set<std::string> arrays_;
  std::map<std::string, Value> constants_;
  Declarations* locals_ = &program_.mainLocals;
  Program program_;
};

}  // namespace

Program Parse(const std::string& text, const Vocabulary& vocabulary) {
  return Parser(text, vocabulary).Run();
}

}  // namespace language
