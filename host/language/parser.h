// The parser: tokens to a Program by recursive descent, with the usual precedence (from the
// lowest: OR and XOR, AND, NOT, comparisons, + and -, then *, / and MOD as one level, then the
// signs + and - before an operand, then ^). Every
// call of a builtin or a function is checked for its number of arguments here, and every
// block for its closing word, so that such errors show before the program runs.
#pragma once

#include <string>

#include "host/language/lexer.h"
#include "host/language/syntax_tree.h"
#include "host/language/vocabulary.h"

namespace language {

// The program of the text; throws LanguageError at the first error.
Program Parse(const std::string& text, const Vocabulary& vocabulary,
              Dialect dialect = Dialect::kProgram);

}  // namespace language
