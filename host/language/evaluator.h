// The evaluator: runs a parsed program. Variables spring into being at their first use, with
// 0, 0.0, "" or a record of those, of the type declared for them or the one their name gives;
// the main program's are its own, a function's are its own (its parameters and LOCALs first),
// and a name declared GLOBAL is shared by all. Arrays are global. Runtime errors (a type mismatch,
// a division by zero, a RETURN without GOSUB) throw LanguageError at the place of the expression or
// statement.
//
// Within one function call the evaluator recurses as deep as the tree nests, which the parser
// holds to kDeepestNesting levels (syntax_tree.h); across calls, it counts the function calls
// and GOSUBs running and checks the stack left before each one.
#pragma once

#include <map>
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
  // A DIMmed array: indices from 0 to each size, the elements with the last index fastest.
  struct Array {
    TypeRef element;
    std::vector<int32_t> sizes;
    std::vector<Value> elements;
  };

  Flow RunBlock(const Block& block, size_t from = 0);
  Flow RunStatement(const Statement& statement);
  Flow RunIf(const Statement& statement);
  Flow RunLoop(const Statement& statement);
  void Print(const Statement& statement);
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
  Flow RunSelect(const Statement& statement);
  void Increase(const Statement& statement, bool up);
  void Dim(const Statement& statement);
  Array& ArrayNamed(const std::string& name, const Place& place);
  // The variable or element a reference names, and the field it names after that.
  Value& Slot(const Expression& reference);
  Value& Variable(const std::string& name);
  void Assign(const std::string& name, const Value& value, const Place& place);
  void Assign(const Expression& target, const Value& value, const Place& place);
  bool Truth(const Value& value, const Place& place);
  // Whether too little stack is left for one more call.
  bool StackFull() const;

  const Program& program_;
  Session& session_;
  Variables globals_;
  Variables mainVariables_;
  std::map<std::string, Array> arrays_;  // arrays are global
  std::vector<Variables> frames_;        // one per function call running
  std::vector<const Function*> functionsRunning_;
  std::vector<Value> results_;  // the EXITFUNCTION value of each function call running
  int gosubDepth_ = 0;
};

}  // namespace language
