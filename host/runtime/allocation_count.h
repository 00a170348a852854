// Counts the memory a loaded plug-in asks for: its imports of the C runtime's and Windows'
// allocators are pointed at forwarders that count each call and then allocate as asked.
#pragma once

#include <windows.h>

namespace host {

// Redirects every allocator the module imports (malloc, calloc, realloc, _strdup from msvcrt;
// HeapAlloc, HeapReAlloc, LocalAlloc, GlobalAlloc, VirtualAlloc from KERNEL32). Returns how
// many of them it imports. Redirecting a module twice changes nothing.
int CountAllocations(HMODULE module);

// Allocator calls made through redirected imports since the program started.
unsigned long AllocationCount();

}  // namespace host
