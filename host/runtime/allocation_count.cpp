// The counting forwarders: one per allocator, each with the allocator's own signature, and the
// table that redirects a module's imports to them.
#include "host/runtime/allocation_count.h"

#include <cstdlib>
#include <cstring>

#include "host/runtime/import_slot.h"

namespace host {
namespace {

// Shared by all forwarders and changed only through InterlockedIncrement, so calls from several
// threads are not lost.
volatile LONG allocations = 0;

void Count() { InterlockedIncrement(&allocations); }

// These start as the host's own functions and are replaced in CountAllocations by what
// RedirectImport returns. The module's free is not redirected, so its blocks have to come from the
// allocator it imported.
decltype(&std::malloc) originalMalloc = &std::malloc;
decltype(&std::calloc) originalCalloc = &std::calloc;
decltype(&std::realloc) originalRealloc = &std::realloc;
decltype(&_strdup) originalStrdup = &_strdup;
decltype(&HeapAlloc) originalHeapAlloc = &HeapAlloc;
decltype(&HeapReAlloc) originalHeapReAlloc = &HeapReAlloc;
decltype(&LocalAlloc) originalLocalAlloc = &LocalAlloc;
decltype(&GlobalAlloc) originalGlobalAlloc = &GlobalAlloc;
decltype(&VirtualAlloc) originalVirtualAlloc = &VirtualAlloc;

// The calling convention has to match the import as well as the parameters, because the module
// calls through its slot without knowing of the swap. Counting comes first, so a failed allocation
// counts too.
void* __cdecl CountedMalloc(size_t size) {
  Count();
  return originalMalloc(size);
}
void* __cdecl CountedCalloc(size_t count, size_t size) {
  Count();
  return originalCalloc(count, size);
}
// Resizing an existing block counts like a new allocation.
void* __cdecl CountedRealloc(void* block, size_t size) {
  Count();
  return originalRealloc(block, size);
}
// Memory that _strdup obtains inside its own DLL does not pass through the module's imports, so
// one call counts once.
char* __cdecl CountedStrdup(const char* text) {
  Count();
  return originalStrdup(text);
}
LPVOID WINAPI CountedHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size) {
  Count();
  return originalHeapAlloc(heap, flags, size);
}
LPVOID WINAPI CountedHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size) {
  Count();
  return originalHeapReAlloc(heap, flags, block, size);
}
HLOCAL WINAPI CountedLocalAlloc(UINT flags, SIZE_T size) {
  Count();
  return originalLocalAlloc(flags, size);
}
HGLOBAL WINAPI CountedGlobalAlloc(UINT flags, SIZE_T size) {
  Count();
  return originalGlobalAlloc(flags, size);
}
LPVOID WINAPI CountedVirtualAlloc(LPVOID address, SIZE_T size, DWORD type, DWORD protection) {
  Count();
  return originalVirtualAlloc(address, size, type, protection);
}

// Function types are erased here so that allocators with different signatures fit one table.
struct Forwarder {
  const char* dll;
  const char* function;
  void* counted;
  void* original;  // where the forwarder's original pointer lives
  size_t originalSize;
};

// Function is deduced from both pointers, so a forwarder paired with an original of another
// signature does not compile.
template <class Function>
Forwarder Entry(const char* dll, const char* function, Function counted, Function* original) {
  void* address = nullptr;
  std::memcpy(&address, &counted, sizeof address);
  return {dll, function, address, original, sizeof *original};
}

}  // namespace

int CountAllocations(HMODULE module) {
  const Forwarder forwarders[] = {
      Entry("msvcrt.dll", "malloc", &CountedMalloc, &originalMalloc),
      Entry("msvcrt.dll", "calloc", &CountedCalloc, &originalCalloc),
      Entry("msvcrt.dll", "realloc", &CountedRealloc, &originalRealloc),
      Entry("msvcrt.dll", "_strdup", &CountedStrdup, &originalStrdup),
      Entry("kernel32.dll", "HeapAlloc", &CountedHeapAlloc, &originalHeapAlloc),
      Entry("kernel32.dll", "HeapReAlloc", &CountedHeapReAlloc, &originalHeapReAlloc),
      Entry("kernel32.dll", "LocalAlloc", &CountedLocalAlloc, &originalLocalAlloc),
      Entry("kernel32.dll", "GlobalAlloc", &CountedGlobalAlloc, &originalGlobalAlloc),
      Entry("kernel32.dll", "VirtualAlloc", &CountedVirtualAlloc, &originalVirtualAlloc),
  };
  int imported = 0;
  for (const Forwarder& f : forwarders) {
    DWORD* slot = FindImportSlot(module, f.dll, f.function);
    if (slot == nullptr) continue;
    ++imported;
    // Still counted as imported, but not redirected again: the slot now holds the forwarder, and
    // saving that as the original would make it call itself without end. A module importing malloc
    // and HeapAlloc thus gives 2 on the first call and on the second.
    if (reinterpret_cast<void*>(*slot) == f.counted) continue;
    void* original = RedirectImport(module, f.dll, f.function, f.counted);
    std::memcpy(f.original, &original, f.originalSize);
  }
  return imported;
}

// The cast keeps the count rising past 2147483647, where the signed LONG turns negative.
unsigned long AllocationCount() { return static_cast<unsigned long>(allocations); }

}  // namespace host
