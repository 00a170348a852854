// The generic cdecl call: one function type per slot count and result kind.
#include "host/runner/plugin_call.h"

#include <cstring>
#include <utility>

namespace runner {
namespace {

template <size_t>
using Slot = uint32_t;

template <class R, size_t... I>
R CallWith(FARPROC function, const uint32_t* slots, std::index_sequence<I...>) {
  using Signature = R(__cdecl*)(Slot<I>...);
  Signature typed;
  std::memcpy(&typed, &function, sizeof typed);
  return typed(slots[I]...);
}

template <class R>
R CallSlots(FARPROC function, const uint32_t* slots, size_t count) {
  switch (count) {
    case 0:
      return CallWith<R>(function, slots, std::make_index_sequence<0>());
    case 1:
      return CallWith<R>(function, slots, std::make_index_sequence<1>());
    case 2:
      return CallWith<R>(function, slots, std::make_index_sequence<2>());
    case 3:
      return CallWith<R>(function, slots, std::make_index_sequence<3>());
    case 4:
      return CallWith<R>(function, slots, std::make_index_sequence<4>());
    case 5:
      return CallWith<R>(function, slots, std::make_index_sequence<5>());
    case 6:
      return CallWith<R>(function, slots, std::make_index_sequence<6>());
    case 7:
      return CallWith<R>(function, slots, std::make_index_sequence<7>());
    default:
      return CallWith<R>(function, slots, std::make_index_sequence<kMaxSlots>());
  }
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
    CallSlots<void>(function, slots, count);
  }
  return value;
}

}  // namespace runner
