// Where something stands in a program's text, and the error the interpreter reports with it:
// the lexer, the parser and the evaluator all stop at the first error, naming its line and
// column.
#pragma once

#include <string>

namespace language {

struct Place {
  int line = 0;    // from 1
  int column = 0;  // from 1, in bytes
};

struct LanguageError {
  Place place;
  std::string reason;
};

// Thrown inside the interpreter and caught where a program is parsed or run.
[[noreturn]] inline void Fail(const Place& place, const std::string& reason) {
  throw LanguageError{place, reason};
}

}  // namespace language
