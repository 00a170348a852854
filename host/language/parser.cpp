// The program level of the parser: the pre-scans that let a call, a GOSUB or an element come
// before its definition, the main program's statements, functions and types, and the token
// helpers the other parts share.
#include "host/language/parser.h"

#include "host/common/excerpt.h"
#include "host/language/parser_core.h"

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

// Whether the place a comes before the place b in the text.
bool Before(const Place& a, const Place& b) {
  return a.line < b.line || (a.line == b.line && a.column < b.column);
}

}  // namespace

bool IsKeyword(const std::string& word) { return kKeywords.count(word) != 0; }

// The program; at the first error in the text, lexical or not, a LanguageError.
Program Parser::Run() {
  try {
    return ParseProgram();
  } catch (const LanguageError& error) {
    // A parse that stopped at or after an unreadable token reports the token's own error.
    const Token& t = Peek();
    if (t.kind == TokenKind::kError && !Before(error.place, t.place)) Fail(t.place, t.text);
    throw;
  }
}

Program Parser::ParseProgram() {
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

void Parser::Expect(const char* symbol, const char* what) {
  if (!IsSymbol(symbol)) Fail(Peek().place, std::string("expected ") + what + Seen());
  Next();
}

void Parser::ExpectWord(const char* word) {
  if (!IsWord(word)) Fail(Peek().place, std::string("expected ") + word + Seen());
  Next();
}

std::string Parser::Seen() const {
  const Token& t = Peek();
  switch (t.kind) {
    case TokenKind::kEndOfLine:
      return " at the end of the line";
    case TokenKind::kEnd:
      return " at the end of the program";
    case TokenKind::kString:
      return ", not \"" + host::Excerpt(t.text) + "\" in quotes";
    default:
      return ", not " + host::Excerpt(t.text);
  }
}

bool Parser::SkipSeparators() {
  bool skipped = false;
  while (At(TokenKind::kEndOfLine) || IsSymbol(":")) {
    Next();
    skipped = true;
  }
  return skipped;
}

void Parser::EndStatement() {
  if (AtStatementEnd()) return;
  // Two names in a row (PRINT SCREEN FPS()): the words of a command or function the runner
  // does not provide, from the first of them.
  if (at_ > 0 && IsNameOnLine(at_, at_ - 1) && IsNameOnLine(at_ - 1, at_)) {
    size_t first = at_ - 1;
    while (first > 0 && IsNameOnLine(first - 1, at_) && !StatementStartsAt(first)) --first;
    FailNotProvided(first);
  }
  Fail(Peek().place, "expected the end of the statement" + Seen());
}

bool Parser::IsLabelAt(size_t k) const {
  const auto is = [&](size_t ahead, TokenKind kind) {
    return k + ahead < tokens_.size() && tokens_[k + ahead].kind == kind;
  };
  return is(0, TokenKind::kWord) && is(1, TokenKind::kSymbol) && tokens_[k + 1].text == ":" &&
         !IsKeyword(tokens_[k].text) && !vocabulary_.StartsName(tokens_[k].text) &&
         !is(2, TokenKind::kSymbol);
}

bool Parser::StatementStartsAt(size_t k) const {
  return k == 0 || tokens_[k - 1].kind == TokenKind::kEndOfLine ||
         (tokens_[k - 1].kind == TokenKind::kSymbol && tokens_[k - 1].text == ":");
}

// Every FUNCTION header, so that calls may come before the definition.
void Parser::FindFunctions() {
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
void Parser::FindLabels() {
  for (size_t k = 0; k < tokens_.size(); ++k) {
    if (StatementStartsAt(k) && IsLabelAt(k)) labels_.insert(tokens_[k].text);
  }
}

// Every array a DIM names, so that name(...) reads as an element wherever it stands.
void Parser::FindArrays() {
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

const Token& Parser::TakeName(const char* what) {
  const Token& name = Peek();
  if (name.kind != TokenKind::kWord || IsKeyword(name.text)) {
    Fail(name.place, std::string("expected ") + what + Seen());
  }
  return Next();
}

std::string Parser::VariableName() { return TakeName("a variable's name").text; }

std::string Parser::ArrayName() {
  const Token& name = Peek();
  if (name.kind != TokenKind::kWord || arrays_.count(name.text) == 0) {
    Fail(name.place, "expected an array's name" + Seen());
  }
  Next();
  return name.text;
}

Program Parse(const std::string& text, const Vocabulary& vocabulary, Dialect dialect) {
  return Parser(text, vocabulary, dialect).Run();
}

}  // namespace language
