// The parser's statements: a table from the leading keyword to the statement's reader, as a
// statement that starts with none is a command, a function call, a declaration or an
// assignment; blocks and the statements that hold them.
#include "host/common/excerpt.h"
#include "host/language/parser_core.h"

namespace language {
namespace {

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

}  // namespace

// Statements up to one of the closing words (left for the caller), or an error naming the
// opener when the program ends first.
// `missing` names the closer the error names (the last of `closers` unless given).
Block Parser::ParseBlock(const std::set<std::string>& closers, const Place& opener,
                         const char* name, const char* missing) {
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

const std::map<std::string, Parser::StatementReader>& Parser::Readers() {
  static const std::map<std::string, StatementReader> readers = {
      {"IF", &Parser::ParseIf},
      {"FOR", &Parser::ParseFor},
      {"DO", &Parser::ParseLoop},
      {"WHILE", &Parser::ParseLoop},
      {"REPEAT", &Parser::ParseLoop},
      {"EXIT", &Parser::ParseExit},
      {"GOSUB", &Parser::ParseGosub},
      {"RETURN", &Parser::ParseReturn},
      {"END", &Parser::ParseEnd},
      {"EXITFUNCTION", &Parser::ParseExitFunction},
      {"SELECT", &Parser::ParseSelect},
      {"PRINT", &Parser::ParsePrint},
      {"INC", &Parser::ParseIncrease},
      {"DEC", &Parser::ParseIncrease},
      {"GLOBAL", &Parser::ParseGlobal},
      {"LOCAL", &Parser::ParseLocal},
      {"DIM", &Parser::ParseDim},
      {"UNDIM", &Parser::ParseUndim},
      {"#CONSTANT", &Parser::ParseConstant},
  };
  return readers;
}

StatementPtr Parser::ParseStatement() {
  const Token& first = Peek();
  if (first.kind != TokenKind::kWord) {
    Fail(first.place, "a statement cannot start with " +
                          (first.kind == TokenKind::kString ? "a string" : first.text));
  }
  if (const char* opener = OpenerOf(first.text)) {
    Fail(first.place, first.text + " without " + opener);
  }
  const auto reader = Readers().find(first.text);
  if (reader != Readers().end()) return (this->*reader->second)();
  return ParseCommandOrAssignment();
}

// DO ... LOOP, WHILE cond ... ENDWHILE, REPEAT ... UNTIL cond.
StatementPtr Parser::ParseLoop() {
  const Token& keyword = Next();
  const bool isWhile = keyword.text == "WHILE";
  const bool isRepeat = keyword.text == "REPEAT";
  auto statement = Make(isWhile    ? Statement::Kind::kWhile
                        : isRepeat ? Statement::Kind::kRepeat
                                   : Statement::Kind::kDo,
                        keyword.place);
  if (isWhile) statement->values.push_back(ParseExpression());
  const char* closer = isWhile ? "ENDWHILE" : isRepeat ? "UNTIL" : "LOOP";
  statement->body = LoopBody({closer}, keyword.place, keyword.text.c_str());
  Next();  // the closer
  if (isRepeat) statement->values.push_back(ParseExpression());
  return statement;
}

StatementPtr Parser::ParseExit() {
  if (IsNameOnLine(at_ + 1, at_)) FailNotProvided(at_);  // EXIT PROMPT
  const Token& keyword = Next();
  if (loopDepth_ == 0) Fail(keyword.place, "EXIT outside a loop");
  return Make(Statement::Kind::kExit, keyword.place);
}

StatementPtr Parser::ParseGosub() {
  const Token& keyword = Next();
  if (functionDepth_ > 0) Fail(keyword.place, "GOSUB inside a function");
  if (Peek().kind != TokenKind::kWord) Fail(Peek().place, "expected a label" + Seen());
  auto statement = Make(Statement::Kind::kGosub, keyword.place);
  statement->name = Next().text;
  if (labels_.count(statement->name) == 0) Fail(keyword.place, "no label " + statement->name);
  return statement;
}

StatementPtr Parser::ParseReturn() {
  const Token& keyword = Next();
  if (functionDepth_ > 0) Fail(keyword.place, "RETURN inside a function (EXITFUNCTION leaves it)");
  return Make(Statement::Kind::kReturn, keyword.place);
}

StatementPtr Parser::ParseEnd() {
  if (IsNameOnLine(at_ + 1, at_)) FailNotProvided(at_);
  return Make(Statement::Kind::kEnd, Next().place);
}

StatementPtr Parser::ParseExitFunction() {
  const Token& keyword = Next();
  if (functionDepth_ == 0) Fail(keyword.place, "EXITFUNCTION outside a function");
  auto statement = Make(Statement::Kind::kExitFunction, keyword.place);
  if (!AtStatementEnd()) statement->values.push_back(ParseExpression());
  return statement;
}

// INC or DEC target [, amount].
StatementPtr Parser::ParseIncrease() {
  const Token& keyword = Next();
  auto statement =
      Make(keyword.text == "INC" ? Statement::Kind::kIncrease : Statement::Kind::kDecrease,
           keyword.place);
  statement->target = ParseTarget();
  if (Accept(",")) statement->values.push_back(ParseExpression());
  return statement;
}

// A statement without a keyword of its own: a command, a function's call, a declaration
// (name AS type) or an assignment.
StatementPtr Parser::ParseCommandOrAssignment() {
  const Token& first = Peek();
  const std::string& word = first.text;
  size_t length = 0;
  const bool element = IsSymbol("(", 1) && arrays_.count(word) != 0;
  const Builtin* builtin = element ? nullptr : vocabulary_.Match(tokens_, at_, length);
  if (builtin != nullptr) {
    // A word after the command's that starts no command or function, followed by a value
    // rather than by an operator, makes a longer command the runner does not have (MAKE OBJECT
    // CONE 1, 2).
    const size_t after = at_ + length;
    if (IsNameOnLine(after, at_) && !vocabulary_.StartsName(tokens_[after].text) &&
        after + 1 < tokens_.size() && tokens_[after + 1].place.line == first.place.line &&
        (tokens_[after + 1].kind == TokenKind::kNumber ||
         tokens_[after + 1].kind == TokenKind::kString ||
         (tokens_[after + 1].kind == TokenKind::kWord && !IsKeyword(tokens_[after + 1].text)))) {
      FailNotProvided(at_);
    }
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
  FailNotProvided(at_);
}

bool Parser::IsNameOnLine(size_t k, size_t of) const {
  return k < tokens_.size() && tokens_[k].kind == TokenKind::kWord && !IsKeyword(tokens_[k].text) &&
         tokens_[k].place.line == tokens_[of].place.line;
}

// The run of words from token k: a function's name when "(" follows it. At the start of a
// statement they are a command's, but for a last word right before "(", which is a function
// called in its arguments (INK RGB(...)); the plug-in's commands keep all their words.
void Parser::FailNotProvided(size_t k) const {
  size_t end = k + 1;
  while (IsNameOnLine(end, k)) ++end;
  const bool call =
      end < tokens_.size() && tokens_[end].kind == TokenKind::kSymbol && tokens_[end].text == "(";
  const bool command = StatementStartsAt(k);
  if (command && call && end - k > 1 && tokens_[k].text != "ZR") --end;
  std::string words;
  for (size_t w = k; w < end; ++w) words += (w == k ? "" : " ") + tokens_[w].written;
  const std::string what = command ? "command" : call ? "function" : "command or function";
  Fail(tokens_[k].place, "\"" + host::Excerpt(words) + "\" is not a " + what +
                             " the runner provides" +
                             (tokens_[k].text == "ZR" ? " (Mirelo.dll declares no such command)"
                                                      : " (docs/host.md lists those it does)"));
}

Block Parser::LoopBody(const std::set<std::string>& closers, const Place& opener,
                       const char* name) {
  ++loopDepth_;
  Block body = ParseBlock(closers, opener, name);
  --loopDepth_;
  return body;
}

// SELECT value, then CASE a[, b...] ... ENDCASE and at most one CASE DEFAULT ... ENDCASE,
// then ENDSELECT.
StatementPtr Parser::ParseSelect() {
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
        if (!Accept(",")) break;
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
ExpressionPtr Parser::ParseTarget() {
  const Token& name = Peek();
  if (name.kind == TokenKind::kWord && constants_.count(name.text) != 0) {
    Fail(name.place, name.text + " is a constant");
  }
  if (name.kind == TokenKind::kWord && arrays_.count(name.text) != 0 && IsSymbol("(", 1)) {
    Next();
    return ParseElement(name);
  }
  auto target = MakeExpression(Expression::Kind::kVariable, name.place);
  target->name = VariableName();
  ParseFields(*target);
  return target;
}

StatementPtr Parser::ParseIf() {
  const Token& keyword = Next();
  auto statement = Make(Statement::Kind::kIf, keyword.place);
  statement->values.push_back(ParseExpression());
  if (IsWord("THEN")) {
    // One line: THEN's statements, and ELSE's, to the end of the line.
    Next();
    ++inlineIf_;
    statement->body = InlineStatements(keyword.place);
    if (AcceptWord("ELSE")) statement->otherwise = InlineStatements(keyword.place);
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
  if (AcceptWord("ELSE")) statement->otherwise = ParseBlock({"ENDIF"}, keyword.place, "IF");
  Next();  // ENDIF
  return statement;
}

// A block IF's or ELSEIF's condition ends its line.
void Parser::ExpectConditionEnd(const char* word) {
  if (!At(TokenKind::kEndOfLine) && !IsSymbol(":")) {
    Fail(Peek().place, std::string("expected THEN or the end of the line after ") + word +
                           "'s condition" + Seen());
  }
}

Block Parser::InlineStatements(const Place& opener) {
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

StatementPtr Parser::ParseFor() {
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
  if (AcceptWord("STEP")) statement->values.push_back(ParseExpression());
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

StatementPtr Parser::ParsePrint() {
  const Token& keyword = Next();
  auto statement = Make(Statement::Kind::kPrint, keyword.place);
  while (!AtStatementEnd()) {
    statement->values.push_back(ParseExpression());
    if (!Accept(";")) break;
  }
  return statement;
}

// A statement's arguments: none, a list separated by commas, or such a list in one pair of
// parentheses that closes the statement.
std::vector<ExpressionPtr> Parser::StatementArguments() {
  std::vector<ExpressionPtr> arguments;
  if (AtStatementEnd()) return arguments;
  if (IsSymbol("(") && ClosingIsLast()) return CallArguments();
  for (;;) {
    ExpectArgument(arguments.size());
    arguments.push_back(ParseExpression());
    if (!Accept(",")) return arguments;
  }
}

// Whether the "(" here is closed by the statement's last token.
bool Parser::ClosingIsLast() const {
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

}  // namespace language
