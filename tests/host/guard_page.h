// Whether host data a plug-in reads in place ends right before an inaccessible page: its last
// byte readable, the byte after it not, so that a read past the end faults.
#pragma once

#include <windows.h>

#include <cstddef>

inline bool EndsAtGuardPage(const void* data, size_t bytes) {
  if (data == nullptr || bytes == 0) return false;
  const auto* first = static_cast<const unsigned char*>(data);
  MEMORY_BASIC_INFORMATION last = {};
  MEMORY_BASIC_INFORMATION after = {};
  if (VirtualQuery(first + bytes - 1, &last, sizeof last) == 0) return false;
  if (VirtualQuery(first + bytes, &after, sizeof after) == 0) return false;
  return last.Protect == PAGE_READWRITE && after.Protect == PAGE_NOACCESS &&
         after.BaseAddress == first + bytes;
}
