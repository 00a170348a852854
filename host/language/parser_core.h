// The parser's state and its parts, shared by the files that read a program by job: the
// program and its token helpers (parser.cpp), statements through a table from the leading
// keyword to its reader (statement_reader.cpp), declarations (declaration_reader.cpp) and
// expressions (expression_parser.cpp).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/language/lexer.h"
#include "host/language/syntax_tree.h"
#include "host/language/vocabulary.h"

namespace language {

// Whether the word is one of the language's own (IF, FOR, AND, AS, ...), which no variable,
// field, function or label may be named.
bool IsKeyword(const std::string& word);

// A new node of the kind at the place.
inline ExpressionPtr MakeExpression(Expression::Kind kind, const Place& place) {
  auto e = std::make_unique<Expression>();
  e->kind = kind;
  e->place = place;
  return e;
}

class Parser {
 public:
  Parser(const std::string& text, const Vocabulary& vocabulary, Dialect dialect)
      : tokens_(Lex(text, dialect)), vocabulary_(vocabulary), dialect_(dialect) {}

  // The program; at the first error in the text, lexical or not, a LanguageError.
  Program Run();

 private:
  using StatementReader = StatementPtr (Parser::*)();
  using OperandParser = ExpressionPtr (Parser::*)();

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

  // ---- the program and its tokens (parser.cpp)
  Program ParseProgram();
  // Every FUNCTION header, so that calls may come before the definition.
  void FindFunctions();
  // Every label, so that a GOSUB before its label is checked where it stands.
  void FindLabels();
  // Every array a DIM names, so that name(...) reads as an element wherever it stands.
  void FindArrays();
  const Token& Peek(size_t ahead = 0) const {
    return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
  }
  // The token here, and on to the next; an unreadable token is the error it holds.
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
  // Takes the symbol, or the word, when it stands here.
  bool Accept(const char* symbol) {
    if (!IsSymbol(symbol)) return false;
    Next();
    return true;
  }
  bool AcceptWord(const char* word) {
    if (!IsWord(word)) return false;
    Next();
    return true;
  }
  bool AtStatementEnd() const {
    return At(TokenKind::kEndOfLine) || At(TokenKind::kEnd) || IsSymbol(":") ||
           (inlineIf_ > 0 && IsWord("ELSE"));
  }
  void Expect(const char* symbol, const char* what);
  void ExpectWord(const char* word);
  // What stands here, for an error: " at the end of the line", ", not X".
  std::string Seen() const;
  bool SkipSeparators();
  void EndStatement();
  bool IsLabel() const { return IsLabelAt(at_); }
  bool IsLabelAt(size_t k) const;
  bool StatementStartsAt(size_t k) const;
  // The name here, of a variable, a field, a type, ...: a word that is no keyword; `what`
  // names it in the error when there is none.
  const Token& TakeName(const char* what);
  std::string VariableName();
  std::string ArrayName();
  static StatementPtr Make(Statement::Kind kind, const Place& place) {
    auto statement = std::make_unique<Statement>();
    statement->kind = kind;
    statement->place = place;
    return statement;
  }

  // ---- statements (statement_reader.cpp)
  // The reader of each statement that starts with a keyword of its own.
  static const std::map<std::string, StatementReader>& Readers();
  Block ParseBlock(const std::set<std::string>& closers, const Place& opener, const char* name,
                   const char* missing = nullptr);
  StatementPtr ParseStatement();
  StatementPtr ParseCommandOrAssignment();
  // Stops at a command or function the runner does not provide: the words from token k on,
  // as the text writes them.
  [[noreturn]] void FailNotProvided(size_t k) const;
  // Whether token k is a word, not a keyword, on the line of token `of`.
  bool IsNameOnLine(size_t k, size_t of) const;
  Block LoopBody(const std::set<std::string>& closers, const Place& opener, const char* name);
  StatementPtr ParseIf();
  void ExpectConditionEnd(const char* word);
  Block InlineStatements(const Place& opener);
  StatementPtr ParseFor();
  StatementPtr ParseLoop();
  StatementPtr ParseExit();
  StatementPtr ParseGosub();
  StatementPtr ParseReturn();
  StatementPtr ParseEnd();
  StatementPtr ParseExitFunction();
  StatementPtr ParseSelect();
  StatementPtr ParsePrint();
  StatementPtr ParseIncrease();
  ExpressionPtr ParseTarget();
  std::vector<ExpressionPtr> StatementArguments();
  bool ClosingIsLast() const;

  // ---- declarations (declaration_reader.cpp)
  TypeRef DeclaredType(const Token& name, bool allowRecord);
  void ParseType();
  void ParseFunction();
  StatementPtr ParseDim();
  StatementPtr ParseUndim();
  StatementPtr ParseGlobal();
  StatementPtr ParseLocal();
  StatementPtr ParseDeclaration(Declarations& scope, const Place& place);
  StatementPtr ParseConstant();

  // ---- expressions (expression_parser.cpp)
  std::vector<ExpressionPtr> CallArguments();
  // Stops where an argument should stand and none does; `before` of them came first.
  void ExpectArgument(size_t before);
  static void CheckCount(const std::string& name, const std::vector<int>& counts, size_t given,
                         const Place& place);
  // The levels of the operators that join operands, from the loosest.
  enum class Level { kOr, kAnd, kComparison, kSum, kProduct, kPower };
  // Whether an operator of the level stands here; `op` receives it.
  bool OperatorAt(Level level, Operator& op) const;
  ExpressionPtr ParseChain(OperandParser operand, Level level);
  ExpressionPtr ParseExpression();
  ExpressionPtr ParseOr();
  ExpressionPtr ParseAnd();
  ExpressionPtr ParseNot();
  ExpressionPtr ParseComparison();
  ExpressionPtr ParseSum();
  ExpressionPtr ParseProduct();
  ExpressionPtr ParseSign();
  ExpressionPtr ParsePower();
  ExpressionPtr ParseSignedPrimary();
  ExpressionPtr ParseSigned(OperandParser operand, bool beforePower);
  ExpressionPtr ParsePrimary();
  ExpressionPtr ParseElement(const Token& name);
  void ParseFields(Expression& e);

  struct FunctionSignature {
    size_t parameters = 0;
  };

  std::vector<Token> tokens_;
  const Vocabulary& vocabulary_;
  const Dialect dialect_;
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

}  // namespace language
