// libFuzzer target for RayTriangleTest and the nearest-hit rule on arbitrary float bits,
// NaN and infinity included: nothing may crash, and every reported hit must lie strictly
// beyond the start and no farther than the best allowed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "picking/ray_triangle.h"

namespace {

// The first byte picks the inside test and how floats are read: as raw 32-bit patterns, or
// as small multiples of 1/4 from single bytes, which gives many exact hits, edges and ties.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const InsideTest form =
      (data[0] & 1) ? InsideTest::HorizontalEdgeTest : InsideTest::SpatialEdgeTest;
  Input input = {data + 1, size - 1, (data[0] & 2) != 0};
  if (!input.Has(7 + 9)) return 0;
  const Vec3f start = input.NextPoint();
  const Vec3f segment = input.NextPoint();
  const float freeBest = input.Next();

  NearestHit search = BeginNearestHit(segment);
  for (int index = 0; index < 64 && input.Has(9); ++index) {
    const Vec3f a = input.NextPoint();
    const Vec3f b = input.NextPoint();
    const Vec3f c = input.NextPoint();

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
  Require(!(NearestHitDistance(search) < 0) && !std::isnan(NearestHitDistance(search)),
          "nearest distance negative or not a number");
  return 0;
}
