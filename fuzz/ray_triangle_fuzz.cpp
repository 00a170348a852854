// libFuzzer target for RayTriangleTest and the nearest-hit rule on arbitrary float bits,
// NaN and infinity included: nothing may crash, every reported hit must lie strictly beyond
// the start and no farther than the best allowed, and the 4-wide and 8-wide kernels and the
// batched rule with each kernel must give exactly the scalar kernel's bits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "picking/ray_triangle.h"
#include "picking/triangle_batch.h"
#if MIRELO_SIMD
#include "picking/crossing_box.h"
#include "picking/ray_triangle_x4.h"
#include "picking/ray_triangle_x8.h"
#include "picking/segment_box.h"
#include "plugin/cpu_features.h"
#endif

namespace {

// The first byte picks the inside test, how floats are read (as raw 32-bit patterns, or as
// small multiples of 1/4 from single bytes, which gives many exact hits, edges and ties),
// whether each triangle's third vertex is its second moved by a tiny step, which makes
// slivers whose capped band beyond their short edge decides, and whether the segment runs from
// near one vertex to near another (the start and the segment read then are tiny steps from
// them), which puts the terrain early-out's box corners on the triangles' edges and bands.
struct Input {
  const std::uint8_t* data;
  size_t size;
  bool raw;

  bool Has(int floats) const { return size >= static_cast<size_t>(floats) * (raw ? 4 : 1); }

  float Next() {
    if (raw) {
      float value = 0;
      std::memcpy(&value, data, sizeof value);
      data += 4;
      size -= 4;
      return value;
    }
    const float value = static_cast<float>(static_cast<std::int8_t>(*data)) * 0.25f;
    ++data;
    --size;
    return value;
  }

  Vec3f NextPoint() {
    const float x = Next();
    const float y = Next();
    const float z = Next();
    return {x, y, z};
  }
};

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "ray_triangle_fuzz: %s\n", what);
  std::abort();
}

bool SameBits(const NearestHit& p, const NearestHit& q) {
  return std::memcmp(&p, &q, sizeof p) == 0;
}

// The search over the batch's triangles, offered eight at a time with the selected kernel.
NearestHit BatchedSearch(const Vec3f& start, const Vec3f& segment, const TriangleBatch* all,
                         int batches, InsideTest form) {
  NearestHit search = BeginNearestHit(segment);
  for (int i = 0; i < batches; ++i) OfferBatch(&search, all[i], start, segment, form);
  return search;
}

#if MIRELO_SIMD
// The early-out of the form (the terrain's with HorizontalEdgeTest, the limbs' with
// SpatialEdgeTest) in both its widths: a lane it rules out is one the scalar kernel rejects
// whatever the best, and the search that uses it keeps the sequential hit.
void RequireEarlyOutExact(const Vec3f& start, const Vec3f& segment, const TriangleBatch* batches,
                          int filled, const Vec3f (*vertices)[3], const NearestHit& sequential,
                          InsideTest form, bool avx) {
  const bool terrain = form == InsideTest::HorizontalEdgeTest;
  const CrossingBox box = CrossingBoxOf(start, segment);
  const SegmentBox limbBox = SegmentBoxOf(start, segment);
  for (TriangleKernel kernel : {TriangleKernel::Sse2, TriangleKernel::Avx}) {
    if (kernel == TriangleKernel::Avx && !avx) continue;
    SelectTriangleKernel(kernel);
    NearestHit search = BeginNearestHit(segment);
    for (int i = 0; i < filled; ++i) {
      // The terrain has two tests, the box and the line; each claim is held to the kernel.
      const unsigned ruledOut =
          terrain ? SurelyOutside(batches[i], box) | SurelyOffLine(batches[i], start, segment)
                  : FarFromSegment(batches[i], limbBox);
      for (int lane = 0; lane < batches[i].count; ++lane) {
        if (((ruledOut >> lane) & 1) == 0) continue;
        const Vec3f* t = vertices[batches[i].number[lane]];
        TriangleHit hit;
        Require(!RayTriangleTest(start, segment, t[0], t[1], t[2], form,
                                 std::numeric_limits<float>::infinity(), &hit),
                "the early-out ruled out a lane that the kernel hits");
      }
      if (terrain) {
        OfferBatchUnlessOutside(&search, batches[i], start, segment, box);
      } else {
        OfferBatchUnlessFar(&search, batches[i], start, segment, limbBox);
      }
    }
    Require(SameBits(search, sequential), "the search with the early-out keeps another hit");
  }
  SelectTriangleKernel(TriangleKernel::Sse2);
}

bool SameBits(float p, float q) { return std::memcmp(&p, &q, sizeof p) == 0; }

using VectorTest = unsigned (*)(const Vec3f&, const Vec3f&, const TriangleBatch&, InsideTest, float,
                                BatchHits*);

// Every used lane of batch, hit or not, as the scalar kernel sees it with the same best.
void RequireLanesMatchScalar(VectorTest test, const Vec3f& start, const Vec3f& segment,
                             const TriangleBatch& batch, InsideTest form, float best) {
  BatchHits hits;
  const unsigned lanes = test(start, segment, batch, form, best, &hits);
  for (int lane = 0; lane < batch.count; ++lane) {
    const Vec3f a = {batch.ax[lane], batch.ay[lane], batch.az[lane]};
    const Vec3f b = {batch.bx[lane], batch.by[lane], batch.bz[lane]};
    const Vec3f c = {batch.cx[lane], batch.cy[lane], batch.cz[lane]};
    TriangleHit hit;
    const bool scalar = RayTriangleTest(start, segment, a, b, c, form, best, &hit);
    Require(scalar == (((lanes >> lane) & 1) != 0), "a vector kernel's verdict differs");
    if (!scalar) continue;
    Require(SameBits(hits.q[lane], hit.q) && SameBits(hits.normalX[lane], hit.normal.x) &&
                SameBits(hits.normalY[lane], hit.normal.y) &&
                SameBits(hits.normalZ[lane], hit.normal.z) &&
                SameBits(hits.planeD[lane], hit.planeD),
            "a vector kernel's q, normal or plane constant differs");
  }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const InsideTest form =
      (data[0] & 1) ? InsideTest::HorizontalEdgeTest : InsideTest::SpatialEdgeTest;
  Input input = {data + 1, size - 1, (data[0] & 2) != 0};
  const bool slivers = (data[0] & 4) != 0;
  const bool betweenVertices = (data[0] & 8) != 0;
  constexpr float kSliverStep = 0x1p-26f;
  constexpr float kNearVertexStep = 0x1p-22f;
  if (!input.Has(7 + 9)) return 0;
  Vec3f start = input.NextPoint();
  Vec3f segment = input.NextPoint();
  const float freeBest = input.Next();

  constexpr int kMaxTriangles = 64;
  TriangleBatch batches[kMaxTriangles / kBatchWidth] = {};
  Vec3f vertices[kMaxTriangles][3];
  int count = 0;
  for (; count < kMaxTriangles && input.Has(9); ++count) {
    const Vec3f a = input.NextPoint();
    const Vec3f b = input.NextPoint();
    Vec3f c = input.NextPoint();
    if (slivers) c = {b.x + c.x * kSliverStep, b.y + c.y * kSliverStep, b.z + c.z * kSliverStep};
    vertices[count][0] = a;
    vertices[count][1] = b;
    vertices[count][2] = c;
    AddToBatch(&batches[count / kBatchWidth], count, a, b, c);
  }
  const int filled = (count + kBatchWidth - 1) / kBatchWidth;
  if (betweenVertices && count > 0) {
    const Vec3f& from = vertices[0][0];
    const Vec3f& to = vertices[count - 1][count % 3];
    const Vec3f s = {from.x + start.x * kNearVertexStep, from.y + start.y * kNearVertexStep,
                     from.z + start.z * kNearVertexStep};
    segment = {to.x + segment.x * kNearVertexStep - s.x, to.y + segment.y * kNearVertexStep - s.y,
               to.z + segment.z * kNearVertexStep - s.z};
    start = s;
  }

  NearestHit search = BeginNearestHit(segment);
  for (int index = 0; index < count; ++index) {
    const Vec3f& a = vertices[index][0];
    const Vec3f& b = vertices[index][1];
    const Vec3f& c = vertices[index][2];

    TriangleHit hit;
    if (RayTriangleTest(start, segment, a, b, c, form, freeBest, &hit)) {
      Require(hit.q > 0, "hit at or before the start");
      // A best that is not a number rejects nothing; the rule never starts or keeps one.
      Require(std::isnan(freeBest) || hit.q <= freeBest, "hit farther than best");
      Require(!std::isnan(hit.normal.x) && !std::isnan(hit.normal.y) && !std::isnan(hit.normal.z),
              "hit with a normal that is not a number");
    }

    const NearestHit before = search;
    TriangleHit direct;
    const bool expected = RayTriangleTest(start, segment, a, b, c, form, before.best, &direct);
    const bool kept = OfferTriangle(&search, index, start, segment, a, b, c, form);
    Require(kept == expected, "OfferTriangle and RayTriangleTest disagree");
    if (kept) {
      Require(search.nearest > 0 && search.nearest <= before.best, "kept hit out of range");
      Require(search.best == search.nearest && search.nearest == direct.q, "kept q not noted");
      Require(search.polyNumber == index + 1, "kept the wrong triangle number");
    } else {
      Require(SameBits(before, search), "a rejected triangle changed the search");
    }
  }
#if MIRELO_SIMD
  static const bool avx = ProcessorHasAvx();
  for (int i = 0; i < filled; ++i) {
    RequireLanesMatchScalar(RayTriangleTestX4, start, segment, batches[i], form, freeBest);
    if (avx) RequireLanesMatchScalar(RayTriangleTestX8, start, segment, batches[i], form, freeBest);
  }
  SelectTriangleKernel(TriangleKernel::Scalar);
  Require(SameBits(BatchedSearch(start, segment, batches, filled, form), search),
          "the batched rule with the scalar kernel keeps another hit");
  if (avx) {
    SelectTriangleKernel(TriangleKernel::Avx);
    Require(SameBits(BatchedSearch(start, segment, batches, filled, form), search),
            "the batched rule with the AVX kernel keeps another hit");
  }
  SelectTriangleKernel(TriangleKernel::Sse2);
  RequireEarlyOutExact(start, segment, batches, filled, vertices, search, form, avx);
#endif
  Require(SameBits(BatchedSearch(start, segment, batches, filled, form), search),
          "the batched rule keeps another hit than the sequential one");
  Require(!(NearestHitDistance(search) < 0) && !std::isnan(NearestHitDistance(search)),
          "nearest distance negative or not a number");
  return 0;
}
