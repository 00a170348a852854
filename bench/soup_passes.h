// One segment run over the whole triangle soup by each kernel: RayTriangleTest, its 4-wide and
// 8-wide forms and the Moller-Trumbore reference, as a bare call with the starting best and as the
// intersection commands run it (the nearest-hit rule). A bare call returns how many tests hit,
// a nearest-hit pass the number of the triangle it kept (0 for none).
// Shared by the native benchmark and the 32-bit one under Wine.
#pragma once

#include <vector>

#include "bench/triangle_soup.h"
#include "picking/triangle_batch.h"

using Soup = std::vector<SoupTriangle>;
using BatchedSoup = std::vector<TriangleBatch>;

// The soup a batch of eight triangles at a time, in the same order; the last batch may be short.
BatchedSoup BatchesOf(const Soup& soup);

int ScalarBareCall(const SoupSegment& s, const Soup& soup);
int ScalarNearestHit(const SoupSegment& s, const Soup& soup);
int MollerTrumboreBareCall(const SoupSegment& s, const Soup& soup);
int MollerTrumboreNearestHit(const SoupSegment& s, const Soup& soup);
int X4BareCall(const SoupSegment& s, const BatchedSoup& batches);
int X4NearestHit(const SoupSegment& s, const BatchedSoup& batches);
// The 8-wide AVX kernel: only where ProcessorHasAvx().
int X8BareCall(const SoupSegment& s, const BatchedSoup& batches);
int X8NearestHit(const SoupSegment& s, const BatchedSoup& batches);
