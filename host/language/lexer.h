// The lexer: a program's text as tokens. Words are upper-cased and keep a "#" or "$" suffix;
// a run of digits followed by letters is a word too ("3D" in ZR CONVERT 3D TO 2D). Comments
// are dropped: REM at the start of a statement and "`" or "//" anywhere run to the end of the
// line, REMSTART at the start of a statement runs to the next line whose first word is REMEND.
// Lines end statements, and so does ":". A word may start with "#" (#CONSTANT). Text the lexer
// cannot read becomes an error token and the lexer goes on, so that the parser reports whichever
// error comes first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/language/place.h"

namespace language {

enum class TokenKind { kWord, kNumber, kString, kSymbol, kEndOfLine, kError, kEnd };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // the upper-cased word, the number as written, the string's characters,
                     // the symbol ("+", "<=", "(", ":", "." ...) or an error's reason
  Place place;
  std::string written;  // a word as the text writes it
};

// How a text is read: as a program, or as a runner script, which reads as scripts always have
// where the two differ. In a script the line of REMEND is a comment to its end, and a number is
// the float its decimal text reads as wherever an integer cannot hold it (past the 32-bit range,
// or -0); in a program the text after REMEND goes on, and such an integer is an error or 0.
enum class Dialect { kProgram, kScript };

// The tokens of the text, ending with kEnd. A character outside the language, a string without
// its closing quote, a bad number or a REMSTART without REMEND is a kError token at its place.
std::vector<Token> Lex(const std::string& text, Dialect dialect = Dialect::kProgram);

}  // namespace language
