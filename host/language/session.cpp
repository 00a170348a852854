// Frames, the mouse of each, and reading mouse input.
#include "host/language/session.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "host/language/keys.h"

namespace language {
namespace {

// Steps are counted per frame, since EndFrame sets the count back to zero; the work bound runs
// over the whole program.
constexpr long long kMostStepsPerFrame = 50000000;

// Takes the text only if all of it, blanks at the ends aside, is one decimal integer; on false,
// value is left as it was.
bool ReadInt(const std::string& text, int& value) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  const std::string digits = text.substr(begin, end - begin);
  if (digits.empty()) return false;
  char* stop = nullptr;
  errno = 0;
  const long read = std::strtol(digits.c_str(), &stop, 10);
  // The stop check turns down "12a", errno catches what overflows long, and the INT range matters
  // where long is wider than int.
  if (*stop != '\0' || errno != 0 || read < INT_MIN || read > INT_MAX) return false;
  value = static_cast<int>(read);
  return true;
}

bool ReadEntry(const std::string& entry, MouseState& state) {
  std::vector<std::string> fields;
  std::istringstream in(entry);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  // getline gives no empty field after a final comma, so without this "1,2," would pass as two
  // fields.
  if (!entry.empty() && entry.back() == ',') return false;
  if (fields.size() < 2 || fields.size() > 4) return false;
  state = MouseState();
  return ReadInt(fields[0], state.x) && ReadInt(fields[1], state.y) &&
         (fields.size() == 2 || ReadInt(fields[2], state.buttons)) &&
         (fields.size() < 4 || ReadKeys(fields[3], state.keys));
}

}  // namespace

Session::Session(Output& output, std::vector<MouseState> mouse, int frameLimit)
    : output_(output), mouse_(std::move(mouse)), frameLimit_(frameLimit) {}

const MouseState& Session::Mouse() const {
  static const MouseState kStill;
  if (mouse_.empty()) return kStill;
  // Frames count from 1, indexes from 0: with 3 entries, frame 5 reads index 2. The empty case has
  // to return first, as size() - 1 would wrap around.
  return mouse_[std::min(static_cast<size_t>(frame_ - 1), mouse_.size() - 1)];
}

bool Session::KeyHeld(int scancode) const {
  const std::vector<int>& keys = Keys();
  return std::find(keys.begin(), keys.end(), scancode) != keys.end();
}

std::string Session::KeyText() const { return TypedText(Keys()); }

int32_t Session::Random(int32_t most) {
  // The step is odd, so the state passes through all 2^32 values before it repeats.
  random_ += 0x9E3779B9u;
  uint32_t z = random_;
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  z ^= z >> 16;
  // The high half of the 64-bit product scales z to the range: for most = 9, z = 0x80000000 gives
  // 5. Adding 1 after widening keeps the largest int32_t from overflowing.
  return static_cast<int32_t>((static_cast<uint64_t>(z) * (static_cast<uint64_t>(most) + 1)) >> 32);
}

void Session::EndFrame(const Place& place) {
  // Reported before the limit is checked, so that the last frame allowed reaches the output too.
  output_.FrameEnded(place, frame_);
  steps_ = 0;
  if (frame_ >= frameLimit_) throw ProgramEnd();
  ++frame_;
}

void Session::Step(const Place& place) {
  // Set before Work, which may throw, so that place() already names this statement.
  place_ = place;
  Work(place, 1);
  if (++steps_ > kMostStepsPerFrame) {
    Fail(place, "frame " + std::to_string(frame_) + " ran " + std::to_string(kMostStepsPerFrame) +
                    " statements without a SYNC");
  }
}

void Session::Work(const Place& place, long long units) {
  work_ += units;
  if (work_ > mostWork_) {
    throw BoundPassed{place, "the run passed its bound of " + std::to_string(mostWork_) +
                                 " units of work (--max-work raises it)"};
  }
}

void Session::MakeString(const Place& place, size_t bytes) {
  if (bytes > kMostStringBytes) {
    throw BoundPassed{place, "a string would hold " + std::to_string(bytes) + " bytes, more than " +
                                 std::to_string(kMostStringBytes)};
  }
  // Rounds down: a string under 64 bytes adds no work, one of the full 16 MiB adds 262144 units.
  Work(place, static_cast<long long>(bytes / 64));
}

bool ReadMouseFile(const std::string& text, std::vector<MouseState>& mouse, std::string& why) {
  std::istringstream in(text);
  std::string line;
  // Skipped lines are numbered too, so the reason gives the line's real position in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    MouseState state;
    if (!ReadEntry(line, state)) {
      why = "line " + std::to_string(number) + ": expected \"x, y[, buttons[, keys]]\"";
      return false;
    }
    mouse.push_back(state);
  }
  return true;
}

bool ReadMouseList(const std::string& list, std::vector<MouseState>& mouse, std::string& why) {
  std::istringstream in(list);
  std::string entry;
  for (int number = 1; std::getline(in, entry, ';'); ++number) {
    MouseState state;
    if (!ReadEntry(entry, state)) {
      why = "entry " + std::to_string(number) + " (\"" + entry +
            "\"): expected \"x,y[,buttons[,keys]]\"";
      return false;
    }
    mouse.push_back(state);
  }
  // An empty list is refused here, while a file without entries is accepted.
  if (mouse.empty()) {
    why = "no entries";
    return false;
  }
  return true;
}

}  // namespace language
