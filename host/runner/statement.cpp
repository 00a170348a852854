// Comments, words and numbers of a runner script line.
#include "host/runner/statement.h"

#include <cctype>

#include "host/common/number_text.h"

namespace runner {
namespace {

// A carriage return counts as blank, so a line cut from CRLF text at its line feed parses like any
// other.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Digits and underscores may stand anywhere, but at least one letter is required: "VECTOR3" and
// "3D" pass, "12" and "_" do not.
bool IsWord(const std::string& run) {
  bool letter = false;
  for (char c : run) {
    if (!IsWordChar(c)) return false;
    if (std::isalpha(static_cast<unsigned char>(c))) letter = true;
  }
  return letter;
}

// The end of the string whose opening quote is at `open`: its closing quote, or npos.
size_t ClosingQuote(const std::string& code, size_t open) { return code.find('"', open + 1); }

// The first comma of code[start, end) outside double quotes, or end; npos for a string
// without its closing quote.
size_t NextComma(const std::string& code, size_t start, size_t end) {
  for (size_t i = start; i < end; ++i) {
    if (code[i] == ',') return i;
    if (code[i] == '"') {
      i = ClosingQuote(code, i);
      if (i >= end) return std::string::npos;
    }
  }
  return end;
}

// Reads one argument: a string in quotes, or a number.
bool ReadArgument(const std::string& piece, Argument& argument) {
  if (piece.front() != '"') return ReadNumber(piece, argument);
  if (piece.size() < 2 || ClosingQuote(piece, 0) != piece.size() - 1) return false;
  argument = Argument();
  argument.text = piece.substr(1, piece.size() - 2);
  argument.isString = true;
  return true;
}

// Splits code[begin, end) at its commas; false with the reason for a missing argument, a bad
// number or string, whose column goes to *column.
bool SplitArguments(const std::string& code, size_t begin, size_t end,
                    std::vector<Argument>& arguments, std::string& why, int* column) {
  size_t start = begin;
  for (int number = 1;; ++number) {
    const size_t comma = NextComma(code, start, end);
    if (comma == std::string::npos) {
      why = "a string without its closing quote";
      return false;
    }
    size_t first = start;
    size_t last = comma;
    while (first < last && IsSpace(code[first])) ++first;
    while (last > first && IsSpace(code[last - 1])) --last;
    if (first == last) {
      why = "argument " + std::to_string(number) + " is missing";
      return false;
    }
    const std::string piece = code.substr(first, last - first);
    Argument argument;
    if (!ReadArgument(piece, argument)) {
      why = BadNumber(piece);
      if (column != nullptr) *column = static_cast<int>(first) + 1;
      return false;
    }
    argument.column = static_cast<int>(first) + 1;
    arguments.push_back(argument);
    if (comma == end) return true;
    start = comma + 1;
  }
}

}  // namespace

std::string BadNumber(const std::string& text) { return "bad number \"" + Excerpt(text) + "\""; }

std::string Statement::Words() const {
  std::string joined;
  for (const std::string& word : words) {
    if (!joined.empty()) joined += ' ';
    joined += word;
  }
  return joined;
}

std::string FirstWord(const std::string& line) {
  size_t begin = 0;
  while (begin < line.size() && IsSpace(line[begin])) ++begin;
  size_t end = begin;
  while (end < line.size() && IsWordChar(line[end])) ++end;
  std::string word = line.substr(begin, end - begin);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

std::string StripComment(const std::string& line) {
  if (FirstWord(line) == "rem") return std::string();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      i = ClosingQuote(line, i);
      if (i == std::string::npos) break;
    } else if (line[i] == '`' || line.compare(i, 2, "//") == 0) {
      return line.substr(0, i);
    }
  }
  return line;
}

bool ReadNumber(const std::string& text, Argument& argument) {
  host::NumberText number;
  if (!host::ReadNumber(text, number)) return false;
  argument = Argument();
  argument.text = text;
  argument.integer = number.integer;
  argument.fitsInt = number.fitsInt;
  argument.intValue = number.intValue;
  argument.fitsFloat = number.fitsFloat;
  argument.floatValue = number.floatValue;
  return true;
}

bool ParseStatement(const std::string& code, Statement& statement, std::string& why, int* column) {
  statement = Statement();
  size_t i = 0;
  for (;;) {
    while (i < code.size() && IsSpace(code[i])) ++i;
    if (i == code.size()) return true;
    if (code[i] == '(' || code[i] == ',' || code[i] == '"') break;
    size_t end = i;
    while (end < code.size() && !IsSpace(code[end]) && code[end] != ',' && code[end] != '(' &&
           code[end] != ')' && code[end] != '"') {
      ++end;
    }
    const std::string run = code.substr(i, end - i);
    Argument probe;
    if (run.empty() || !IsWord(run) || ReadNumber(run, probe)) {
      // Arguments begin with a digit, a sign or a decimal point; anything else is misplaced.
      if (!run.empty() && (IsDigit(run[0]) || run[0] == '+' || run[0] == '-' || run[0] == '.'))
        break;
      why = "unexpected \"" + Excerpt(run.empty() ? code.substr(i, 1) : run) + "\"";
      return false;
    }
    statement.words.push_back(Upper(run));
    statement.writtenWords.push_back(run);
    statement.wordColumns.push_back(static_cast<int>(i) + 1);
    i = end;
  }
  if (statement.words.empty()) {
    why = "a statement starts with its command words";
    return false;
  }

  size_t begin = i;
  // A word that the first comma follows at once stands where the first argument goes: a
  // malformed number such as 0x10 or abc, reported as one.
  const size_t lastWord = static_cast<size_t>(statement.wordColumns.back() - 1);
  if (code[begin] == ',' && statement.words.size() > 1 &&
      lastWord + statement.writtenWords.back().size() == begin) {
    begin = lastWord;
    statement.words.pop_back();
    statement.writtenWords.pop_back();
    statement.wordColumns.pop_back();
  }
  size_t end = code.size();
  while (end > begin && IsSpace(code[end - 1])) --end;
  if (code[begin] == '(') {
    if (code[end - 1] != ')' || end - begin < 2) {
      why = "missing \")\"";
      return false;
    }
    ++begin;
    --end;
    size_t inner = begin;
    while (inner < end && IsSpace(code[inner])) ++inner;
    if (inner == end) return true;
  }
  return SplitArguments(code, begin, end, statement.arguments, why, column);
}

}  // namespace runner
