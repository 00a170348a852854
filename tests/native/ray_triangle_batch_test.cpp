// The 4-wide SSE2 and 8-wide AVX kernels and the batched nearest-hit rule against the scalar
// kernel, bit for bit: every lane's verdict, q, normal and plane constant, and every search's kept
// triangle, on a table of tricky triangles and on random soups of every size. Built natively and
// for 32-bit Windows with the DLL's flags.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "picking/triangle_batch.h"
#include "tests/native/ray_triangle_cases.h"
#include "tests/native/ray_triangle_random.h"
#include "tests/native/vector_kernels.h"

namespace {

constexpr InsideTest kForms[] = {InsideTest::SpatialEdgeTest, InsideTest::HorizontalEdgeTest};

std::uint32_t Bits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float FromBits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

const char* FormName(InsideTest form) {
  return form == InsideTest::SpatialEdgeTest ? "spatial" : "horizontal";
}

struct Probe {
  Vec3f start, segment;
  float best;
};

// One vector kernel's verdicts and results against RayTriangleTest on each lane's triangle.
void ExpectHitsMatchScalar(const Probe& probe, const Triangle (&lanes)[kBatchWidth],
                           InsideTest form, unsigned hitLanes, const BatchHits& hits,
                           const std::string& label) {
  for (int lane = 0; lane < kBatchWidth; ++lane) {
    SCOPED_TRACE(label + " lane " + std::to_string(lane));
    TriangleHit hit;
    const bool scalar = RayTriangleTest(probe.start, probe.segment, lanes[lane].a, lanes[lane].b,
                                        lanes[lane].c, form, probe.best, &hit);
    ASSERT_EQ(((hitLanes >> lane) & 1) != 0, scalar);
    if (!scalar) continue;
    EXPECT_EQ(Bits(hits.q[lane]), Bits(hit.q));
    EXPECT_EQ(Bits(hits.normalX[lane]), Bits(hit.normal.x));
    EXPECT_EQ(Bits(hits.normalY[lane]), Bits(hit.normal.y));
    EXPECT_EQ(Bits(hits.normalZ[lane]), Bits(hit.normal.z));
    EXPECT_EQ(Bits(hits.planeD[lane]), Bits(hit.planeD));
  }
}

// Every lane of a full batch against RayTriangleTest on that lane's triangle, with each vector
// kernel.
void ExpectLanesMatchScalar(const Probe& probe, const Triangle (&lanes)[kBatchWidth],
                            InsideTest form, const std::string& label) {
  TriangleBatch batch = {};
  for (int lane = 0; lane < kBatchWidth; ++lane) {
    AddToBatch(&batch, lane, lanes[lane].a, lanes[lane].b, lanes[lane].c);
  }
  for (const VectorKernel& kernel : VectorKernels()) {
    BatchHits hits;
    const unsigned hitLanes =
        kernel.test(probe.start, probe.segment, batch, form, probe.best, &hits);
    ExpectHitsMatchScalar(probe, lanes, form, hitLanes, hits,
                          label + " " + kernel.name + " " + FormName(form));
    if (::testing::Test::HasFatalFailure()) return;
  }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDenormal = 0x1p-140f;

// Triangles the case table does not have, probed by every case's segment: denormal, infinite
// and huge coordinates, a sloping triangle seen edge-on from above, and one whose normal
// overflows.
const Triangle kExtraTriangles[] = {
    {{0, 2, 0}, {kDenormal, 2, 0}, {0, 2, kDenormal}},
    {{0, kDenormal, 0}, {4, 2 * kDenormal, 0}, {0, 0, 4}},
    {{0, 2, 0}, {kInf, 2, 0}, {0, 2, 4}},
    {{0, 2, 0}, {4, -kInf, 0}, {0, 2, 4}},
    {{0, 2, 0}, {4, 2, 0}, {0, 2, kNaN}},
    {{-1e30f, 2, -1e30f}, {1e30f, 2, -1e30f}, {-1e30f, 2, 1e30f}},
    {{0, 0, 0}, {4, 4, 0}, {4, 4, 0.0001f}},
    {{0, -10, 0}, {4, 10, 0}, {0, 10, 4}},
};

// Segments the case table does not have, in the same probe form: nearly parallel to kFloor
// (|N.d| just above and below HitEpsilon), from inside the band past an edge, with infinite,
// NaN and denormal components, and with a best of NaN and of 0.
const Probe kExtraProbes[] = {
    {{1, 2.0000006f, 1}, {0, -1.2e-6f, 0}, kOpenBest},
    {{1, 2.0000004f, 1}, {0, -0.9e-6f, 0}, kOpenBest},
    {{-1e-7f, 5, 1}, {1e-7f, -6, 0}, kOpenBest},
    {{1, 5, 1}, {0, -kInf, 0}, kOpenBest},
    {{1, 5, 1}, {kNaN, -6, 0}, kOpenBest},
    {{kDenormal, 5, kDenormal}, {0, -6, 0}, kOpenBest},
    {{1, 5, 1}, {0, -6, 0}, kNaN},
    {{1, 5, 1}, {0, -6, 0}, 0},
    {{1, 2 + 0x1p-22f, 1}, {0, -1, 0}, kOpenBest},
};

// The triangles of the case table and the extra ones, in one list.
std::vector<Triangle> TrickyTriangles() {
  std::vector<Triangle> triangles;
  for (const RayTriangleCase& c : kRayTriangleCases) triangles.push_back(c.triangle);
  for (const Triangle& t : kExtraTriangles) triangles.push_back(t);
  return triangles;
}

std::vector<Probe> TrickyProbes() {
  std::vector<Probe> probes;
  for (const RayTriangleCase& c : kRayTriangleCases)
    probes.push_back({c.start, SegmentOf(c), c.best});
  for (const Probe& p : kExtraProbes) probes.push_back(p);
  return probes;
}

// The AVX check that chooses the kernel at load, against the compiler runtime's own (which also
// asks XGETBV whether the operating system saves the upper halves).
TEST(ProcessorFeatures, AvxAsTheCompilerRuntimeReportsIt) {
  __builtin_cpu_init();
  EXPECT_EQ(ProcessorHasAvx(), __builtin_cpu_supports("avx") != 0);
}

TEST(VectorKernels, TrickyTrianglesInEveryLaneGiveTheScalarBits) {
  const std::vector<Triangle> triangles = TrickyTriangles();
  const std::vector<Probe> probes = TrickyProbes();
  for (size_t p = 0; p < probes.size(); ++p) {
    // Each triangle visits every lane, beside seven others.
    for (size_t first = 0; first < triangles.size(); ++first) {
      Triangle lanes[kBatchWidth];
      for (int lane = 0; lane < kBatchWidth; ++lane) {
        lanes[lane] = triangles[(first + size_t(lane) * 7) % triangles.size()];
      }
      for (InsideTest form : kForms) {
        ExpectLanesMatchScalar(probes[p], lanes, form,
                               "probe " + std::to_string(p) + " first " + std::to_string(first));
      }
    }
  }
}

TEST(VectorKernels, EveryCaseHitsInItsLaneAsTheTableSays) {
  for (const RayTriangleCase& c : kRayTriangleCases) {
    for (InsideTest form : kForms) {
      if (!(c.forms & (form == InsideTest::SpatialEdgeTest ? kSpatial : kHorizontal))) continue;
      for (int lane = 0; lane < kBatchWidth; ++lane) {
        SCOPED_TRACE(std::string(c.name) + " lane " + std::to_string(lane));
        TriangleBatch batch = {};
        for (int k = 0; k < kBatchWidth; ++k) {
          // The other lanes hold a triangle far off to the side, which nothing hits.
          const Triangle& t =
              k == lane ? c.triangle : Triangle{{90, 90, 90}, {91, 90, 90}, {90, 91, 90}};
          AddToBatch(&batch, k, t.a, t.b, t.c);
        }
        for (const VectorKernel& kernel : VectorKernels()) {
          SCOPED_TRACE(kernel.name);
          BatchHits hits;
          const unsigned hitLanes = kernel.test(c.start, SegmentOf(c), batch, form, c.best, &hits);
          ASSERT_EQ(hitLanes, c.hit ? 1u << lane : 0u);
          if (!c.hit) continue;
          EXPECT_EQ(hits.q[lane], c.q);
          EXPECT_EQ(hits.normalX[lane], c.normal.x);
          EXPECT_EQ(hits.normalY[lane], c.normal.y);
          EXPECT_EQ(hits.normalZ[lane], c.normal.z);
          EXPECT_EQ(hits.planeD[lane], c.planeD);
        }
      }
    }
  }
}

// Any 32 bits: NaN, infinity, denormals and every exponent, the way the fuzzer feeds them.
float AnyFloat(Random* random) { return FromBits(std::uint32_t(NextBits(random))); }

// Quarters from -32 to 32: many exact hits on edges and vertices, t of 0 and 1, and ties.
float SmallQuarter(Random* random) { return float(std::int8_t(NextBits(random))) * 0.25f; }

TEST(VectorKernels, RandomLanesGiveTheScalarBits) {
  Random random = {0xB47C4};
  for (int round = 0; round < 20000; ++round) {
    const int kind = round % 3;
    const auto draw = [&] { return kind == 0 ? AnyFloat(&random) : SmallQuarter(&random); };
    const auto point = [&] {
      const float x = draw();
      const float y = draw();
      const float z = draw();
      return Vec3f{x, y, z};
    };
    Probe probe;
    Triangle lanes[kBatchWidth];
    if (kind == 2) {
      // Aimed segments, each lane's triangle with its own near miss or hit of the shared one.
      const SegmentTriangle s =
          round % 2 == 0 ? AimedSegment(&random) : ScaledAimedSegment(&random);
      probe = {s.start, s.segment, BeginNearestHit(s.segment).best};
      lanes[0] = {s.a, s.b, s.c};
      for (int lane = 1; lane < kBatchWidth; ++lane) {
        const SegmentTriangle other = AimedSegment(&random);
        lanes[lane] = {other.a, other.b, other.c};
      }
    } else {
      probe.start = point();
      probe.segment = point();
      probe.best = round % 4 == 0 ? draw() : BeginNearestHit(probe.segment).best;
      for (Triangle& t : lanes) {
        t.a = point();
        t.b = point();
        t.c = point();
      }
    }
    for (InsideTest form : kForms) {
      ExpectLanesMatchScalar(probe, lanes, form, "round " + std::to_string(round));
      if (HasFatalFailure()) return;
    }
  }
}

TEST(VectorKernels, RandomNeedlesGiveTheScalarBits) {
  Random random = {0x2EED1E};
  for (int round = 0; round < 20000; ++round) {
    // Aimed near lane 0's short edge; the other lanes hold needles of their own.
    const SegmentTriangle aim = AimedNeedle(&random);
    Triangle lanes[kBatchWidth] = {{aim.a, aim.b, aim.c}};
    for (int lane = 1; lane < kBatchWidth; ++lane) {
      const SegmentTriangle other = AimedNeedle(&random);
      lanes[lane] = {other.a, other.b, other.c};
    }
    const Probe probe = {aim.start, aim.segment, kOpenBest};
    for (InsideTest form : kForms) {
      ExpectLanesMatchScalar(probe, lanes, form, "round " + std::to_string(round));
      if (HasFatalFailure()) return;
    }
  }
}

// Segments whose start and vector lie just within the lanes' range (2^60) and just beyond it,
// where the squared distances reach 2^121, through ordinary triangles, slivers and thin ones
// 2^-10 to 2^58 across near their crossing: the lanes' floor and margin, in double, give the
// scalar bits, and the hits are many.
TEST(VectorKernels, SegmentsAtTheLanesRangeGiveTheScalarBits) {
  Random random = {0x1A2E};
  int hits = 0, slivers = 0, thin = 0;
  for (int round = 0; round < 20000; ++round) {
    const auto huge = [&] {
      const float magnitude = std::ldexp(1.0f, 40 + int(NextBits(&random) % 21));
      const float edge = round % 5 == 0 ? 0x1p60f : 0x1.fffffep59f;
      return std::fmin(UniformFloat(&random, -1, 1) * magnitude, edge);
    };
    const Probe probe = {{huge(), huge(), huge()}, {huge(), huge(), huge()}, kOpenBest};
    Triangle lanes[kBatchWidth];
    for (int lane = 0; lane < kBatchWidth; ++lane) {
      const float along = UniformFloat(&random, 0, 1);
      const float size = std::ldexp(1.0f, -10 + int(NextBits(&random) % 69));
      const Vec3f at = {probe.start.x + along * probe.segment.x,
                        probe.start.y + along * probe.segment.y,
                        probe.start.z + along * probe.segment.z};
      const auto near = [&](float reach) {
        const Vec3f jitter = UniformPoint(&random, -reach, reach);
        return Vec3f{at.x + jitter.x, at.y + jitter.y, at.z + jitter.z};
      };
      Triangle& t = lanes[lane];
      t.a = near(size);
      t.b = near(size);
      const float between = UniformFloat(&random, 0, 1);
      const Vec3f onAb = {t.a.x + between * (t.b.x - t.a.x), t.a.y + between * (t.b.y - t.a.y),
                          t.a.z + between * (t.b.z - t.a.z)};
      const float off = std::ldexp(size, -int(NextBits(&random) % 30));
      switch (lane % 3) {
        case 0:  // ordinary
          t.c = near(size);
          break;
        case 1:  // a sliver: c next to b
          t.c = {t.b.x + UniformFloat(&random, -1, 1) * off * 1e-4f, t.b.y, t.b.z};
          break;
        default:  // thin: c just off the line ab
          t.c = {onAb.x + UniformFloat(&random, -1, 1) * off * 1e-4f, onAb.y, onAb.z};
          break;
      }
      slivers += IsSliver(t.a, t.b, t.c);
      thin += IsThinTriangle(t.a, t.b, t.c);
      TriangleHit hit;
      hits += RayTriangleTest(probe.start, probe.segment, t.a, t.b, t.c,
                              InsideTest::SpatialEdgeTest, probe.best, &hit);
    }
    for (InsideTest form : kForms) {
      ExpectLanesMatchScalar(probe, lanes, form, "round " + std::to_string(round));
      if (HasFatalFailure()) return;
    }
  }
  std::printf("hits %d, slivers %d, thin %d\n", hits, slivers, thin);
  EXPECT_GT(hits, 5000);
  EXPECT_GT(slivers, 20000);
  EXPECT_GT(thin, 20000);
}

// Thin triangles crossed inside all their edges, which the lanes leave to the scalar kernel.
TEST(VectorKernels, ThinTrianglesCrossedInsideTheirEdgesGiveTheScalarBits) {
  Random random = {0x7E1};
  for (int round = 0; round < 20000; ++round) {
    const SegmentTriangle aim = AimedAtThinTrianglesPlane(&random);
    Triangle lanes[kBatchWidth];
    for (int lane = 0; lane < kBatchWidth; ++lane) {
      const SegmentTriangle other =
          lane == int(round % kBatchWidth) ? aim : AimedAtThinTrianglesPlane(&random);
      lanes[lane] = {other.a, other.b, other.c};
    }
    const Probe probe = {aim.start, aim.segment, kOpenBest};
    ExpectLanesMatchScalar(probe, lanes, InsideTest::SpatialEdgeTest,
                           "round " + std::to_string(round));
    if (HasFatalFailure()) return;
  }
}

// The SSE exception flags that a call raises, of those that trap when unmasked: invalid
// operation (0 / 0, infinity * 0) and division by zero.
template <class Call>
unsigned InvalidOrDivideByZeroRaisedBy(Call call) {
  _mm_setcsr(_mm_getcsr() & ~unsigned(_MM_EXCEPT_MASK));
  call();
  return _mm_getcsr() & (_MM_EXCEPT_INVALID | _MM_EXCEPT_DIV_ZERO);
}

// Batches the intersections really make, with finite coordinates: the faces of a box and a
// two-triangle plane, whose faces the segment runs parallel to, a short batch of one triangle
// beside zero padding, and needles.
std::vector<std::vector<Triangle>> FiniteBatches() {
  const Triangle box[] = {
      {{1, -1, -1}, {1, -1, 1}, {1, 1, 1}},    {{1, -1, -1}, {1, 1, 1}, {1, 1, -1}},
      {{-1, -1, -1}, {-1, 1, 1}, {-1, -1, 1}}, {{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}},
      {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}},    {{-1, 1, -1}, {1, 1, 1}, {-1, 1, 1}},
      {{-1, -1, -1}, {1, -1, 1}, {1, -1, -1}}, {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}},
      {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}},    {{-1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
      {{-1, -1, -1}, {1, 1, -1}, {1, -1, -1}}, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
  };
  const Triangle plane[] = {{{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}},
                            {{-1, 0, -1}, {1, 0, 1}, {1, 0, -1}}};
  std::vector<std::vector<Triangle>> batches;
  batches.push_back({box, box + kBatchWidth});
  batches.push_back({box + 12 - kBatchWidth, box + 12});
  batches.push_back({plane, plane + 2});
  batches.push_back({box[0]});
  Random random = {0xF1A6};
  for (int i = 0; i < 200; ++i) {
    std::vector<Triangle> needles;
    for (int lane = 0; lane < kBatchWidth; ++lane) {
      const SegmentTriangle needle = AimedNeedle(&random);
      needles.push_back({needle.a, needle.b, needle.c});
    }
    batches.push_back(needles);
  }
  return batches;
}

// Segments along each axis through the middle, grazing the faces, from a corner, and nearly
// parallel to the horizontal faces with a den so small that t overflows to infinity.
const Probe kFiniteProbes[] = {
    {{0, 0, -10}, {0, 0, 20}, kOpenBest},
    {{0, 5, 0}, {0, -10, 0}, kOpenBest},
    {{-10, 0.5f, 0}, {20, 0, 0}, kOpenBest},
    {{0, 1, -10}, {0, 0, 20}, kOpenBest},
    {{3, 3, 3}, {-6, -6, -6}, kOpenBest},
    {{0.25f, 10, 0.5f}, {0, -20, 0}, kOpenBest},
    {{-10, 0.5f, 0.5f}, {20, 1e-39f, 0}, kOpenBest},
};

// The scalar kernel stops at the parallel, range and distance tests before it divides or
// multiplies by t; a vector kernel must not raise in its other lanes what the scalar kernel
// never computes, for then a program that unmasks the exceptions would trap in the plug-in.
TEST(VectorKernels, RaiseNoInvalidOrDivideByZeroThatTheScalarKernelDoesNot) {
  const unsigned saved = _mm_getcsr();
  for (const std::vector<Triangle>& lanes : FiniteBatches()) {
    TriangleBatch batch = {};
    for (size_t lane = 0; lane < lanes.size(); ++lane) {
      AddToBatch(&batch, int(lane), lanes[lane].a, lanes[lane].b, lanes[lane].c);
    }
    for (const Probe& probe : kFiniteProbes) {
      for (InsideTest form : kForms) {
        const unsigned scalar = InvalidOrDivideByZeroRaisedBy([&] {
          for (const Triangle& t : lanes) {
            TriangleHit hit;
            RayTriangleTest(probe.start, probe.segment, t.a, t.b, t.c, form, probe.best, &hit);
          }
        });
        _mm_setcsr(saved);
        ASSERT_EQ(scalar, 0u) << FormName(form);
        for (const VectorKernel& kernel : VectorKernels()) {
          const unsigned wide = InvalidOrDivideByZeroRaisedBy([&] {
            BatchHits hits;
            kernel.test(probe.start, probe.segment, batch, form, probe.best, &hits);
          });
          _mm_setcsr(saved);
          ASSERT_EQ(wide, 0u) << kernel.name << " " << FormName(form);
        }
      }
    }
  }
}

// A batch and a segment between two finite points, whose vector end - start may overflow.
struct ExtremeCase {
  std::vector<Triangle> lanes;
  Vec3f start, end;
};

Vec3f Minus(const Vec3f& p, const Vec3f& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }

// Any float below limit in size: every exponent.
float AnyFloatBelow(Random* random, float limit) {
  for (;;) {
    const float value = AnyFloat(random);
    if (std::fabs(value) < limit) return value;
  }
}

// Any finite float: every exponent, and often near the largest; in the second half of the
// cases, any below 1e18.
float AnyFiniteFloat(Random* random, bool below1e18) {
  if (below1e18) return AnyFloatBelow(random, 1e18f);
  const auto kind = NextBits(random) % 4;
  if (kind == 1) return UniformFloat(random, -1, 1) * std::numeric_limits<float>::max();
  if (kind == 2) return UniformFloat(random, -1, 1) * 1e38f;
  return AnyFloatBelow(random, std::numeric_limits<float>::infinity());
}

// Finite inputs up to the largest float: the segment from corner to corner of the float range
// across a plain triangle, a triangle with corners at 1e38 and a needle 2e38 long crossed near
// the origin, small triangles near the largest coordinates, and random ones of any finite size;
// each batch beside a plain triangle and zero padding, or full of random ones.
std::vector<ExtremeCase> ExtremeCases() {
  constexpr float kMax = std::numeric_limits<float>::max();
  const Triangle plain = {{-1, -1, 0.5f}, {1, -0.5f, 0}, {0, 1, -0.5f}};
  const Triangle corners1e38 = {{-1e38f, -1e38f, 0}, {1e38f, -1e38f, 0}, {-1e38f, 1e38f, 0}};
  const Triangle needle2e38 = {{-1e38f, -0.7e38f, -0.5e38f},
                               {1e38f, 0.7e38f, 0.5e38f},
                               {0.1e38f, 0.07e38f, 0.05e38f + 1e30f}};
  const Triangle nearLargest = {
      {kMax, kMax, 0}, {kMax, 0.999f * kMax, 1e30f}, {0.999f * kMax, kMax, -1e30f}};
  const Triangle farSmall = {
      {1e30f, 1e30f, 0}, {1e30f + 1e24f, 1e30f, 0}, {1e30f, 1e30f + 1e24f, 0}};
  std::vector<ExtremeCase> cases;
  for (const Triangle& t : {plain, corners1e38, needle2e38, nearLargest, farSmall}) {
    for (const std::vector<Triangle>& lanes :
         {std::vector<Triangle>{t}, std::vector<Triangle>{plain, t, plain}}) {
      cases.push_back({lanes, {-kMax, -kMax, -kMax}, {kMax, kMax, kMax}});
      cases.push_back({lanes, {0, 0, -10}, {0, 0, 10}});
      cases.push_back({lanes, {0.25f, 0.25f, -kMax}, {0.25f, 0.25f, kMax}});
      cases.push_back({lanes, {1e38f, 1e38f, -1e38f}, {-1e38f, -1e38f, 1e38f}});
    }
  }
  Random random = {0xE87E};
  for (int i = 0; i < 6000; ++i) {
    const auto point = [&] {
      const float x = AnyFiniteFloat(&random, i >= 3000);
      const float y = AnyFiniteFloat(&random, i >= 3000);
      const float z = AnyFiniteFloat(&random, i >= 3000);
      return Vec3f{x, y, z};
    };
    // A fifth of the triangles anywhere, the others 2^-40 to 2^62 across (2^57 below 1e18).
    const auto triangle = [&]() -> Triangle {
      if (NextBits(&random) % 5 == 0) return {point(), point(), point()};
      const Vec3f centre = point();
      const float size = std::ldexp(1.0f, int(NextBits(&random) % (i >= 3000 ? 98 : 103)) - 40);
      const auto corner = [&] {
        const Vec3f u = UniformPoint(&random, -size, size);
        return Vec3f{centre.x + u.x, centre.y + u.y, centre.z + u.z};
      };
      const Vec3f a = corner();
      const Vec3f b = corner();
      return {a, b, corner()};
    };
    ExtremeCase c;
    const int count = 1 + int(NextBits(&random) % kBatchWidth);
    for (int lane = 0; lane < count; ++lane) c.lanes.push_back(triangle());
    const Triangle& aim = c.lanes[0];
    const auto kind = NextBits(&random) % 3;
    c.start = kind == 0 ? point() : kind == 1 ? Vec3f{UniformFloat(&random, -10, 10), 1, 2} : aim.a;
    c.end = i % 3 == 0 ? point() : kind == 2 ? aim.b : Minus({0, 0, 0}, c.start);
    if (kind == 2) {  // from near one corner to near another, across the triangle's plane
      c.start = {c.start.x * 1.01f + aim.c.x * -0.01f, c.start.y, c.start.z * 0.99f};
    }
    cases.push_back(c);
  }
  return cases;
}

TriangleBatch BatchOf(const std::vector<Triangle>& lanes) {
  TriangleBatch batch = {};
  for (size_t lane = 0; lane < lanes.size(); ++lane) {
    AddToBatch(&batch, int(lane), lanes[lane].a, lanes[lane].b, lanes[lane].c);
  }
  return batch;
}

// Whether every coordinate of the case lies within limit of 0.
bool AllWithin(const ExtremeCase& c, float limit) {
  std::vector<Vec3f> points = {c.start, c.end};
  for (const Triangle& t : c.lanes) points.insert(points.end(), {t.a, t.b, t.c});
  for (const Vec3f& p : points) {
    if (!(std::fabs(p.x) < limit && std::fabs(p.y) < limit && std::fabs(p.z) < limit)) return false;
  }
  return true;
}

// On finite inputs up to the largest float, no vector kernel raises an invalid operation or a
// division by zero that the scalar kernel, on the batch's own triangles, does not raise too; and
// a full batch's lanes keep the scalar bits. The scalar kernel raises neither where every
// coordinate lies within 1e18 of 0 (docs/performance.md).
TEST(VectorKernels, RaiseOnExtremeFiniteInputsNothingTheScalarKernelDoesNot) {
  const unsigned saved = _mm_getcsr();
  int scalarQuiet = 0, scalarRaised = 0, within1e18 = 0;
  for (const ExtremeCase& c : ExtremeCases()) {
    const TriangleBatch batch = BatchOf(c.lanes);
    const Probe probe = {c.start, Minus(c.end, c.start), kOpenBest};
    for (InsideTest form : kForms) {
      const unsigned scalar = InvalidOrDivideByZeroRaisedBy([&] {
        for (const Triangle& t : c.lanes) {
          TriangleHit hit;
          RayTriangleTest(probe.start, probe.segment, t.a, t.b, t.c, form, probe.best, &hit);
        }
      });
      _mm_setcsr(saved);
      ++(scalar == 0 ? scalarQuiet : scalarRaised);
      if (AllWithin(c, 1e18f)) {
        ++within1e18;
        ASSERT_EQ(scalar, 0u) << FormName(form) << " start " << c.start.x << " " << c.start.y << " "
                              << c.start.z;
      }
      for (const VectorKernel& kernel : VectorKernels()) {
        const unsigned wide = InvalidOrDivideByZeroRaisedBy([&] {
          BatchHits hits;
          kernel.test(probe.start, probe.segment, batch, form, probe.best, &hits);
        });
        _mm_setcsr(saved);
        ASSERT_EQ(wide & ~scalar, 0u) << kernel.name << " " << FormName(form) << " start "
                                      << c.start.x << " " << c.start.y << " " << c.start.z;
      }
    }
    if (c.lanes.size() == size_t(kBatchWidth)) {
      Triangle lanes[kBatchWidth];
      for (int lane = 0; lane < kBatchWidth; ++lane) lanes[lane] = c.lanes[size_t(lane)];
      for (InsideTest form : kForms) {
        ExpectLanesMatchScalar(probe, lanes, form, "extreme");
        _mm_setcsr(saved);
        if (HasFatalFailure()) return;
      }
    }
  }
  std::printf("scalar kernel quiet %d, raised %d; coordinates within 1e18 %d\n", scalarQuiet,
              scalarRaised, within1e18);
  EXPECT_GT(scalarQuiet, 4000);
  EXPECT_GT(within1e18, 1000);
}

// The batches that the intersections make and the extreme ones on which the scalar kernel
// raises nothing, with the two exceptions unmasked, as a program may run: a trap would end the
// test program.
TEST(VectorKernels, RunWithInvalidAndDivideByZeroUnmasked) {
  std::vector<ExtremeCase> cases;
  for (const std::vector<Triangle>& lanes : FiniteBatches()) {
    for (const Probe& probe : kFiniteProbes) {
      cases.push_back({lanes,
                       probe.start,
                       {probe.start.x + probe.segment.x, probe.start.y + probe.segment.y,
                        probe.start.z + probe.segment.z}});
    }
  }
  const size_t finite = cases.size();
  const unsigned saved = _mm_getcsr();
  for (const ExtremeCase& c : ExtremeCases()) {
    const unsigned scalar = InvalidOrDivideByZeroRaisedBy([&] {
      for (InsideTest form : kForms) {
        for (const Triangle& t : c.lanes) {
          TriangleHit hit;
          RayTriangleTest(c.start, Minus(c.end, c.start), t.a, t.b, t.c, form, kOpenBest, &hit);
        }
      }
    });
    if (scalar == 0) cases.push_back(c);
  }
  _mm_setcsr(saved);
  ASSERT_GT(cases.size(), finite + 2000);
  for (const VectorKernel& kernel : VectorKernels()) {
    int hits = 0;
    _mm_setcsr((saved & ~unsigned(_MM_EXCEPT_MASK)) &
               ~unsigned(_MM_MASK_INVALID | _MM_MASK_DIV_ZERO));
    for (const ExtremeCase& c : cases) {
      const TriangleBatch batch = BatchOf(c.lanes);
      for (InsideTest form : kForms) {
        BatchHits found;
        hits += __builtin_popcount(
            kernel.test(c.start, Minus(c.end, c.start), batch, form, kOpenBest, &found) &
            ((1u << batch.count) - 1));
      }
    }
    _mm_setcsr(saved);
    EXPECT_GT(hits, 20) << kernel.name;
  }
}

// The search that offering soup one triangle at a time gives.
NearestHit SequentialSearch(const Probe& probe, const std::vector<Triangle>& soup,
                            InsideTest form) {
  NearestHit search = BeginNearestHit(probe.segment);
  for (size_t i = 0; i < soup.size(); ++i) {
    OfferTriangle(&search, int(i), probe.start, probe.segment, soup[i].a, soup[i].b, soup[i].c,
                  form);
  }
  return search;
}

// The same search through full batches, the last one short, with the kernel selected.
NearestHit BatchedSearch(const Probe& probe, const std::vector<Triangle>& soup, InsideTest form,
                         TriangleKernel kernel) {
  SelectTriangleKernel(kernel);
  NearestHit search = BeginNearestHit(probe.segment);
  TriangleBatch batch = {};
  for (size_t i = 0; i < soup.size(); ++i) {
    AddToBatch(&batch, int(i), soup[i].a, soup[i].b, soup[i].c);
    if (batch.count == kBatchWidth) {
      OfferBatch(&search, batch, probe.start, probe.segment, form);
      batch.count = 0;
    }
  }
  if (batch.count > 0) OfferBatch(&search, batch, probe.start, probe.segment, form);
  SelectTriangleKernel(TriangleKernel::Sse2);
  return search;
}

void ExpectSameSearch(const NearestHit& batched, const NearestHit& sequential) {
  EXPECT_EQ(batched.polyNumber, sequential.polyNumber);
  EXPECT_EQ(Bits(batched.best), Bits(sequential.best));
  EXPECT_EQ(Bits(batched.nearest), Bits(sequential.nearest));
  EXPECT_EQ(Bits(batched.normal.x), Bits(sequential.normal.x));
  EXPECT_EQ(Bits(batched.normal.y), Bits(sequential.normal.y));
  EXPECT_EQ(Bits(batched.normal.z), Bits(sequential.normal.z));
  EXPECT_EQ(Bits(batched.planeD), Bits(sequential.planeD));
}

void ExpectEveryKernelMatchesSequential(const Probe& probe, const std::vector<Triangle>& soup,
                                        const std::string& label) {
  for (InsideTest form : kForms) {
    SCOPED_TRACE(label + " " + FormName(form));
    const NearestHit sequential = SequentialSearch(probe, soup, form);
    for (TriangleKernel kernel : BatchKernels()) {
      SCOPED_TRACE(int(kernel));
      ExpectSameSearch(BatchedSearch(probe, soup, form, kernel), sequential);
    }
  }
}

TEST(BatchedNearestHit, RandomSoupsOfEverySizeKeepTheSequentialHit) {
  Random random = {0x50C5};
  for (int size = 1; size <= 41; ++size) {
    for (int round = 0; round < 30; ++round) {
      std::vector<Triangle> soup;
      std::vector<SegmentTriangle> aims;
      for (int i = 0; i < size; ++i) {
        const SegmentTriangle s = AimedSegment(&random);
        aims.push_back(s);
        soup.push_back({s.a, s.b, s.c});
      }
      const SegmentTriangle& aim = aims[size_t(round) % aims.size()];
      ExpectEveryKernelMatchesSequential(
          {aim.start, aim.segment, 0}, soup,
          "size " + std::to_string(size) + " round " + std::to_string(round));
    }
  }
}

// Stacks of horizontal floors that one vertical segment crosses at a few heights, repeated in
// shuffled order: many hits per batch, exact ties between copies in one batch and across
// batches, and nearer hits following farther ones.
TEST(BatchedNearestHit, StackedFloorsWithTiesKeepTheSequentialHit) {
  Random random = {0x71E5};
  const Probe probe = {{1, 9, 1}, {0, -10, 0}, 0};
  for (int size = 1; size <= 24; ++size) {
    for (int round = 0; round < 20; ++round) {
      std::vector<Triangle> soup;
      for (int i = 0; i < size; ++i) {
        const float y = float(NextBits(&random) % 4);
        const bool reversed = NextBits(&random) % 2 == 0;
        soup.push_back(reversed ? Triangle{{0, y, 0}, {0, y, 4}, {4, y, 0}}
                                : Triangle{{0, y, 0}, {4, y, 0}, {0, y, 4}});
      }
      ExpectEveryKernelMatchesSequential(
          probe, soup, "size " + std::to_string(size) + " round " + std::to_string(round));
    }
  }
}

TEST(BatchedNearestHit, TrickyTrianglesKeepTheSequentialHit) {
  const std::vector<Triangle> triangles = TrickyTriangles();
  const std::vector<Probe> probes = TrickyProbes();
  for (size_t p = 0; p < probes.size(); ++p) {
    ExpectEveryKernelMatchesSequential(probes[p], triangles, "probe " + std::to_string(p));
  }
}

// A piece of a fine fan, as users' meshes have: count triangles round a point of [-4, 4)^3 on a
// plane of random tilt, of radius 0.5 to 2. A disc's fan round its centre steps 2 pi / 20000 a
// triangle: slivers. A convex polygon's fan from its first rim vertex (a cylinder's cap) steps
// 2 pi / 5000 along the rim: thin triangles near that vertex, slivers beyond. The probe crosses
// the piece through a point on one triangle, or on the edge it shares with the next, tilted.
std::vector<Triangle> FanPiece(Random* random, bool fromRim, int count, Probe* probe) {
  const Vec3f centre = UniformPoint(random, -4, 4);
  const Vec3f u0 = UniformPoint(random, -1, 1), w0 = UniformPoint(random, -1, 1);
  const auto unit = [](Vec3f v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return Vec3f{v.x / length, v.y / length, v.z / length};
  };
  const Vec3f u = unit(u0);
  const float along = u.x * w0.x + u.y * w0.y + u.z * w0.z;
  const Vec3f w = unit({w0.x - along * u.x, w0.y - along * u.y, w0.z - along * u.z});
  const float radius = UniformFloat(random, 0.5f, 2.0f);
  const float step = 6.2831853f / (fromRim ? 5000.0f : 20000.0f);
  const float first = fromRim ? 0.0f : UniformFloat(random, 0, 6.2831853f);
  const auto rim = [&](int k) {
    const float angle = first + step * float(k);
    const float x = radius * std::cos(angle), y = radius * std::sin(angle);
    return Vec3f{centre.x + x * u.x + y * w.x, centre.y + x * u.y + y * w.y,
                 centre.z + x * u.z + y * w.z};
  };
  const int skip = fromRim ? int(NextBits(random) % 3000) : 0;  // how far along the rim it starts
  const Vec3f apex = fromRim ? rim(0) : centre;
  std::vector<Triangle> piece;
  for (int k = 0; k < count; ++k) piece.push_back({apex, rim(skip + k + 1), rim(skip + k + 2)});
  const Triangle& aim = piece[size_t(NextBits(random) % piece.size())];
  const float s = UniformFloat(random, 0.05f, 0.95f);
  const float t = NextBits(random) % 2 == 0 ? 0.0f : UniformFloat(random, 0, 1 - s);
  const Vec3f target = {aim.a.x + s * (aim.c.x - aim.a.x) + t * (aim.b.x - aim.a.x),
                        aim.a.y + s * (aim.c.y - aim.a.y) + t * (aim.b.y - aim.a.y),
                        aim.a.z + s * (aim.c.z - aim.a.z) + t * (aim.b.z - aim.a.z)};
  const Vec3f normal = {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
  const Vec3f tilt = UniformPoint(random, -0.5f, 0.5f);
  const Vec3f lift = {normal.x + tilt.x, normal.y + tilt.y, normal.z + tilt.z};
  probe->start = {target.x + 2 * lift.x, target.y + 2 * lift.y, target.z + 2 * lift.z};
  probe->segment = {-4 * lift.x, -4 * lift.y, -4 * lift.z};
  probe->best = 0;
  return piece;
}

// Soups of fan pieces, needles, thin triangles and plain triangles shuffled together, probed
// through a fan piece: slivers, thin triangles and ordinary ones in the same batches, and
// neighbours sharing the edge a probe crosses.
TEST(BatchedNearestHit, SliversAndThinTrianglesAmongPlainOnesKeepTheSequentialHit) {
  Random random = {0xFA75};
  int hit = 0;
  for (int round = 0; round < 400; ++round) {
    Probe probe;
    std::vector<Triangle> soup =
        FanPiece(&random, round % 2 == 1, 1 + int(NextBits(&random) % 12), &probe);
    const int others = int(NextBits(&random) % 30);
    for (int i = 0; i < others; ++i) {
      const int kind = int(NextBits(&random) % 3);
      const SegmentTriangle s = kind == 0   ? AimedSegment(&random)
                                : kind == 1 ? AimedNeedle(&random)
                                            : AimedAtThinTrianglesPlane(&random);
      soup.push_back({s.a, s.b, s.c});
    }
    for (size_t i = soup.size(); i > 1; --i)
      std::swap(soup[i - 1], soup[size_t(NextBits(&random) % i)]);
    ExpectEveryKernelMatchesSequential(probe, soup, "round " + std::to_string(round));
    if (HasFailure()) return;
    hit += SequentialSearch(probe, soup, InsideTest::SpatialEdgeTest).polyNumber != 0;
  }
  EXPECT_GE(hit, 360) << "the probes no longer cross their fan pieces";
}

// A vast sliver (an edge of 6e22) whose crossing on its float plane lies beyond the hit before
// it, and on its true plane before it: the sequential rule rejects it, and so must the batch.
TEST(BatchedNearestHit, VastSliverBeyondTheBestOnItsFloatPlaneKeepsTheSequentialHit) {
  const std::vector<Triangle> soup = {{{0x1.323232p-77f, 0x1.323246p-119f, 0x1.36005cp+1f},
                                       {-0x1.30593p-78f, 0x1.6p-136f, 0},
                                       {-0x1.1438p-78f, -0x1.91919p+18f, 0x1.01313p-11f}},
                                      {{0x1.323232p-77f, -0x1.303232p-78f, 0x1.dp-144f},
                                       {0x1.4p-143f, 0x1.6208d8p-128f, -0x1.905914p+75f},
                                       {0x1.02p-77f, 0x1.323232p-77f, 0x1.323232p-77f}}};
  const Probe probe = {{-0x1.9p+18f, 0x1.33919p-77f, 0x1.000132p-61f},
                       {0x1.90026cp+18f, 0x1.140058p-38f, -0x1.000132p-61f},
                       0};
  EXPECT_EQ(SequentialSearch(probe, soup, InsideTest::SpatialEdgeTest).polyNumber, 1);
  ExpectEveryKernelMatchesSequential(probe, soup, "vast sliver");
}

// Padding lanes hold whatever the last full batch left; a short batch must not keep them,
// and its triangles keep the numbers they were given, gaps included.
TEST(BatchedNearestHit, PaddingLanesAreNeverKeptAndNumbersAreKept) {
  const Triangle floor = {{0, 2, 0}, {4, 2, 0}, {0, 2, 4}};
  const Triangle nearFloor = {{0, 4, 0}, {4, 4, 0}, {0, 4, 4}};
  const Vec3f start = {1, 5, 1};
  const Vec3f segment = {0, -6, 0};
  for (TriangleKernel kernel : BatchKernels()) {
    SelectTriangleKernel(kernel);
    TriangleBatch batch = {};
    for (int i = 0; i < kBatchWidth; ++i)
      AddToBatch(&batch, 10 + i, nearFloor.a, nearFloor.b, nearFloor.c);
    NearestHit unused = BeginNearestHit(segment);
    OfferBatch(&unused, batch, start, segment, InsideTest::SpatialEdgeTest);
    batch.count = 0;

    NearestHit search = BeginNearestHit(segment);
    AddToBatch(&batch, 7, floor.a, floor.b, floor.c);
    OfferBatch(&search, batch, start, segment, InsideTest::SpatialEdgeTest);
    EXPECT_EQ(search.polyNumber, 8);
    EXPECT_EQ(search.nearest, 9.0f);
  }
  SelectTriangleKernel(TriangleKernel::Sse2);
}

}  // namespace
