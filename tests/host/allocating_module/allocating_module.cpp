// A module that allocates through every allocator the runtime counts, once each, and frees
// what it took: it shows that the count sees each kind of allocation a plug-in could make.
#include <windows.h>

#include <cstdlib>
#include <cstring>

extern "C" {

// Ten allocator calls: malloc, calloc, realloc, _strdup, operator new (through malloc),
// HeapAlloc, HeapReAlloc, LocalAlloc, GlobalAlloc and VirtualAlloc. Returns how many of them
// gave memory.
int __cdecl AllocateOnceEach() {
  int given = 0;
  void* block = std::malloc(16);
  given += block != nullptr;
  void* zeroed = std::calloc(4, 4);
  given += zeroed != nullptr;
  block = std::realloc(block, 64);
  given += block != nullptr;
  char* text = _strdup("copy");
  given += text != nullptr;
  int* volatile object = new int(7);  // volatile: the pair is not folded away
  given += object != nullptr;
  void* heap = HeapAlloc(GetProcessHeap(), 0, 32);
  given += heap != nullptr;
  heap = HeapReAlloc(GetProcessHeap(), 0, heap, 128);
  given += heap != nullptr;
  HLOCAL local = LocalAlloc(LMEM_FIXED, 8);
  given += local != nullptr;
  HGLOBAL global = GlobalAlloc(GMEM_FIXED, 8);
  given += global != nullptr;
  void* pages = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  given += pages != nullptr;

  VirtualFree(pages, 0, MEM_RELEASE);
  GlobalFree(global);
  LocalFree(local);
  HeapFree(GetProcessHeap(), 0, heap);
  delete object;
  std::free(text);
  std::free(zeroed);
  std::free(block);
  return given;
}
}
