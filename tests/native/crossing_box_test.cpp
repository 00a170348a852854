// The terrain's early-out against the exact kernels: a lane it calls outside (in its SSE2 and its
// AVX form alike) must be one that RayTriangleTest rejects, and a search through
// OfferBatchUnlessOutside must keep the bits that OfferBatch keeps, with every kernel, on random
// soups and on random terrains (tiles of every size, tiny and upright ones included) crossed by
// segments of every kind: vertical, long pick rays, grazing, along tile edges, through tile
// corners, starting and ending on vertices.
#include "picking/crossing_box.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/native/ray_triangle_random.h"
#include "tests/native/search_bits.h"
#include "tests/native/vector_kernels.h"

namespace {

struct Triangle {
  Vec3f a, b, c;
};

struct Segment {
  Vec3f start, segment;
};

// A grid of tiles x tiles with corners spacing apart from origin, heights drawn from
// heightRange, and the host's two triangles per tile: (r0, r1, r2) and (r2, r3, r0), r0 and r2
// diagonal. An upright grid puts every tile's r1 on r0 in x-z (a wall seen edge-on from above).
std::vector<Triangle> Terrain(Random* random, int tiles, float spacing, Vec3f origin,
                              float heightRange, bool upright) {
  std::vector<float> heights(size_t((tiles + 1) * (tiles + 1)));
  for (float& h : heights) h = UniformFloat(random, -heightRange, heightRange);
  const auto corner = [&](int gx, int gz) {
    return Vec3f{origin.x + spacing * float(gx), origin.y + heights[size_t(gz * (tiles + 1) + gx)],
                 origin.z + spacing * float(gz)};
  };
  std::vector<Triangle> triangles;
  for (int gz = 0; gz < tiles; ++gz) {
    for (int gx = 0; gx < tiles; ++gx) {
      const Vec3f r0 = corner(gx, gz);
      Vec3f r1 = corner(gx, gz + 1);
      const Vec3f r2 = corner(gx + 1, gz + 1);
      const Vec3f r3 = corner(gx + 1, gz);
      if (upright) r1 = {r0.x, r1.y + 1, r0.z};
      triangles.push_back({r0, r1, r2});
      triangles.push_back({r2, r3, r0});
    }
  }
  return triangles;
}

Vec3f Plus(const Vec3f& p, const Vec3f& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
Vec3f Minus(const Vec3f& p, const Vec3f& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }

// Segments of every kind over a terrain: the triangles give its vertices and extent.
std::vector<Segment> TerrainSegments(Random* random, const std::vector<Triangle>& terrain,
                                     float spacing) {
  const auto vertex = [&] {
    const Triangle& t = terrain[size_t(NextBits(random) % terrain.size())];
    const int which = int(NextBits(random) % 3);
    return which == 0 ? t.a : which == 1 ? t.b : t.c;
  };
  const float reach = 4 * spacing;
  std::vector<Segment> segments;
  for (int i = 0; i < 6; ++i) {
    const Vec3f v = vertex();
    const Vec3f w = vertex();
    const Vec3f nudge = UniformPoint(random, -spacing / 8, spacing / 8);
    // Vertical, through a corner and near one.
    segments.push_back({{v.x, v.y + reach, v.z}, {0, -2 * reach, 0}});
    segments.push_back({Plus(v, {nudge.x, reach, nudge.z}), {0, -2 * reach, 0}});
    // A long pick ray from high above one vertex to far beyond another.
    segments.push_back(
        {Plus(v, {0, 50 * reach, 0}), Minus(Plus(w, {0, -reach, 0}), Plus(v, {0, 50 * reach, 0}))});
    // Grazing: nearly level, across the terrain.
    segments.push_back({Plus(v, {0, nudge.y, 0}), Minus(Plus(w, {0, -nudge.y, 0}), v)});
    // Along a tile edge in x-z, slightly above and ending below.
    segments.push_back({Plus(v, {0, reach, 0}), {4 * spacing, -2 * reach, 0}});
    segments.push_back({Plus(v, {0, reach, 0}), {0, -2 * reach, 4 * spacing}});
    // From one vertex to another, and ending on one.
    segments.push_back({v, Minus(w, v)});
    segments.push_back(
        {Plus(w, {nudge.x, reach, nudge.z}), Minus(v, Plus(w, {nudge.x, reach, nudge.z}))});
    // A bullet: short, in any direction, near a vertex.
    segments.push_back({Plus(v, nudge), UniformPoint(random, -spacing, spacing)});
  }
  return segments;
}

struct Tally {
  long lanes = 0;
  long outside = 0;  // lanes the early-out called outside
  long offLine = 0;  // lanes the line test called off the segment's line
  long skipped = 0;  // whole batches skipped
  long searches = 0;
  long hits = 0;
};

// Every claim of the early-out on these batches against the scalar kernel, and the searches
// with and without it, with every kernel.
void ExpectEarlyOutExact(const Segment& s, const std::vector<Triangle>& triangles,
                         const std::vector<TriangleBatch>& batches, const std::string& label,
                         Tally* tally) {
  const CrossingBox box = CrossingBoxOf(s.start, s.segment);
  const float best = BeginNearestHit(s.segment).best;
  for (const TriangleBatch& batch : batches) {
    // Each vector kernel has its own form of the early-out; all must say the same.
    std::vector<unsigned> byKernel, lineByKernel;
    for (const VectorKernel& kernel : VectorKernels()) {
      SelectTriangleKernel(kernel.kernel);
      byKernel.push_back(SurelyOutside(batch, box));
      lineByKernel.push_back(SurelyOffLine(batch, s.start, s.segment));
    }
    SelectTriangleKernel(TriangleKernel::Sse2);
    for (unsigned other : byKernel) ASSERT_EQ(other, byKernel.front()) << label;
    for (unsigned other : lineByKernel) ASSERT_EQ(other, lineByKernel.front()) << label;
    const unsigned outside = byKernel.front();
    const unsigned offLine = lineByKernel.front();
    for (int lane = 0; lane < batch.count; ++lane) {
      ++tally->lanes;
      const bool ruledOut = ((outside >> lane) & 1) != 0;
      const bool off = ((offLine >> lane) & 1) != 0;
      tally->outside += ruledOut;
      tally->offLine += off;
      if (!ruledOut && !off) continue;
      const Triangle& t = triangles[size_t(batch.number[lane])];
      TriangleHit hit;
      ASSERT_FALSE(RayTriangleTest(s.start, s.segment, t.a, t.b, t.c,
                                   InsideTest::HorizontalEdgeTest, best, &hit))
          << label << ": triangle " << batch.number[lane] << " called "
          << (ruledOut ? "outside" : "off the line") << " but hit";
    }
    if (outside == (1u << kBatchWidth) - 1) ++tally->skipped;
  }
  for (const VectorKernel& kernel : VectorKernels()) {
    SelectTriangleKernel(kernel.kernel);
    NearestHit plain = BeginNearestHit(s.segment);
    NearestHit early = BeginNearestHit(s.segment);
    for (const TriangleBatch& batch : batches) {
      OfferBatch(&plain, batch, s.start, s.segment, InsideTest::HorizontalEdgeTest);
      OfferBatchUnlessOutside(&early, batch, s.start, s.segment, box);
    }
    SelectTriangleKernel(TriangleKernel::Sse2);
    ASSERT_TRUE(SameSearch(plain, early)) << label << ", " << kernel.name << ": polygon "
                                          << early.polyNumber << " against " << plain.polyNumber;
    ++tally->searches;
    tally->hits += plain.polyNumber != 0;
  }
}

struct TerrainKind {
  const char* name;
  float spacing;
  float originScale;
  float heightRange;
  bool upright;
};

TEST(CrossingBox, TerrainsOfEveryKindKeepTheExactHits) {
  const TerrainKind kinds[] = {
      {"unit tiles", 1.0f, 10.0f, 2.0f, false},
      {"flat tiles", 0.5f, 1.0f, 0.0f, false},
      {"steep tiles", 0.25f, 100.0f, 20.0f, false},
      {"tiny tiles", 1e-4f, 1.0f, 1e-4f, false},
      {"tiny tiles far out", 1e-3f, 3000.0f, 1e-3f, false},
      {"upright tiles", 1.0f, 10.0f, 2.0f, true},
  };
  Random random = {0xB0C5};
  Tally tally;
  for (const TerrainKind& kind : kinds) {
    for (int round = 0; round < 12; ++round) {
      const int tiles = 3 + int(NextBits(&random) % 9);
      const Vec3f origin = UniformPoint(&random, -kind.originScale, kind.originScale);
      const std::vector<Triangle> terrain =
          Terrain(&random, tiles, kind.spacing, origin, kind.heightRange, kind.upright);
      const std::vector<TriangleBatch> batches = BatchesOf(terrain);
      const std::vector<Segment> segments = TerrainSegments(&random, terrain, kind.spacing);
      for (size_t s = 0; s < segments.size(); ++s) {
        ExpectEarlyOutExact(segments[s], terrain, batches,
                            std::string(kind.name) + " round " + std::to_string(round) +
                                " segment " + std::to_string(s),
                            &tally);
        if (HasFatalFailure()) return;
      }
    }
  }
  // The early-out does decide, whole batches are skipped, and the segments do hit.
  EXPECT_GT(tally.outside, tally.lanes / 4);
  EXPECT_GT(tally.offLine, tally.lanes / 4);
  EXPECT_GT(tally.skipped, 1000);
  EXPECT_GT(tally.hits, tally.searches / 3);
}

// Any 32 bits or small quarters, as the kernel tests draw them.
float Draw(Random* random, bool raw) {
  if (raw) return FloatOf(std::uint32_t(NextBits(random)));
  return float(std::int8_t(NextBits(random))) * 0.25f;
}

TEST(CrossingBox, RandomSoupsKeepTheExactHits) {
  Random random = {0x5009};
  Tally tally;
  for (int round = 0; round < 3000; ++round) {
    const bool raw = round % 3 == 0;
    const auto point = [&] {
      const float x = Draw(&random, raw);
      const float y = Draw(&random, raw);
      const float z = Draw(&random, raw);
      return Vec3f{x, y, z};
    };
    std::vector<Triangle> soup;
    const int size = 1 + int(NextBits(&random) % 24);
    for (int i = 0; i < size; ++i) soup.push_back({point(), point(), point()});
    const Segment s = {point(), point()};
    ExpectEarlyOutExact(s, soup, BatchesOf(soup), "round " + std::to_string(round), &tally);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(tally.outside, tally.lanes / 10);
}

// Boxes whose crossings could leave the range in which rounding stays monotone say nothing.
TEST(CrossingBox, HugeOrNonFiniteSegmentsAreNeverUsed) {
  const float kInf = std::numeric_limits<float>::infinity();
  const Segment segments[] = {
      {{0x1p61f, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {0, 0, -0x1p61f}},
      {{0x1p59f, 0, 0}, {0x1p59f, 0, 0}},  // ends at 2^60
      {{0, 0, kInf}, {0, -1, 0}},
      {{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), -1, 0}},
  };
  for (const Segment& s : segments) EXPECT_FALSE(CrossingBoxOf(s.start, s.segment).usable);
  EXPECT_TRUE(CrossingBoxOf({0x1p59f, 0, 0}, {1, 0, 0}).usable);
}

}  // namespace
