// The limbs' early-out against the exact kernel: a lane it calls far from the segment (in its
// SSE2 and AVX forms alike) is one that RayTriangleTest rejects under SpatialEdgeTest, and a
// search through OfferBatchUnlessFar keeps the bits that OfferBatch keeps, with every kernel.
// The segments are short ones through points just beyond a triangle's edges and corners, as far
// out as its margin reaches and past it, on triangles of every size and shape (slivers and thin
// ones among them) near the origin and far from it, where the rounding floor is wider than the
// margin.
#include "picking/segment_box.h"

#include <gtest/gtest.h>

#include <cmath>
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

Vec3f Plus(const Vec3f& p, const Vec3f& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
Vec3f Minus(const Vec3f& p, const Vec3f& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
Vec3f Times(float s, const Vec3f& p) { return {s * p.x, s * p.y, s * p.z}; }
float Length(const Vec3f& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }
Vec3f CrossOf(const Vec3f& u, const Vec3f& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

struct Shape {
  const char* name;
  float size;       // the longest edge, about
  float offset;     // how far from the origin
  float thickness;  // c's distance from the line ab, per unit of size; 1 for an ordinary one
  bool sliver;      // c next to b
};

constexpr Shape kShapes[] = {
    {"ordinary", 1.0f, 2.0f, 1.0f, false},      {"small", 1e-2f, 1.0f, 0.7f, false},
    {"tiny far out", 1e-3f, 3e4f, 0.8f, false}, {"large", 300.0f, 100.0f, 0.5f, false},
    {"thin", 2.0f, 10.0f, 1e-4f, false},        {"needle far out", 0.5f, 1e4f, 1e-6f, false},
    {"sliver", 1.0f, 5.0f, 1.0f, true},
};

Triangle DrawTriangle(Random* random, const Shape& shape) {
  const Vec3f centre = UniformPoint(random, -shape.offset, shape.offset);
  const Vec3f along = UniformPoint(random, -1, 1);
  const Vec3f across = CrossOf(along, UniformPoint(random, -1, 1));
  const float l = Length(along), w = Length(across);
  if (!(l > 0.1f) || !(w > 0.1f)) return DrawTriangle(random, shape);
  const Vec3f u = Times(shape.size / l, along);
  const Vec3f v = Times(shape.size * shape.thickness / w, across);
  const Vec3f a = Minus(centre, Times(0.5f, u));
  const Vec3f b = Plus(centre, Times(0.5f, u));
  if (shape.sliver) return {a, b, Plus(b, Times(1e-5f, Plus(v, Times(0.3f, u))))};
  return {a, b, Plus(Plus(a, Times(UniformFloat(random, 0.1f, 0.9f), u)), v)};
}

// Short segments along the normal through points of the triangle's plane beyond an edge or a
// corner by up to twice the margin, or within it; and some that start or end just short of the
// plane, and longer ones across it.
std::vector<Segment> SegmentsNear(Random* random, const Triangle& t) {
  const Vec3f n = CrossOf(Minus(t.b, t.a), Minus(t.c, t.a));
  const float longest = std::fmax(std::fmax(Length(Minus(t.b, t.a)), Length(Minus(t.c, t.b))),
                                  Length(Minus(t.a, t.c)));
  const Vec3f unit = Times(1.0f / Length(n), n);
  const Vec3f corners[3] = {t.a, t.b, t.c};
  std::vector<Segment> segments;
  for (int i = 0; i < 12; ++i) {
    const Vec3f& p = corners[i % 3];
    const Vec3f& q = corners[(i + 1) % 3];
    const Vec3f& r = corners[(i + 2) % 3];
    // Out of the triangle across edge pq (away from r), or past corner p.
    const Vec3f edge = Minus(q, p);
    Vec3f outward = CrossOf(unit, edge);
    if ((outward.x * (r.x - p.x) + outward.y * (r.y - p.y) + outward.z * (r.z - p.z)) > 0) {
      outward = Times(-1.0f, outward);
    }
    if (i % 4 == 3) outward = Minus(p, Times(0.5f, Plus(q, r)));
    outward = Times(1.0f / Length(outward), outward);
    const float beyond = UniformFloat(random, -0.5f, 2.0f) * 1e-3f * longest;
    const Vec3f on = Plus(Plus(p, Times(UniformFloat(random, 0, 1), i % 4 == 3 ? Vec3f{} : edge)),
                          Times(beyond, outward));
    const float reach = (i % 2 == 0 ? 1e-2f : 1e-4f) * longest;
    segments.push_back({Plus(on, Times(reach, unit)), Times(-2 * reach, unit)});
  }
  // From far beside the triangle to just beyond its plane: a long segment with a small box.
  segments.push_back({Plus(t.a, Times(longest, unit)), Times(-1.001f * longest, unit)});
  return segments;
}

struct Tally {
  long lanes = 0;
  long far = 0;
  long skipped = 0;
  long hits = 0;
  long hitsOutsideTheirBox = 0;  // hits whose crossing lies beyond the triangle's own box
};

// Every claim of the early-out on these batches against the scalar kernel, and the searches
// with and without it, with every kernel.
void ExpectEarlyOutExact(const Segment& s, const std::vector<Triangle>& triangles,
                         const std::vector<TriangleBatch>& batches, const std::string& label,
                         Tally* tally) {
  const SegmentBox box = SegmentBoxOf(s.start, s.segment);
  for (const TriangleBatch& batch : batches) {
    std::vector<unsigned> byKernel;
    for (const VectorKernel& kernel : VectorKernels()) {
      SelectTriangleKernel(kernel.kernel);
      byKernel.push_back(FarFromSegment(batch, box));
    }
    SelectTriangleKernel(TriangleKernel::Sse2);
    for (unsigned other : byKernel) ASSERT_EQ(other, byKernel.front()) << label;
    const unsigned far = byKernel.front();
    for (int lane = 0; lane < batch.count; ++lane) {
      const Triangle& t = triangles[size_t(batch.number[lane])];
      TriangleHit hit;
      const bool hitLane =
          RayTriangleTest(s.start, s.segment, t.a, t.b, t.c, InsideTest::SpatialEdgeTest,
                          std::numeric_limits<float>::infinity(), &hit);
      ++tally->lanes;
      tally->far += (far >> lane) & 1;
      tally->hits += hitLane;
      ASSERT_FALSE(hitLane && ((far >> lane) & 1) != 0)
          << label << ": triangle " << batch.number[lane] << " called far but hit";
      const float t0 = std::sqrt(hit.q / (s.segment.x * s.segment.x + s.segment.y * s.segment.y +
                                          s.segment.z * s.segment.z));
      const Vec3f h = Plus(s.start, Times(t0, s.segment));
      const auto outside = [](float v, float p, float q, float r) {
        return v < std::fmin(std::fmin(p, q), r) || v > std::fmax(std::fmax(p, q), r);
      };
      tally->hitsOutsideTheirBox +=
          hitLane && (outside(h.x, t.a.x, t.b.x, t.c.x) || outside(h.y, t.a.y, t.b.y, t.c.y) ||
                      outside(h.z, t.a.z, t.b.z, t.c.z));
    }
    const unsigned used = (1u << batch.count) - 1;
    tally->skipped += (far & used) == used;
  }
  for (const VectorKernel& kernel : VectorKernels()) {
    SelectTriangleKernel(kernel.kernel);
    NearestHit plain = BeginNearestHit(s.segment);
    NearestHit early = BeginNearestHit(s.segment);
    for (const TriangleBatch& batch : batches) {
      OfferBatch(&plain, batch, s.start, s.segment, InsideTest::SpatialEdgeTest);
      OfferBatchUnlessFar(&early, batch, s.start, s.segment, box);
    }
    SelectTriangleKernel(TriangleKernel::Sse2);
    ASSERT_TRUE(SameSearch(plain, early)) << label << ", " << kernel.name << ": polygon "
                                          << early.polyNumber << " against " << plain.polyNumber;
  }
}

// Batches of eight of one shape, some of them the last batch of a mesh with fewer lanes used;
// every segment aimed just beside one of its triangles.
TEST(LimbEarlyOut, SegmentsJustBeyondTrianglesKeepTheExactHits) {
  Random random = {0x5E6B0C};
  Tally tally;
  for (const Shape& shape : kShapes) {
    for (int round = 0; round < 40; ++round) {
      std::vector<Triangle> triangles;
      const int count = 1 + int(NextBits(&random) % 16);
      for (int i = 0; i < count; ++i) triangles.push_back(DrawTriangle(&random, shape));
      const std::vector<TriangleBatch> batches = BatchesOf(triangles);
      const Triangle& aimed = triangles[size_t(NextBits(&random) % triangles.size())];
      const std::vector<Segment> segments = SegmentsNear(&random, aimed);
      for (size_t s = 0; s < segments.size(); ++s) {
        ExpectEarlyOutExact(segments[s], triangles, batches,
                            std::string(shape.name) + " round " + std::to_string(round) +
                                " segment " + std::to_string(s),
                            &tally);
        if (HasFatalFailure()) return;
      }
    }
  }
  // The early-out does decide and skip; the segments do hit, and some hits lie beyond their
  // triangle's own box, where only the reach keeps them.
  EXPECT_GT(tally.far, tally.lanes / 2);
  EXPECT_GT(tally.skipped, 500);
  EXPECT_GT(tally.hits, 1000);
  EXPECT_GT(tally.hitsOutsideTheirBox, 100);
}

// A crossing of the plane within the margin of a small triangle, whose band is wider than its
// margin, on a segment too short for the rounding floor to matter, and beyond the triangle's
// own box by nearly all of the margin: hit, so never far; moved off by ten margins, far. The
// margin is a thousandth of the longest edge, which is up to sqrt(3) times the triangle's
// largest extent along an axis: the reach must cover that.
struct NearMiss {
  const char* name;
  Triangle triangle;
  Vec3f crossing;
  Vec3f along;  // the segment's direction, across the triangle's plane
};

constexpr float kSide = 0.01f;
constexpr Triangle kFlat = {{0, 0, 0}, {kSide, 0, 0}, {0, kSide, 0}};  // margin 1.41e-5
// Its longest edge a -> b along the diagonal of its box: margin 1.73e-5, extent 0.01.
constexpr Triangle kDiagonal = {{0, 0, 0}, {kSide, kSide, kSide}, {kSide, 0, 0}};
constexpr NearMiss kNearMisses[] = {
    {"beyond a leg, 0.97 of the margin", kFlat, {-1.37e-5f, 0.005f, 0}, {0, 0, 1}},
    {"past a corner, 0.97 of the margin", kFlat, {-0.97e-5f, -0.97e-5f, 0}, {0, 0, 1}},
    {"past the corner of an edge along the box's diagonal, 0.97 of the margin",
     kDiagonal,
     {-1.68e-5f, 0, 0},
     {0, 0.70710678f, -0.70710678f}},
};

TEST(LimbEarlyOut, HitsWithinTheMarginBeyondTheTrianglesBoxAreNeverFar) {
  for (const NearMiss& c : kNearMisses) {
    const Triangle& t = c.triangle;
    const Segment s = {Plus(c.crossing, Times(1e-3f, c.along)), Times(-2e-3f, c.along)};
    TriangleHit hit;
    ASSERT_TRUE(
        RayTriangleTest(s.start, s.segment, t.a, t.b, t.c, InsideTest::SpatialEdgeTest, 1.0f, &hit))
        << c.name << ": the kernel accepts this crossing";
    TriangleBatch batch = {};
    for (int lane = 0; lane < kBatchWidth; ++lane) AddToBatch(&batch, lane, t.a, t.b, t.c);
    const Segment off = {Plus(s.start, {-1.5e-4f, 0, 0}), s.segment};
    for (const VectorKernel& kernel : VectorKernels()) {
      SelectTriangleKernel(kernel.kernel);
      EXPECT_EQ(FarFromSegment(batch, SegmentBoxOf(s.start, s.segment)), 0u)
          << c.name << ", " << kernel.name;
      EXPECT_EQ(FarFromSegment(batch, SegmentBoxOf(off.start, off.segment)), 0xFFu)
          << c.name << ", " << kernel.name << ", moved off";
    }
    SelectTriangleKernel(TriangleKernel::Sse2);
  }
}

// Far from the origin the rounding floor is what lets a crossing beside a tiny triangle count:
// its box must reach that far too.
TEST(LimbEarlyOut, HitsWithinTheRoundingFloorAreNeverFar) {
  Random random = {0xF100};
  long hits = 0;
  for (int round = 0; round < 4000; ++round) {
    const float scale = PowerOfTwo(int(NextBits(&random) % 18));
    const Vec3f centre = UniformPoint(&random, -scale, scale);
    const float size = scale * 0x1p-20f;
    const Triangle t = {centre, Plus(centre, {size, 0, 0}), Plus(centre, {0, size, size / 3})};
    const Vec3f n = CrossOf(Minus(t.b, t.a), Minus(t.c, t.a));
    const Vec3f unit = Times(1.0f / Length(n), n);
    const Vec3f on = Plus(t.a, UniformPoint(&random, -0.3f * size, 1.2f * size));
    const Segment s = {Plus(on, Times(size, unit)), Times(-2 * size, unit)};
    TriangleHit hit;
    if (!RayTriangleTest(s.start, s.segment, t.a, t.b, t.c, InsideTest::SpatialEdgeTest, 1e30f,
                         &hit)) {
      continue;
    }
    ++hits;
    TriangleBatch batch = {};
    AddToBatch(&batch, 0, t.a, t.b, t.c);
    for (const VectorKernel& kernel : VectorKernels()) {
      SelectTriangleKernel(kernel.kernel);
      ASSERT_EQ(FarFromSegment(batch, SegmentBoxOf(s.start, s.segment)) & 1u, 0u)
          << kernel.name << ": round " << round;
    }
    SelectTriangleKernel(TriangleKernel::Sse2);
  }
  EXPECT_GT(hits, 400);
}

// Segments whose box is not finite, or so large that the kernel's floor may overflow, give no
// verdict; nor do triangles whose coordinates reach the limit, where its margin may. Among them
// a segment whose squared length overflows, whose crossings' q overflows too: the kernel
// measures their distance from the start again in double for its floor.
TEST(LimbEarlyOut, HugeOrNonFiniteInputsAreNeverJudged) {
  const float kInf = std::numeric_limits<float>::infinity();
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const Segment segments[] = {
      {{kInf, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {0, kNaN, 0}},
      {{3e38f, 0, 0}, {3e38f, 0, 0}},  // its end overflows
      {{0x1p59f, 0, 0}, {0, 0, 0x1p59f}},
      {{-0x1.4ffffep+105f, -0x1.9774c2p-98f, 0}, {0x1.4fff12p+105f, -0x1.d7d7d6p+88f, -0x1p88f}},
  };
  for (const Segment& s : segments) EXPECT_FALSE(SegmentBoxOf(s.start, s.segment).usable);
  EXPECT_TRUE(SegmentBoxOf({0x1p58f, 0, 0}, {1, 0, 0}).usable);

  const SegmentBox box = SegmentBoxOf({-100, 0, 0}, {0, 1, 0});
  for (const VectorKernel& kernel : VectorKernels()) {
    SelectTriangleKernel(kernel.kernel);
    // A small triangle moved along one axis to the limit or past it, far beyond the box.
    for (int axis = 0; axis < 3; ++axis) {
      for (float huge : {kSegmentBoxLimit, -kSegmentBoxLimit, 4 * kSegmentBoxLimit}) {
        Vec3f v[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}};
        for (Vec3f& p : v) (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = huge;
        TriangleBatch batch = {};
        AddToBatch(&batch, 0, v[0], v[1], v[2]);
        EXPECT_EQ(FarFromSegment(batch, box) & 1u, 0u)
            << kernel.name << ": axis " << axis << " at " << huge;
      }
    }
    TriangleBatch near = {};
    AddToBatch(&near, 0, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(FarFromSegment(near, box) & 1u, 1u) << kernel.name << ": a small triangle";
  }
  SelectTriangleKernel(TriangleKernel::Sse2);
}

}  // namespace
