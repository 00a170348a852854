// What "ZR GET PICK POLY" hands out, as the picking tests read it: the polygon number it
// returns, and the normal and plane constant it puts into the host's pick vector and distance.
#pragma once

#include <glm/vec3.hpp>

#include "host/runtime/host_runtime.h"

struct PickPoly {
  int number;
  glm::vec3 normal;
  float planeD;
};

inline PickPoly ReadPickPoly(const host::Runtime& runtime) {
  const int number = runtime.Call<int>("ZR_GetPickPoly");
  const host::PickResult pick = runtime.pickResult();
  return {number, glm::vec3(pick.x, pick.y, pick.z), pick.distance};
}
