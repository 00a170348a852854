// The terrain's early-out as ZR INTERSECT MATRIX runs it, group by group of four tiles straight
// from the host's vertex records: a lane it calls outside (in its SSE2 and AVX forms alike, and
// as SurelyOutside calls it on the same triangles in a batch) is one the scalar kernel does not
// hit, and OfferTileGroups, with and without the early-out, keeps the bits of the scalar search.
// The segments are the ones at its edges: boxes that reach a group's outermost record or stop one
// float short of it, in x and in z; vertical segments exactly through grid corners and on tile
// edges; segments along a row of tiles. The grids have tile counts that are not whole groups, and
// one has a hole of heights that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "picking/crossing_box.h"
#include "tests/native/ray_triangle_random.h"
#include "tests/native/search_bits.h"
#include "tests/native/vector_kernels.h"

namespace {

struct Segment {
  Vec3f start, segment;
  bool acrossGrid = false;  // a long one, from above one side of the grid to below the other
};

// A grid as the host keeps it: tile (tx, tz) of a row-major grid is records 4j to 4j + 3, its
// corners (0, 0), (0, 1), (1, 1), (1, 0) in grid steps, relative to the matrix's position, the
// height negated.
struct RecordGrid {
  int tilesX, tilesZ;
  float spacing;
  Vec3f position;
  int wallColumn;  // when not 0, grid column wallColumn lies on the one before it in x
  std::vector<MatrixVertex> records;

  float GridX(int gx) const {
    return spacing * float(wallColumn != 0 && gx >= wallColumn ? gx - 1 : gx);
  }

  int TriangleCount() const { return int(records.size()) / 2; }

  Vec3f World(int k) const {
    const MatrixVertex& r = records[size_t(k)];
    return {position.x + r.x, position.y - r.negatedHeight, position.z + r.z};
  }
  // Triangle i as the command reads it: vertices 2i, 2i + 1 and 2i + 2 (i even) or 2i - 2.
  void Vertices(int i, Vec3f* a, Vec3f* b, Vec3f* c) const {
    *a = World(2 * i);
    *b = World(2 * i + 1);
    *c = World(i % 2 == 0 ? 2 * i + 2 : 2 * i - 2);
  }
  // A grid corner in world space, at the height its first record gives it.
  Vec3f Corner(int gx, int gz) const {
    return {position.x + GridX(gx), 0.0f, position.z + spacing * float(gz)};
  }
};

RecordGrid MakeGrid(int tilesX, int tilesZ, float spacing, Vec3f position, int wallColumn,
                    const std::function<float(int, int)>& height) {
  RecordGrid grid = {tilesX, tilesZ, spacing, position, wallColumn, {}};
  constexpr int kCornerX[4] = {0, 0, 1, 1};
  constexpr int kCornerZ[4] = {0, 1, 1, 0};
  for (int tz = 0; tz < tilesZ; ++tz) {
    for (int tx = 0; tx < tilesX; ++tx) {
      for (int c = 0; c < 4; ++c) {
        MatrixVertex v;
        std::memset(&v, 0xC5, sizeof v);
        const int gx = tx + kCornerX[c], gz = tz + kCornerZ[c];
        v.x = grid.GridX(gx);
        v.z = spacing * float(gz);
        v.negatedHeight = -height(gx, gz);
        grid.records.push_back(v);
      }
    }
  }
  return grid;
}

NearestHit ScalarSearch(const RecordGrid& grid, const Segment& s) {
  NearestHit search = BeginNearestHit(s.segment);
  for (int i = 0; i < grid.TriangleCount(); ++i) {
    Vec3f a, b, c;
    grid.Vertices(i, &a, &b, &c);
    OfferTriangle(&search, i, s.start, s.segment, a, b, c, InsideTest::HorizontalEdgeTest);
  }
  return search;
}

// The command's pass: whole groups by OfferTileGroups, the rest one by one.
NearestHit CommandSearch(const RecordGrid& grid, const Segment& s, GroupTest test) {
  NearestHit search = BeginNearestHit(s.segment);
  const CrossingBox box = CrossingBoxOf(s.start, s.segment);
  const TileScan scan = {
      grid.records.data(), grid.TriangleCount(), grid.position, s.start, s.segment, box, test};
  const int offered = OfferTileGroups(scan, &search);
  for (int i = offered; i < grid.TriangleCount(); ++i) {
    Vec3f a, b, c;
    grid.Vertices(i, &a, &b, &c);
    OfferTriangle(&search, i, s.start, s.segment, a, b, c, InsideTest::HorizontalEdgeTest);
  }
  return search;
}

struct Tally {
  long groups = 0;
  long skipped = 0;       // groups whose eight lanes are all outside the box
  long lineSkipped = 0;   // groups whose eight lanes are all off the line
  long acrossGroups = 0;  // on segments across the grid: groups
  long acrossSkipped = 0;
  long acrossLineSkipped = 0;
  long hitGroups = 0;
  long searches = 0;
  long hits = 0;
};

void ExpectGroupsExact(const RecordGrid& grid, const Segment& s, const std::string& label,
                       Tally* tally) {
  const CrossingBox box = CrossingBoxOf(s.start, s.segment);
  const float best = BeginNearestHit(s.segment).best;
  for (int first = 0; first + kBatchWidth <= grid.TriangleCount(); first += kBatchWidth) {
    const MatrixVertex* group = grid.records.data() + 2 * first;
    TriangleBatch batch = {};
    for (int lane = 0; lane < kBatchWidth; ++lane) {
      Vec3f a, b, c;
      grid.Vertices(first + lane, &a, &b, &c);
      AddToBatch(&batch, first + lane, a, b, c);
    }
    std::vector<unsigned> verdicts, lineVerdicts;
    for (const VectorKernel& kernel : VectorKernels()) {
      SelectTriangleKernel(kernel.kernel);
      verdicts.push_back(
          TileGroupOutside(group, grid.position, s.start, s.segment, GroupTest::Box));
      verdicts.push_back(SurelyOutside(batch, box));
      lineVerdicts.push_back(
          TileGroupOutside(group, grid.position, s.start, s.segment, GroupTest::Line));
      lineVerdicts.push_back(SurelyOffLine(batch, s.start, s.segment));
    }
    SelectTriangleKernel(TriangleKernel::Sse2);
    for (unsigned other : verdicts) {
      ASSERT_EQ(other, verdicts.front()) << label << ": group from triangle " << first;
    }
    for (unsigned other : lineVerdicts) {
      ASSERT_EQ(other, lineVerdicts.front()) << label << ": group from triangle " << first;
    }
    const unsigned outside = verdicts.front();
    const unsigned offLine = lineVerdicts.front();
    bool groupHit = false;
    for (int lane = 0; lane < kBatchWidth; ++lane) {
      TriangleHit hit;
      const bool hitLane =
          RayTriangleTest(s.start, s.segment, {batch.ax[lane], batch.ay[lane], batch.az[lane]},
                          {batch.bx[lane], batch.by[lane], batch.bz[lane]},
                          {batch.cx[lane], batch.cy[lane], batch.cz[lane]},
                          InsideTest::HorizontalEdgeTest, best, &hit);
      groupHit = groupHit || hitLane;
      ASSERT_FALSE(hitLane && ((outside >> lane) & 1) != 0)
          << label << ": triangle " << first + lane << " called outside but hit";
      ASSERT_FALSE(hitLane && ((offLine >> lane) & 1) != 0)
          << label << ": triangle " << first + lane << " called off the line but hit";
    }
    ++tally->groups;
    tally->skipped += outside == (1u << kBatchWidth) - 1;
    tally->lineSkipped += offLine == (1u << kBatchWidth) - 1;
    if (s.acrossGrid) {
      ++tally->acrossGroups;
      tally->acrossSkipped += outside == (1u << kBatchWidth) - 1;
      tally->acrossLineSkipped += offLine == (1u << kBatchWidth) - 1;
    }
    tally->hitGroups += groupHit;
  }
  const NearestHit scalar = ScalarSearch(grid, s);
  for (const VectorKernel& kernel : VectorKernels()) {
    SelectTriangleKernel(kernel.kernel);
    for (GroupTest test : {GroupTest::None, GroupTestFor(box, true), GroupTestFor(box, false)}) {
      const NearestHit wide = CommandSearch(grid, s, test);
      ASSERT_TRUE(SameSearch(wide, scalar))
          << label << ", " << kernel.name << ", group test " << int(test) << ": polygon "
          << wide.polyNumber << " against " << scalar.polyNumber;
    }
  }
  SelectTriangleKernel(TriangleKernel::Sse2);
  ++tally->searches;
  tally->hits += scalar.polyNumber != 0;
}

// The segments at the early-out's edges over grid, from a few of its corners.
std::vector<Segment> EdgeSegments(const RecordGrid& grid, Random* random) {
  std::vector<Segment> segments;
  const float step = grid.spacing;
  for (int round = 0; round < 10; ++round) {
    const int gx = int(NextBits(random) % unsigned(grid.tilesX + 1));
    const int gz = int(NextBits(random) % unsigned(grid.tilesZ + 1));
    const Vec3f p = grid.Corner(gx, gz);
    const float above = grid.position.y + 8.0f;
    // Vertical: through the corner, and through the middle of the tile edges leaving it; and
    // one float beside each, within the band beyond the edge.
    for (float toward : {0.0f, -1.0f, 1.0f}) {
      const float x = toward == 0 ? p.x : std::nextafter(p.x, p.x + toward);
      const float z = toward == 0 ? p.z : std::nextafter(p.z, p.z - toward);
      segments.push_back({{x, above, z}, {0, -16, 0}});
      segments.push_back({{p.x + step / 2, above, z}, {0, -16, 0}});
      segments.push_back({{x, above, p.z + step / 2}, {0, -16, 0}});
    }
    // Across the whole grid, from high above the corner to below the grid's far side.
    const Vec3f far = grid.Corner(grid.tilesX - gx, grid.tilesZ - gz);
    segments.push_back({{p.x, above + 20, p.z}, {far.x - p.x, -40, far.z - p.z + step / 3}, true});
    // Across the corner's column beyond the grid's far end in z, where only an upright tile's
    // plane reaches.
    const float beyond = grid.Corner(0, grid.tilesZ).z + 2 * step;
    segments.push_back({{p.x - step / 2, above, beyond}, {step, -16, step / 8}});
    segments.push_back({{p.x - step / 3, above, beyond + step / 7}, {step / 1.7f, -16, -step / 3}});
    // Along the row of tiles on the corner's grid line in x, and the column in z.
    segments.push_back({{p.x - 3 * step, above, p.z}, {7 * step, -16, 0}});
    segments.push_back({{p.x, above, p.z - 3 * step}, {0, -16, 7 * step}});
    // Boxes that reach the corner's x or z from either side, or stop one float short of it:
    // the exact coordinate is the start's, which the box keeps as it is.
    for (float toward : {-1.0f, 1.0f}) {
      const float offX = std::nextafter(p.x, p.x + toward);
      const float offZ = std::nextafter(p.z, p.z + toward);
      const Vec3f slant = {toward * 2 * step, -16, -step / 4};
      segments.push_back({{p.x, above, p.z + step / 4}, slant});
      segments.push_back({{offX, above, p.z + step / 4}, slant});
      const Vec3f slantZ = {-step / 4, -16, toward * 2 * step};
      segments.push_back({{p.x + step / 4, above, p.z}, slantZ});
      segments.push_back({{p.x + step / 4, above, offZ}, slantZ});
    }
  }
  return segments;
}

struct GridCase {
  const char* name;
  int tilesX, tilesZ;  // tile counts that are not whole groups of four among them
  float spacing;
  Vec3f position;
  bool nanHole;    // heights that are not numbers over a block of the grid
  int wallColumn;  // a column of upright tiles, whose projection has no area
};

constexpr GridCase kGrids[] = {
    {"4 x 4, whole groups", 4, 4, 1.0f, {-2, 0.5f, -2}, false, 0},
    {"5 x 3, three tiles past the last group", 5, 3, 0.5f, {3.25f, -1, -0.75f}, false, 0},
    {"7 x 6, groups across rows", 7, 6, 0.25f, {-1, 2, 1}, false, 0},
    {"9 x 1, a single row", 9, 1, 2.0f, {-9, 0, 0}, false, 0},
    {"6 x 6 with a hole", 6, 6, 1.0f, {-3, 0, -3}, true, 0},
    {"8 x 5, far from the origin", 8, 5, 0.125f, {4096, 10, -2048}, false, 0},
    {"6 x 3 with a wall", 6, 3, 1.0f, {-1, 0, 2}, false, 3},
    {"5 x 4 with a wall far out", 5, 4, 48.0f, {10001, 7, 30003}, false, 2},
};

TEST(TileGroupEarlyOut, GroupsJudgedFromTheirRecordsKeepTheExactHits) {
  Random random = {0x7111E5};
  Tally tally;
  for (const GridCase& c : kGrids) {
    const auto height = [&](int gx, int gz) {
      if (c.nanHole && gx >= 2 && gx <= 4 && gz >= 1 && gz <= 3) return std::nanf("");
      return float(int(NextBits(&random) % 5) - 2) * 0.25f;  // flat runs and ties
    };
    const RecordGrid grid =
        MakeGrid(c.tilesX, c.tilesZ, c.spacing, c.position, c.wallColumn, height);
    const std::vector<Segment> segments = EdgeSegments(grid, &random);
    for (size_t s = 0; s < segments.size(); ++s) {
      ExpectGroupsExact(grid, segments[s], std::string(c.name) + ", segment " + std::to_string(s),
                        &tally);
      if (HasFatalFailure()) return;
    }
  }
  // Groups are skipped, by the box and by the line; across the grid the line skips many of
  // those in the box; and groups the boxes reach are hit.
  EXPECT_GT(tally.skipped, tally.groups / 4);
  EXPECT_GT(tally.lineSkipped, tally.groups / 4);
  EXPECT_GT(tally.acrossLineSkipped, 3 * tally.acrossSkipped);
  EXPECT_GT(tally.acrossLineSkipped, tally.acrossGroups / 5);
  EXPECT_GT(tally.hitGroups, tally.groups / 10);
  EXPECT_GT(tally.hits, tally.searches / 2);
}

// A triangle with a vertex at or beyond kCrossingBoxLimit in x or z is never called outside,
// whichever of its records holds it: beyond the limit an edge value may overflow, and the
// corner of the box would no longer bound it. Each record of a group belongs to one lane as b
// (an odd record) or to two as a and c (an even one).
TEST(TileGroupEarlyOut, TrianglesBeyondTheSizeLimitAreNeverCalledOutside) {
  const RecordGrid flat = MakeGrid(4, 1, 1.0f, {0, 0, 0}, 0, [](int, int) { return 0.0f; });
  const Segment farAway = {{-50, 5, 40}, {-1, -10, 1}};
  for (const VectorKernel& kernel : VectorKernels()) {
    SelectTriangleKernel(kernel.kernel);
    for (GroupTest test : {GroupTest::Box, GroupTest::Line}) {
      const auto outsideOf = [&](const RecordGrid& grid) {
        return TileGroupOutside(grid.records.data(), grid.position, farAway.start, farAway.segment,
                                test);
      };
      ASSERT_EQ(outsideOf(flat), 0xFFu) << kernel.name << ", test " << int(test);
      for (int record = 0; record < 16; ++record) {
        for (bool inX : {true, false}) {
          for (float huge : {kCrossingBoxLimit, 2 * kCrossingBoxLimit, -kCrossingBoxLimit}) {
            RecordGrid grid = flat;
            (inX ? grid.records[size_t(record)].x : grid.records[size_t(record)].z) = huge;
            unsigned lanesOfRecord = 1u << (record / 2);
            if (record % 2 == 0) lanesOfRecord |= 1u << ((record / 2) ^ 1);
            const unsigned outside = outsideOf(grid);
            EXPECT_EQ(outside & lanesOfRecord, 0u)
                << kernel.name << ", test " << int(test) << ": record " << record
                << (inX ? " x " : " z ") << huge;
            EXPECT_EQ(outside | lanesOfRecord, 0xFFu) << kernel.name << ": record " << record;
          }
        }
      }
    }
  }
  SelectTriangleKernel(TriangleKernel::Sse2);
}

}  // namespace
