// The range loop both screen picks run: every number from first to last, both included,
// counting down when first > last, intersected in turn. A hit is kept when it is strictly nearer
// than the best so far, which starts at the far distance: a tie stays with the number visited
// first, and a distance that is not a number never wins. The kept hit's polygon is copied out
// of PickPolyRecord at once, since the next intersection overwrites it.
#pragma once

#include "picking/pick_result.h"

struct RangeHit {
  int number;  // the winning number, or the caller's no-hit number
  float distance;
  PickPolyRecord polygon;
};

// intersect(number) runs one intersection and returns its distance, 0 for no hit.
template <class Intersect>
RangeHit NearestInRange(int first, int last, float farPlane, int noHit, Intersect intersect) {
  RangeHit best = {noHit, farPlane, {}};
  const int step = first > last ? -1 : 1;
  for (int number = first;; number += step) {
    const float distance = intersect(number);
    if (distance > 0.0f && distance < best.distance) best = {number, distance, pickPolyRecord};
    if (number == last) break;
  }
  return best;
}
