// The evaluator: runs a parsed program. Variables spring into being at their first use, with
// 0, 0.0 or ""; the main program's are its own, a function's are its own, and a name declared
// GLOBAL is shared by all. Runtime errors (a type mismatch, a division by zero, a RETURN
// without GOSUB) throw LanguageError at the place of the expression or statement.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/language/session.h"
#include "host/language/syntax_tree.h"
#include "host/language/vocabulary.h"

namespace language {

class Evaluator {
 public:
  Evaluator(const Program& program, Session& session);
  // Runs the main program to its end, END or a ProgramEnd; throws LanguageError.
  void Run();

 private:
  enum class Flow { kNext, kExit, kReturn, kExitFunction, kEnd };
  using Variables = std::map<std::string, Value>;

  Flow RunBlock(const Block& block, size_t from = 0);
  Flow RunStatement(const Statement& statement);
  Flow RunFor(const Statement& statement);
  Flow RunGosub(const Statement& statement);
  Value Evaluate(const Expression& expression);
  // a OP b for one link of a chain; the places name the operands in a type mismatch.
  Value Apply(const Link& link, const Value& a, const Place& aPlace, const Value& b,
              const Place& bPlace);
  Value CallBuiltin(const Builtin& builtin, const std::vector<ExpressionPtr>& arguments,
                    const Place& place);
  Value CallFunction(const std::string& name, const std::vector<ExpressionPtr>& arguments,
                     const Place& place, bool wantValue);
  Value& Variable(const std::string& name);
  void Assign(const std::string& name, const Value& value, const Place& place);
  bool Truth(const Value& value, const Place& place);
  // Whether too little stack is left for one more call.
  bool StackFull() const;

  const Program& program_;
  Session& session_;
  std::set<std::string> globalNames_;
  Variables globals_;
  Variables mainVariables_;
  std::vector<Variables> frames_;  // one per function call running
  std::vector<Value> results_;     // the EXITFUNCTION value of each function call running
  int gosubDepth_ = 0;
};

}  // namespace language
