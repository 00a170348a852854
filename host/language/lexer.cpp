// Splitting a program into tokens.
#include "host/language/lexer.h"

#include <cctype>

#include "host/common/excerpt.h"

namespace language {
namespace {

// The cast matters: the character functions are undefined for a negative char other than EOF.
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c); }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Moves one cursor, i_, through the text. Run picks a reader by the character at the cursor, and
// each reader must leave the cursor past what it took, or Run would not end. Bad input becomes a
// kError token and reading goes on after it.
class Lexer {
 public:
  Lexer(const std::string& text, Dialect dialect) : text_(text), dialect_(dialect) {
    // Skips a UTF-8 byte order mark; lineStart_ moves along so that the first character is still
    // in column 1.
    if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0) i_ = lineStart_ = 3;
  }

  std::vector<Token> Run() {
    while (i_ < text_.size()) {
      const char c = text_[i_];
      // The carriage return counts as a blank, so a line ending in CR LF ends once.
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        Advance(1);
      } else if (c == '\n') {
        // One token for a run of line ends: blank lines end no more statements, and a text of
        // millions of them stays small.
        if (!tokens_.empty() && tokens_.back().kind != TokenKind::kEndOfLine) {
          Push(TokenKind::kEndOfLine, "\n", Here());
        }
        // The line end's token is pushed before this point, so its place is on the line it closes.
        Advance(1);
        ++line_;
        lineStart_ = i_;
      } else if (c == '`' || text_.compare(i_, 2, "//") == 0) {
        // Stops at the line end without taking it, so Run still ends the statement and counts the
        // line.
        SkipToEndOfLine();
      } else if (c == '"') {
        String();
      } else if (IsDigit(c) || (c == '.' && i_ + 1 < text_.size() && IsDigit(text_[i_ + 1]))) {
        // A point starts a number only before a digit, as in .5; otherwise it falls through to
        // Symbol, which the parser needs for fields.
        Number();
      } else if (IsLetter(c) || (c == '#' && i_ + 1 < text_.size() && IsLetter(text_[i_ + 1]))) {
        Word();
      } else {
        Symbol();
      }
    }
    Push(TokenKind::kEnd, "", Here());
    return tokens_;
  }

 private:
  // Columns count bytes from 1, and a tab is one column.
  Place Here() const { return Place{line_, static_cast<int>(i_ - lineStart_) + 1}; }
  void Advance(size_t n) { i_ += n; }
  void Push(TokenKind kind, std::string text, Place place, std::string written = "") {
    tokens_.push_back(Token{kind, std::move(text), place, std::move(written)});
  }
  // REM and REMSTART open a comment only here: at the start, after a line end or after a colon.
  // Elsewhere they are ordinary words.
  bool AtStatementStart() const {
    if (tokens_.empty()) return true;
    const Token& last = tokens_.back();
    return last.kind == TokenKind::kEndOfLine ||
           (last.kind == TokenKind::kSymbol && last.text == ":");
  }
  void SkipToEndOfLine() {
    while (i_ < text_.size() && text_[i_] != '\n') Advance(1);
  }

  void String() {
    const Place start = Here();
    size_t end = i_ + 1;
    while (end < text_.size() && text_[end] != '"' && text_[end] != '\n') ++end;
    if (end == text_.size() || text_[end] != '"') {
      Push(TokenKind::kError, "a string without its closing quote", start);
      // The cursor stays on the line end, if there is one, so that the lines after the bad string
      // keep their numbers.
      i_ = end;
      return;
    }
    Push(TokenKind::kString, text_.substr(i_ + 1, end - i_ - 1), start);
    i_ = end + 1;
  }

  // Digits, a decimal point with digits, an exponent; digits followed by letters make a word.
  void Number() {
    const Place start = Here();
    size_t end = i_;
    while (end < text_.size() && IsDigit(text_[end])) ++end;
    const bool fraction = end < text_.size() && text_[end] == '.';
    // Lets a word begin with digits: 3dx becomes the word 3DX, and 1e, with no digits after the e,
    // the word 1E. But 1e5 stays a number.
    if (!fraction && end < text_.size() && IsLetter(text_[end]) && !IsExponent(end)) {
      while (end < text_.size() && IsWordChar(text_[end])) ++end;
      Push(TokenKind::kWord, Upper(text_.substr(i_, end - i_)), start, text_.substr(i_, end - i_));
      i_ = end;
      return;
    }
    if (fraction) {
      // Digits after the point are optional, so "5." is a number.
      ++end;
      while (end < text_.size() && IsDigit(text_[end])) ++end;
    }
    if (IsExponent(end)) {
      ++end;
      // IsExponent has already found a digit after the sign, so these reads stay inside the text.
      if (text_[end] == '+' || text_[end] == '-') ++end;
      while (end < text_.size() && IsDigit(text_[end])) ++end;
    }
    // Takes the whole run as one error, so 1.2.3 or 1e5x is reported once and not as several
    // tokens.
    if (end < text_.size() && (IsWordChar(text_[end]) || text_[end] == '.')) {
      size_t bad = end;
      while (bad < text_.size() && (IsWordChar(text_[bad]) || text_[bad] == '.')) ++bad;
      Push(TokenKind::kError, "bad number \"" + host::Excerpt(text_.substr(i_, bad - i_)) + "\"",
           start);
      i_ = bad;
      return;
    }
    // Keeps the digits as text; the parser turns them into a value and checks the range, with the
    // sign in front.
    Push(TokenKind::kNumber, text_.substr(i_, end - i_), start);
    i_ = end;
  }

  // "e" or "E" at k followed by digits, optionally signed.
  bool IsExponent(size_t k) const {
    if (k >= text_.size() || (text_[k] != 'e' && text_[k] != 'E')) return false;
    size_t d = k + 1;
    if (d < text_.size() && (text_[d] == '+' || text_[d] == '-')) ++d;
    return d < text_.size() && IsDigit(text_[d]);
  }

  void Word() {
    const Place start = Here();
    size_t end = i_ + 1;
    while (end < text_.size() && IsWordChar(text_[end])) ++end;
    // A word may end in one # or $, which belongs to its name; one that starts with # takes no
    // such ending.
    if (text_[i_] != '#' && end < text_.size() && (text_[end] == '#' || text_[end] == '$')) ++end;
    const std::string written = text_.substr(i_, end - i_);
    const std::string word = Upper(written);
    const bool statementStart = AtStatementStart();
    i_ = end;
    // The whole word is compared, so REMARK is not a comment.
    if (statementStart && word == "REM") {
      SkipToEndOfLine();
    } else if (statementStart && word == "REMSTART") {
      SkipBlockComment(start);
    } else {
      Push(TokenKind::kWord, word, start, written);
    }
  }

  // Whether only blanks stand before position k on its line.
  bool FirstOnItsLine(size_t k) const {
    while (k > 0 && (text_[k - 1] == ' ' || text_[k - 1] == '\t')) --k;
    // The start of the text counts as a line start, also when a byte order mark stands before it.
    return k == 0 || text_[k - 1] == '\n' || (k == 3 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0);
  }

  // Past the next line whose first word is REMEND, counting the lines on the way.
  void SkipBlockComment(const Place& start) {
    while (i_ < text_.size()) {
      if (text_[i_] == '\n') {
        Advance(1);
        ++line_;
        lineStart_ = i_;
      } else if (IsLetter(text_[i_]) && FirstOnItsLine(i_)) {
        size_t end = i_;
        while (end < text_.size() && IsWordChar(text_[end])) ++end;
        const bool remend = Upper(text_.substr(i_, end - i_)) == "REMEND";
        i_ = end;
        // In a script the rest of the REMEND line belongs to the comment; otherwise reading goes
        // on right after the word.
        if (remend && dialect_ == Dialect::kScript) SkipToEndOfLine();
        if (remend) return;
      } else {
        Advance(1);
      }
    }
    // The error points at the REMSTART, since the search has run to the end of the text.
    Push(TokenKind::kError, "REMSTART without REMEND", start);
  }

  void Symbol() {
    // Pairs are tried before single characters, or <= would become < and =. With a space between
    // them they stay two symbols.
    static const char* const kPairs[] = {"<>", "<=", ">="};
    for (const char* pair : kPairs) {
      if (text_.compare(i_, 2, pair) == 0) {
        Push(TokenKind::kSymbol, pair, Here());
        Advance(2);
        return;
      }
    }
    const char c = text_[i_];
    if (std::string("+-*/^=<>(),;:.").find(c) == std::string::npos) {
      Push(TokenKind::kError, std::string("unexpected character \"") + c + "\"", Here());
    } else {
      Push(TokenKind::kSymbol, std::string(1, c), Here());
    }
    // An unexpected character is stepped over too, so the rest of the text is still read.
    Advance(1);
  }

  // Refers to the caller's text, which must outlive the lexer; Lex uses it up within one
  // expression.
  const std::string& text_;
  const Dialect dialect_;
  size_t i_ = 0;
  size_t lineStart_ = 0;
  int line_ = 1;
  std::vector<Token> tokens_;
};

}  // namespace

std::vector<Token> Lex(const std::string& text, Dialect dialect) {
  return Lexer(text, dialect).Run();
}

}  // namespace language
