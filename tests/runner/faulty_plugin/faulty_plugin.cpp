// A plug-in whose commands fail, to show how the runner ends then: a fault inside a call with
// its script line and exit code 4 instead of crashing, an abort with one line and exit code 5.
// Like every plug-in it imports MessageBoxA, which the runtime captures.
#include <windows.h>

#include <cstdlib>

extern "C" {

void __cdecl FaultyConstructor() {}
void __cdecl FaultyReceiveCoreDataPtr(void*) {}
void __cdecl FaultyDestructor() {}

int __cdecl ZR_Fault(int value) {
  if (value == 0) MessageBoxA(nullptr, "no fault", "FAULTY", MB_OK);
  volatile int* nowhere = nullptr;
  *nowhere = value;
  return value;
}

int __cdecl ZR_Abort(int value) {
  if (value == 0) MessageBoxA(nullptr, "no abort", "FAULTY", MB_OK);
  std::abort();
}
}
