// Key names, scancodes and the characters they type.
#include "host/language/keys.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

namespace language {
namespace {

// The scancodes of the letters and digits, in the keyboard's rows.
const char kRowKeys[] = "1234567890";
// Runs parallel to kRowKeys, where the 0 comes last, after the 9.
const int kDigitScancodes[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
const char kLetters[] = "qwertyuiopasdfghjklzxcvbnm";
// Runs parallel to kLetters; a change to one needs the same change to the other.
const int kLetterScancodes[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32,
                                33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};

// The character a scancode types, or 0.
char CharacterOf(int scancode) {
  // The scancodes set the bound, because the string has a closing zero as well.
  for (size_t k = 0; k < sizeof kDigitScancodes / sizeof kDigitScancodes[0]; ++k) {
    if (kDigitScancodes[k] == scancode) return kRowKeys[k];
  }
  for (size_t k = 0; k < sizeof kLetterScancodes / sizeof kLetterScancodes[0]; ++k) {
    if (kLetterScancodes[k] == scancode) return kLetters[k];
  }
  return scancode == kScancodeSpace ? ' ' : '\0';
}

}  // namespace

// Appends to scancodes without clearing it. On a word that does not read, the keys before it stay
// in the list; an empty text reads as no keys.
bool ReadKeys(const std::string& text, std::vector<int>& scancodes) {
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    int scancode = 0;
    for (const NamedKey& key : kNamedKeys) {
      if (word == key.name) scancode = key.scancode;
    }
    // A single character is tried as a key before it is tried as a number: "5" is the digit key,
    // scancode 6, while "05" is scancode 5.
    if (scancode == 0 && word.size() == 1) {
      for (int code = 1; code < 256 && scancode == 0; ++code) {
        if (CharacterOf(code) == word[0] && word[0] != ' ') scancode = code;
      }
    }
    if (scancode == 0 && std::all_of(word.begin(), word.end(), [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
      // The limit of three digits keeps the number small; a longer one becomes 0 and is refused
      // like 0 itself.
      const long code = word.size() <= 3 ? std::strtol(word.c_str(), nullptr, 10) : 0;
      if (code >= 1 && code <= 255) scancode = static_cast<int>(code);
    }
    if (scancode == 0) return false;
    scancodes.push_back(scancode);
  }
  return true;
}

std::string TypedText(const std::vector<int>& scancodes) {
  // Shift counts wherever it stands in the list: 30 then 42 gives "A". Digits and the space stay
  // as they are.
  const bool shift =
      std::find(scancodes.begin(), scancodes.end(), kScancodeShift) != scancodes.end();
  for (int scancode : scancodes) {
    const char c = CharacterOf(scancode);
    if (c != '\0') {
      return std::string(
          1, shift ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
    }
  }
  return "";
}

}  // namespace language
