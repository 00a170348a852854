// Floats and whole nearest-hit searches compared bit for bit, and triangles put into batches, for
// the tests that hold the early-outs to the searches without them.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "picking/ray_triangle.h"
#include "picking/triangle_batch.h"

inline std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline bool SameSearch(const NearestHit& p, const NearestHit& q) {
  return p.polyNumber == q.polyNumber && Bits(p.best) == Bits(q.best) &&
         Bits(p.nearest) == Bits(q.nearest) && Bits(p.normal.x) == Bits(q.normal.x) &&
         Bits(p.normal.y) == Bits(q.normal.y) && Bits(p.normal.z) == Bits(q.normal.z) &&
         Bits(p.planeD) == Bits(q.planeD);
}

// The triangles (anything with corners a, b, c) in batches of kBatchWidth, numbered in order;
// the last batch may use fewer lanes.
template <class Triangle>
std::vector<TriangleBatch> BatchesOf(const std::vector<Triangle>& triangles) {
  std::vector<TriangleBatch> batches((triangles.size() + kBatchWidth - 1) / kBatchWidth,
                                     TriangleBatch{});
  for (size_t i = 0; i < triangles.size(); ++i) {
    const Triangle& t = triangles[i];
    AddToBatch(&batches[i / kBatchWidth], int(i), t.a, t.b, t.c);
  }
  return batches;
}
