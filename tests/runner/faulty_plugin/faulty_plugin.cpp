// A plug-in whose one command faults, to show that the runner reports a fault inside a call
// with its script line and exit code 4 instead of crashing. Like every plug-in it imports
// MessageBoxA, which the runtime captures.
#include <windows.h>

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
}
