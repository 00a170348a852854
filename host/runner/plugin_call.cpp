// The generic cdecl call: one function type per slot count and result kind.
#include "host/runner/plugin_call.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace runner {
namespace {

// Turns a slot count known only at run time into a call through a function type with exactly that
// many uint32_t parameters. CallExport picks the return type from the result letter, CallSlots
// picks the instantiation from a table indexed by count, and CallWith expands the slots into
// arguments. Slot ignores its index; it only repeats uint32_t once per slot.
template <size_t>
using Slot = uint32_t;

template <class R, size_t... I>
R CallWith(FARPROC function, const uint32_t* slots, std::index_sequence<I...>) {
  using Signature = R(__cdecl*)(Slot<I>...);
  Signature typed;
  // Copies the pointer's bits, which avoids a cast between unrelated function types.
  std::memcpy(&typed, &function, sizeof typed);
  return typed(slots[I]...);
}

template <class R, size_t Count>
R CallWithCount(FARPROC function, const uint32_t* slots) {
  return CallWith<R>(function, slots, std::make_index_sequence<Count>());
}

// One caller per slot count from 0 to kMaxSlots; a larger count passes kMaxSlots slots.
template <class R, size_t... Count>
R CallSlots(FARPROC function, const uint32_t* slots, size_t count, std::index_sequence<Count...>) {
  using Caller = R (*)(FARPROC, const uint32_t*);
  static constexpr Caller kCallers[] = {&CallWithCount<R, Count>...};
  return kCallers[std::min(count, kMaxSlots)](function, slots);
}

template <class R>
R CallSlots(FARPROC function, const uint32_t* slots, size_t count) {
  // One more than kMaxSlots because the table also has an entry for 0 slots.
  return CallSlots<R>(function, slots, count, std::make_index_sequence<kMaxSlots + 1>());
}

}  // namespace

CallValue CallExport(FARPROC function, char resultLetter, const uint32_t* slots, size_t count) {
  CallValue value;
  value.letter = resultLetter;
  if (resultLetter == 'L') {
    value.integer = static_cast<int32_t>(CallSlots<uint32_t>(function, slots, count));
  } else if (resultLetter == 'O') {
    value.real = CallSlots<double>(function, slots, count);
  } else {
    // Any other letter calls the export as void and leaves both numbers of the value at 0.
    CallSlots<void>(function, slots, count);
  }
  return value;
}

}  // namespace runner
