// Comments, words and numbers of a runner script line.
#include "host/runner/statement.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace runner {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool IsWord(const std::string& run) {
  bool letter = false;
  for (char c : run) {
    if (!IsWordChar(c)) return false;
    if (std::isalpha(static_cast<unsigned char>(c))) letter = true;
  }
  return letter;
}

// Splits the argument part at its commas; false with the reason for a missing argument.
bool SplitArguments(const std::string& part, std::vector<Argument>& arguments, std::string& why) {
  size_t start = 0;
  for (int number = 1;; ++number) {
    const size_t comma = part.find(',', start);
    const std::string piece = Trim(part.substr(start, comma - start));
    if (piece.empty()) {
      why = "argument " + std::to_string(number) + " is missing";
      return false;
    }
    Argument argument;
    if (!ReadNumber(piece, argument)) {
      why = "bad number \"" + piece + "\"";
      return false;
    }
    arguments.push_back(argument);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace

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
  size_t end = line.find('`');
  const size_t slashes = line.find("//");
  if (slashes < end) end = slashes;
  return line.substr(0, end);
}

bool ReadNumber(const std::string& text, Argument& argument) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  bool integer = true;
  if (i < text.size() && text[i] == '.') {
    integer = false;
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    integer = false;
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  if (i != text.size()) return false;

  argument = Argument();
  argument.text = text;
  argument.integer = integer;
  if (integer) {
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    argument.fitsInt = errno == 0 && value >= INT32_MIN && value <= INT32_MAX;
    if (argument.fitsInt) argument.intValue = static_cast<int32_t>(value);
  }
  // strtof rounds the decimal text once, straight to the nearest 32-bit float.
  argument.floatValue = std::strtof(text.c_str(), nullptr);
  argument.fitsFloat = std::isfinite(argument.floatValue);
  return true;
}

bool ParseStatement(const std::string& code, Statement& statement, std::string& why) {
  statement = Statement();
  size_t i = 0;
  for (;;) {
    while (i < code.size() && IsSpace(code[i])) ++i;
    if (i == code.size()) return true;
    if (code[i] == '(' || code[i] == ',') break;
    size_t end = i;
    while (end < code.size() && !IsSpace(code[end]) && code[end] != ',' && code[end] != '(' &&
           code[end] != ')') {
      ++end;
    }
    const std::string run = code.substr(i, end - i);
    Argument probe;
    if (run.empty() || !IsWord(run) || ReadNumber(run, probe)) {
      // Arguments begin with a digit, a sign or a decimal point; anything else is misplaced.
      if (!run.empty() && (IsDigit(run[0]) || run[0] == '+' || run[0] == '-' || run[0] == '.'))
        break;
      why = "unexpected \"" + (run.empty() ? code.substr(i, 1) : run) + "\"";
      return false;
    }
    statement.words.push_back(Upper(run));
    i = end;
  }
  if (statement.words.empty()) {
    why = "a statement starts with its command words";
    return false;
  }

  std::string part = Trim(code.substr(i));
  if (!part.empty() && part.front() == '(') {
    if (part.back() != ')') {
      why = "missing \")\"";
      return false;
    }
    part = Trim(part.substr(1, part.size() - 2));
    if (part.empty()) return true;
  }
  return SplitArguments(part, statement.arguments, why);
}

}  // namespace runner
