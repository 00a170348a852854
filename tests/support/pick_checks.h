// The check the tests make of the host's four pick variables after a command: all four at the
// values given, compared exactly, with every one that differs named in the failure.
#pragma once

#include <gtest/gtest.h>

#include "host/runtime/host_runtime.h"

inline ::testing::AssertionResult PickResultIs(const host::PickResult& pick, float x, float y,
                                               float z, float distance) {
  if (pick.x == x && pick.y == y && pick.z == z && pick.distance == distance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "pick vector (" << pick.x << ", " << pick.y << ", " << pick.z << ") and distance "
         << pick.distance << ", expected (" << x << ", " << y << ", " << z << ") and " << distance;
}
