// The terrain's early-out: a test that the horizontal inside test rejects a triangle's crossing,
// made before the exact arithmetic that finds the crossing, and only where that is certain, so
// that no result changes. Used with the vector kernels, on whole batches.
#pragma once

#include "picking/matrix_vertex.h"
#include "picking/triangle_batch.h"

// Below this, in x and z, no edge value of the horizontal inside test can overflow.
constexpr float kCrossingBoxLimit = 0x1p60f;

// The x-z box that holds every crossing point the kernels can compute on a segment; usable only
// when everything in it is finite and below kCrossingBoxLimit.
struct CrossingBox {
  float xLow, xHigh, zLow, zHigh;
  bool usable;
};

CrossingBox CrossingBoxOf(const Vec3f& start, const Vec3f& segment);

// The lanes of batch, as bits, for which HorizontalEdgeTest rejects every point of box: eight
// lanes at once with the AVX kernel, four at a time with SSE2 otherwise.
unsigned SurelyOutside(const TriangleBatch& batch, const CrossingBox& box);

// Whether a command runs the early-out on a grid that spans (x0, z0) to (x1, z1), decided once a
// call: only when it is turned on, the box is usable, and it is worth its cost. Each batch it
// cannot skip costs it about half the 8-wide kernel's time, so it pays only where the box covers
// a small part of the grid. A box of no area (a vertical segment, or one along a grid line)
// always pays.
bool EarlyOutPays(const CrossingBox& box, float x0, float z0, float x1, float z1);

// OfferBatch with HorizontalEdgeTest, skipped when every lane of the batch is surely outside.
void OfferBatchUnlessOutside(NearestHit* search, const TriangleBatch& batch, const Vec3f& start,
                             const Vec3f& segment, const CrossingBox& box);

// The lanes of batch, as bits, that lie so far to one side of the segment's x-z line that
// HorizontalEdgeTest rejects every crossing on it (a usable box of the segment).
unsigned SurelyOffLine(const TriangleBatch& batch, const Vec3f& start, const Vec3f& segment);

// What each group of tiles is judged against before it is built into a batch: nothing, the
// segment's box (one point for a vertical segment), or the segment's x-z line, which rules out
// most of a long segment's box.
enum class GroupTest { None, Box, Line };

// The box where it pays (boxPays: EarlyOutPays), the line elsewhere; none when the early-out is
// turned off or the box is not usable.
GroupTest GroupTestFor(const CrossingBox& box, bool boxPays);

// One ZR INTERSECT MATRIX call's pass over the whole groups of four tiles of its grid.
struct TileScan {
  const MatrixVertex* records;  // the grid's vertex data
  int triangleCount;            // two a tile
  Vec3f position;               // the matrix's, added to every record
  Vec3f start, segment;
  CrossingBox box;  // CrossingBoxOf(start, segment)
  GroupTest test;   // GroupTestFor that box
};

// Offers the triangles of every whole group of four tiles a batch at a time, read straight from
// the records, and returns how many it offered (a multiple of eight). With a test, each group
// is first judged from its records as they are loaded, and one whose eight triangles it rules
// out is never built into a batch. Eight lanes at once with the AVX
// kernel, four at a time with SSE2; a vector kernel must be selected.
int OfferTileGroups(const TileScan& scan, NearestHit* search);

// The lanes of the group of four tiles whose first record is group that test rules out (Box:
// SurelyOutside, Line: SurelyOffLine, for a segment with a usable box), judged from the records
// as OfferTileGroups judges them: triangle first + lane of the group in bit lane.
unsigned TileGroupOutside(const MatrixVertex* group, const Vec3f& position, const Vec3f& start,
                          const Vec3f& segment, GroupTest test);

// Whether EarlyOutPays may say yes: always, unless a test or a benchmark turns the early-out off
// to compare the commands with and without it.
void UseTerrainEarlyOut(bool use);
