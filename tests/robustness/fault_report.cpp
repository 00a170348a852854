// The fault filter and the hang watch share the description of the current call under a lock;
// neither returns to the plug-in once it has reported.
#include "tests/robustness/fault_report.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

// Guards the three variables below, which the calling thread writes and the watch thread reads.
CRITICAL_SECTION guard;
char current[4096];
bool inCall = false;
ULONGLONG callStart = 0;

void Report(const char* what) {
  EnterCriticalSection(&guard);
  std::fprintf(stderr, "\n%s during %s\n", what, inCall ? current : "no plug-in call");
  std::fflush(stderr);
  LeaveCriticalSection(&guard);
}

LONG WINAPI ReportFault(EXCEPTION_POINTERS* info) {
  char what[64];
  std::snprintf(what, sizeof what, "FAULT 0x%08lx",
                static_cast<unsigned long>(info->ExceptionRecord->ExceptionCode));
  Report(what);
  // Ends the process, so no value is returned to the system; exit code 4 marks a fault and 5 a
  // hang.
  ExitProcess(4);
}

DWORD WINAPI WatchForHangs(void*) {
  for (;;) {
    Sleep(100);
    EnterCriticalSection(&guard);
    // The limit is 5 * 1000 = 5000 ms, polled every 100 ms. callStart only means something while
    // inCall is set.
    const bool hung = inCall && GetTickCount64() - callStart > kHangSeconds * 1000ull;
    LeaveCriticalSection(&guard);
    if (hung) {
      Report("HANG (no return within the time limit)");
      ExitProcess(5);
    }
  }
}

}  // namespace

void InstallFaultReport() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Must come before the filter and the thread, since both enter the lock.
  InitializeCriticalSection(&guard);
  SetUnhandledExceptionFilter(ReportFault);
  // Closing the handle does not stop the thread, which runs until the process ends.
  CloseHandle(CreateThread(nullptr, 0, WatchForHangs, nullptr, 0, nullptr));
}

void BeginCall(const std::string& what) {
  EnterCriticalSection(&guard);
  // A description over 4095 characters is cut short; the "%s" keeps percent signs in it from being
  // read as formats.
  std::snprintf(current, sizeof current, "%s", what.c_str());
  callStart = GetTickCount64();
  inCall = true;
  LeaveCriticalSection(&guard);
}

void EndCall() {
  EnterCriticalSection(&guard);
  inCall = false;
  LeaveCriticalSection(&guard);
}
