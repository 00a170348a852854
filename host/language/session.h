// What a running program shares with the world around it: where its output goes (PRINT, TEXT,
// the end of each frame), the mouse and keys of each frame, the frame limit and the random
// number generator. SYNC ends a frame; the
// frame limit ends a program that loops forever, as if its user had closed it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/language/place.h"

namespace language {

struct MouseState {
  int x = 0;
  int y = 0;
  int buttons = 0;        // MOUSECLICK(): 1 the left button, 2 the right one, 4 the middle one
  std::vector<int> keys;  // the scancodes of the keys held, in the order the input names them
};

class Output {
 public:
  virtual ~Output() = default;
  virtual void Print(const Place& place, const std::string& text) = 0;
  virtual void Text(const Place& place, int x, int y, const std::string& text, bool centred) = 0;
  virtual void FrameEnded(const Place& place, int frame) = 0;
};

// Thrown when the program ends normally before its last statement: at the frame limit, and at
// an END inside a function, which ends the whole program.
struct ProgramEnd {};

// A run's bounds. Work: each statement run counts one unit, each array element a DIM makes
// one, and each 64 bytes of a string that + makes one (a copy of a large string costs about what
// a statement does per 64 bytes); the default allows about a minute of the runner's work under
// Wine. A string holds at most kMostStringBytes.
constexpr long long kDefaultMostWork = 500000000;
constexpr size_t kMostStringBytes = 16u << 20;

// Thrown when a run passes one of its bounds, so that the runner can name the statement.
struct BoundPassed {
  Place place;
  std::string reason;
};

class Session {
 public:
  // mouse: one entry per frame, the last one kept after the input runs out (none: all zero).
  Session(Output& output, std::vector<MouseState> mouse, int frameLimit);

  Output& output() { return output_; }
  int frame() const { return frame_; }  // from 1
  const MouseState& Mouse() const;
  const std::vector<int>& Keys() const { return Mouse().keys; }
  bool KeyHeld(int scancode) const;
  std::string KeyText() const;  // INKEY$()
  // RND's generator: a 32-bit state s, 0 at the start, set by RANDOMIZE. Each RND(n) adds
  // 0x9E3779B9 to s, mixes z = s as z ^= z >> 16, z *= 0x85EBCA6B, z ^= z >> 13,
  // z *= 0xC2B2AE35, z ^= z >> 16 (all mod 2^32), and gives (z * (n + 1)) >> 32: 0 to n.
  void Randomize(uint32_t seed) { random_ = seed; }
  int32_t Random(int32_t most);
  // Ends the frame; throws ProgramEnd when it was the last one allowed.
  void EndFrame(const Place& place);
  // Counts a statement run; a frame that runs too many without a SYNC is an error, so that a
  // loop without SYNC does not hang the runner.
  void Step(const Place& place);
  // Counts work done at the place; passing the run's bound throws BoundPassed.
  void Work(const Place& place, long long units);
  // Checks and counts a string of `bytes` that + is about to make at the place.
  void MakeString(const Place& place, size_t bytes);
  void SetMostWork(long long units) { mostWork_ = units; }
  // The statement that Step counted last.
  const Place& place() const { return place_; }

 private:
  Output& output_;
  std::vector<MouseState> mouse_;
  int frameLimit_;
  int frame_ = 1;
  long long steps_ = 0;
  long long work_ = 0;
  long long mostWork_ = kDefaultMostWork;
  Place place_;
  uint32_t random_ = 0;
};

// Reads mouse input: one frame per entry "x, y", "x, y, buttons" or "x, y, buttons, keys" (the
// keys held, as ReadKeys reads them). In a file the entries are lines (blank lines and lines
// starting with "#" are skipped); on the command line they are separated by ";". False with the
// reason (naming the entry) when one does not read.
bool ReadMouseFile(const std::string& text, std::vector<MouseState>& mouse, std::string& why);
bool ReadMouseList(const std::string& list, std::vector<MouseState>& mouse, std::string& why);

}  // namespace language
