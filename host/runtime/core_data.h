// The core-data record the stand-in runtime hands to a plug-in. Only the three module handles
// are filled in; the rest of the record is the runtime's and stays zero.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

struct HostCoreData {
  uint8_t other0[100];
  HMODULE basic3d;  // 100
  uint8_t other1[4];
  HMODULE matrix;  // 108
  uint8_t other2[16];
  HMODULE vectors;  // 128
  uint8_t other3[380];
};

static_assert(offsetof(HostCoreData, basic3d) == 100, "core data layout");
static_assert(offsetof(HostCoreData, matrix) == 108, "core data layout");
static_assert(offsetof(HostCoreData, vectors) == 128, "core data layout");
static_assert(sizeof(HostCoreData) == 512, "core data layout");
