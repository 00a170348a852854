// The commands and functions a program may call, by their words: the runtime's own, which the
// host side maps onto the stand-in runtime, and the plug-in's. A name of several words is
// matched by the longest run of words that names one (MAKE OBJECT SPHERE before MAKE OBJECT).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/language/lexer.h"
#include "host/language/value.h"

namespace language {

struct Builtin;

// One call of a builtin: its arguments, read as the types it needs, and where it stands.
struct Call {
  const Builtin& builtin;
  const std::vector<Value>& arguments;
  Place place;

  size_t count() const { return arguments.size(); }
  // Argument k converted as an assignment converts; a type mismatch names the argument.
  int32_t Int(size_t k) const;
  float Float(size_t k) const;
  const std::string& String(size_t k) const;
  [[noreturn]] void Fail(const std::string& reason) const;
};

struct Builtin {
  std::string name;         // "ZR PICK LIMB"
  std::vector<int> counts;  // the numbers of arguments it takes
  bool hasResult = false;   // it gives a value and may be used in an expression
  bool isStatement = true;  // it may stand as a statement (its value dropped)
  std::function<Value(const Call&)> run;
  std::vector<std::string> words;  // the name's words, filled in by Vocabulary::Add
};

class Vocabulary {
 public:
  // Adds a builtin; a second one of the same name replaces nothing and is an error of the
  // caller's, so it is refused (false).
  bool Add(Builtin builtin);
  // A builtin that stands only as a statement, and one that only gives a value.
  bool AddStatement(const std::string& name, std::vector<int> counts,
                    std::function<Value(const Call&)> run) {
    return Add(Builtin{name, std::move(counts), false, true, std::move(run), {}});
  }
  bool AddFunction(const std::string& name, std::vector<int> counts,
                   std::function<Value(const Call&)> run) {
    return Add(Builtin{name, std::move(counts), true, false, std::move(run), {}});
  }
  // The builtin of this name, or null.
  const Builtin* Find(const std::string& name) const;
  // Gives the builtin of this name more numbers of arguments, which `run` runs, and lets it
  // stand as a statement; false when there is no such builtin.
  bool Extend(const std::string& name, const std::vector<int>& counts,
              std::function<Value(const Call&)> run);
  // The builtin whose words match the most word tokens from `at` (on one line), or null.
  // `length` receives the number of words matched.
  const Builtin* Match(const std::vector<Token>& tokens, size_t at, size_t& length) const;
  // Whether any builtin's name starts with this word.
  bool StartsName(const std::string& word) const;

 private:
  std::deque<Builtin> builtins_;  // stable addresses for the tree's pointers
};

// "2", "2 or 4", "1, 2 or 3"
std::string Counts(const std::vector<int>& counts);

}  // namespace language
