// Calling a command export generically, as the runtime does: every argument in one 32-bit
// stack slot (cdecl), and the result read as its command-table letter says: L from the integer
// result register, O from the x87 stack as a double, nothing for a command without a result.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace runner {

constexpr size_t kMaxSlots = 8;

struct CallValue {
  char letter = 0;  // 'L', 'O' or 0 for no result
  int32_t integer = 0;
  double real = 0.0;
};

// Calls the export with count (at most kMaxSlots) argument slots.
CallValue CallExport(FARPROC function, char resultLetter, const uint32_t* slots, size_t count);

}  // namespace runner
