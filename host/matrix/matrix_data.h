// The stand-in Matrix module's vertex record, one corner of one tile of a terrain matrix. The
// plug-in reads these records in place, so their first 36 bytes follow the host's layout.
#pragma once

#include <cstddef>
#include <cstdint>

struct HostMatrixVertex {
  float x;              // relative to the matrix's position
  float z;              // the second float is z, not y
  float negatedHeight;  // the host keeps the height negated
  uint8_t reserved[24];
};

static_assert(offsetof(HostMatrixVertex, x) == 0, "host matrix vertex layout");
static_assert(offsetof(HostMatrixVertex, z) == 4, "host matrix vertex layout");
static_assert(offsetof(HostMatrixVertex, negatedHeight) == 8, "host matrix vertex layout");
static_assert(sizeof(HostMatrixVertex) == 36, "host matrix vertex layout");

// The byte the unread part of each record is filled with, so a wrong read shows.
constexpr uint8_t kMatrixVertexGapFill = 0xC5;
