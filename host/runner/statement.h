// One line of a runner script: its comment removed, its command words and its numeric
// arguments, each argument kept as written together with its integer and float readings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/common/excerpt.h"

namespace runner {

struct Argument {
  std::string text;        // as written; a string's characters without its quotes
  bool isString = false;   // written in double quotes
  int column = 0;          // where it starts in the line, from 1
  bool integer = false;    // written without a decimal point or exponent
  bool fitsInt = false;    // an integer within the 32-bit signed range; from a program, also a
                           // float whose integer part is one
  int32_t intValue = 0;    // valid when fitsInt
  bool fitsFloat = false;  // finite when read as a 32-bit float
  float floatValue = 0.0f;
};

struct Statement {
  std::vector<std::string> words;         // upper case
  std::vector<std::string> writtenWords;  // the same words as written
  std::vector<int> wordColumns;           // where each starts in the line, from 1
  std::vector<Argument> arguments;
  std::string Words() const;  // the words joined by single spaces
};

// The line without its comment: from "`" or "//" outside double quotes to the end of the line,
// or the whole line when its first word is "rem". The words "remstart" and "remend" are left for
// the reader of the script, which skips the lines between them.
std::string StripComment(const std::string& line);

// The first word of a line, lower case, or empty.
std::string FirstWord(const std::string& line);

// Reads a number as the language writes it (host::ReadNumber) into an argument; false when the
// text is not such a number.
bool ReadNumber(const std::string& text, Argument& argument);

// Parses a line without its comment into words and arguments: words first, then the arguments
// separated by commas, optionally enclosed in one pair of parentheses. An argument is a number
// or a string in double quotes, which holds no double quote. False with the reason
// when the line is malformed, and for a bad number its column (from 1) in *column when given;
// an empty line gives a statement without words.
bool ParseStatement(const std::string& code, Statement& statement, std::string& why,
                    int* column = nullptr);

using host::Excerpt;

// "bad number \"TEXT\"", with the text as Excerpt gives it.
std::string BadNumber(const std::string& text);

}  // namespace runner
