// The benchmarks' one-million-triangle soup and the two sets of segments run over it, drawn
// once from fixed seeds so that every benchmark of a run sees the same data.
#pragma once

#include <vector>

#include "picking/ray_triangle.h"

struct SoupTriangle {
  Vec3f a, b, c;
};

struct SoupSegment {
  Vec3f start, segment;
};

// One million triangles, each with its three vertices anywhere in [-10, 10)^3.
const std::vector<SoupTriangle>& TriangleSoup();

// Segments of length 1 anywhere in the soup's box: few triangles' planes cross them, and a
// fraction of a percent of the tests hit.
const std::vector<SoupSegment>& MostlyMissSegments();

// Segments of length 40 through the middle of the box, reaching past its faces: about a
// quarter of the tests hit.
const std::vector<SoupSegment>& OftenHitSegments();

// How many segments each set holds; a soup benchmark runs each of them once.
constexpr int kSoupSegmentCount = 20;
