// The keyboard of a run without one: the keys a frame's input entry says are held, by name or
// by scancode (the runtime's DirectInput scancodes: 200 the up arrow, 57 the space bar).
#pragma once

#include <string>
#include <vector>

namespace language {

constexpr int kScancodeEscape = 1;
constexpr int kScancodeReturn = 28;
constexpr int kScancodeControl = 29;
constexpr int kScancodeShift = 42;
constexpr int kScancodeSpace = 57;
constexpr int kScancodeUp = 200;
constexpr int kScancodeLeft = 203;
constexpr int kScancodeRight = 205;
constexpr int kScancodeDown = 208;

// The keys that have a name of their own, in input entries ("up") and in the functions that
// read them (UPKEY()).
struct NamedKey {
  const char* name;
  int scancode;
};
inline constexpr NamedKey kNamedKeys[] = {
    {"up", kScancodeUp},         {"down", kScancodeDown},   {"left", kScancodeLeft},
    {"right", kScancodeRight},   {"space", kScancodeSpace}, {"return", kScancodeReturn},
    {"escape", kScancodeEscape}, {"shift", kScancodeShift}, {"control", kScancodeControl}};

// Reads "up space a 30": key names (up, down, left, right, space, return, escape, shift,
// control, a letter or a digit) and scancodes from 1 to 255, separated by spaces. False when
// one does not read.
bool ReadKeys(const std::string& text, std::vector<int>& scancodes);

// What INKEY$ gives for the keys held: the character of the first that types one (a letter,
// upper-case while shift is held, a digit or a space), else "".
std::string TypedText(const std::vector<int>& scancodes);

}  // namespace language
