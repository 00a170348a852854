// The thread's stack limits, as Windows and glibc report them.
#include "host/language/stack_room.h"

#include <cstdint>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

namespace language {
namespace {

// The lowest address of the thread's stack, or 0 when unknown.
uintptr_t StackLowEnd() {
#ifdef _WIN32
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return low;
#else
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* low = nullptr;
  size_t size = 0;
  const int got = pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_destroy(&attributes);
  return got == 0 ? reinterpret_cast<uintptr_t>(low) : 0;
#endif
}

}  // namespace

std::ptrdiff_t StackRoom() {
  static const uintptr_t low = StackLowEnd();
  const uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (low == 0 || here < low) return PTRDIFF_MAX;
  return static_cast<std::ptrdiff_t>(here - low);
}

}  // namespace language
