// The tree the parser builds: expressions, statements, functions and the program. Every node
// keeps its place in the text for the errors of the evaluator.
//
// How deep a tree may be: the parser refuses a program whose blocks and expressions nest more
// than kDeepestNesting levels, and builds what repeats without nesting (the operands of one
// precedence level as a chain, a run of signs or NOTs as at most two nodes, ELSEIF arms as
// the cases of one IF). The evaluator, and the destruction of a tree, recurse over the nesting
// and rely on that bound to stay within the stack: every construct that nests in the text
// must pass the parser's nesting guard.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/language/place.h"
#include "host/language/value.h"

namespace language {

struct Builtin;

// The most levels of blocks and expressions nested in one another that a program may have.
constexpr int kDeepestNesting = 400;

enum class Operator {
  kAdd,
  kSubtract,
  kMultiply,
  kDivide,
  kModulo,
  kPower,
  kEqual,
  kNotEqual,
  kLess,
  kGreater,
  kLessOrEqual,
  kGreaterOrEqual,
  kAnd,
  kOr,
  kXor,
  kNot,
  kNegate,
};

// The operator as a program writes it.
inline const char* OperatorText(Operator op) {
  static const char* const kText[] = {"+", "-",  "*",  "/",   "MOD", "^",   "=",   "<>", "<",
                                      ">", "<=", ">=", "AND", "OR",  "XOR", "NOT", "-"};
  return kText[static_cast<int>(op)];
}

// One operator of a chain and where it stands.
struct Link {
  Operator op = Operator::kAdd;
  Place place;
};

// Operators of one precedence level are a chain (a + b - c: three operands, two links),
// evaluated from the left in a loop, so that a long expression does not nest.
struct Expression {
  enum class Kind {
    kLiteral,
    kVariable,    // name, then the fields named after it (player.pos.x)
    kElement,     // name(operands): an array's element, then its fields (crates(i).x)
    kArrayCount,  // ARRAY COUNT(name())
    kUnary,
    kChain,
    kBuiltin,
    kFunction,
  };
  Kind kind = Kind::kLiteral;
  Place place;
  Value literal;     // kLiteral
  std::string name;  // kVariable, kElement, kArrayCount: the variable's or array's name;
                     // kFunction: the function's
  std::vector<std::string> fields;                    // kVariable, kElement
  Operator op = Operator::kAdd;                       // kUnary
  std::vector<Link> links;                            // kChain: one fewer than its operands
  const Builtin* builtin = nullptr;                   // kBuiltin
  std::vector<std::unique_ptr<Expression>> operands;  // kUnary: 1, kChain: 2 or more, calls:
                                                      // arguments
};
using ExpressionPtr = std::unique_ptr<Expression>;

struct Statement;
using StatementPtr = std::unique_ptr<Statement>;
using Block = std::vector<StatementPtr>;

// One CASE of a SELECT: its values, none for CASE DEFAULT; or one ELSEIF of an IF: its
// condition.
struct Case {
  Place place;
  std::vector<ExpressionPtr> values;
  Block body;
};

struct Statement {
  enum class Kind {
    kAssign,        // target = values[0]
    kIncrease,      // INC target [, values[0]]
    kDecrease,      // DEC target [, values[0]]
    kDim,           // DIM name(values) of element type
    kUndim,         // UNDIM name()
    kSelect,        // SELECT values[0], cases
    kBuiltin,       // builtin with values as arguments
    kFunction,      // name(values), its result dropped
    kPrint,         // values, joined
    kIf,            // values[0]; body, then the ELSEIF arms as cases, otherwise
    kFor,           // name = values[0] TO values[1] [STEP values[2]]; body
    kDo,            // body
    kWhile,         // values[0]; body
    kRepeat,        // body; values[0]
    kExit,          // leaves the innermost loop
    kGosub,         // name: the label
    kReturn,        // back from GOSUB
    kLabel,         // name
    kEnd,           // ends the program
    kExitFunction,  // [values[0]]
    kGlobal,        // name [= values[0]]; also a LOCAL or a plain declaration with a value
  };
  Kind kind = Kind::kEnd;
  Place place;
  std::string name;
  ExpressionPtr target;  // kAssign, kIncrease, kDecrease: a kVariable or kElement
  TypeRef type;          // kDim: the element type
  const Builtin* builtin = nullptr;
  std::vector<ExpressionPtr> values;
  Block body;
  Block otherwise;
  std::vector<Case> cases;  // kSelect, in order, CASE DEFAULT being `otherwise`; kIf: ELSEIFs
  bool hasDefault = false;
};

// The variables a scope declares AS a type (and a function's parameters), by name.
using Declarations = std::map<std::string, TypeRef>;

struct Function {
  std::string name;
  Place place;
  std::vector<std::string> parameters;  // names, with their suffixes
  Block body;
  ExpressionPtr result;  // after ENDFUNCTION; null for none
  Declarations locals;   // the parameters and LOCAL or plain declarations
};

struct Program {
  Block main;
  std::map<std::string, Function> functions;
  std::map<std::string, size_t> labels;   // label: its statement's index in main
  std::map<std::string, UserType> types;  // TYPE ... ENDTYPE; stable addresses for TypeRef
  Declarations mainLocals;                // the main program's declarations
  Declarations globals;                   // GLOBAL names
};

}  // namespace language
