// The lexer: a program's text as tokens. Words are upper-cased and keep a "#" or "$" suffix;
// a run of digits followed by letters is a word too ("3D" in ZR CONVERT 3D TO 2D). Comments
// are dropped: REM at the start of a statement and "`" anywhere run to the end of the line,
// REMSTART at the start of a statement runs to the next REMEND. Lines end statements, and so
// does ":".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/language/place.h"

namespace language {

enum class TokenKind { kWord, kNumber, kString, kSymbol, kEndOfLine, kEnd };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // the upper-cased word, the number as written, the string's characters,
                     // or the symbol ("+", "<=", "(", ":", ...)
  Place place;
};

// The tokens of the text, ending with kEnd; throws LanguageError on a character outside the
// language, a string without its closing quote or a REMSTART without REMEND.
std::vector<Token> Lex(const std::string& text);

}  // namespace language
