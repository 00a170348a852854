// Embree as an oracle for the nearest-hit rule with SpatialEdgeTest: over fixed-seed random
// triangle soups, every segment whose nearest crossing is clear of all boundaries must get the
// same hit or miss, distance and (when no other crossing is close) triangle from both.
#include <gtest/gtest.h>
#if MIRELO_EMBREE_MAJOR >= 4
#include <embree4/rtcore.h>
#else
#include <embree3/rtcore.h>
#endif

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "picking/ray_triangle.h"
#include "tests/native/ray_triangle_random.h"
#include "tests/native/reference_geometry.h"

namespace {

constexpr int kSoupCount = 10;
constexpr int kTrianglesPerSoup = 400;
constexpr int kRaysPerSoup = 2000;
constexpr InsideTest kForm = InsideTest::SpatialEdgeTest;

struct Soup {
  std::vector<Vec3f> vertices;  // three per triangle
  int count() const { return static_cast<int>(vertices.size() / 3); }
};

// Triangles of a few units scattered through [-13, 13)^3, none with a short edge, so that the
// tolerance band stays far narrower than the margin that marks a case borderline.
Soup RandomSoup(Random* random) {
  Soup soup;
  while (soup.count() < kTrianglesPerSoup) {
    const Vec3f centre = UniformPoint(random, -10, 10);
    Vec3f v[3];
    for (Vec3f& p : v) {
      const Vec3f offset = UniformPoint(random, -3, 3);
      p = {centre.x + offset.x, centre.y + offset.y, centre.z + offset.z};
    }
    const Vec3d e[3] = {ToDouble(v[1]) - ToDouble(v[0]), ToDouble(v[2]) - ToDouble(v[1]),
                        ToDouble(v[0]) - ToDouble(v[2])};
    if (LengthD(e[0]) < 0.2 || LengthD(e[1]) < 0.2 || LengthD(e[2]) < 0.2) continue;
    if (LengthD(CrossD(e[0], e[1])) < 0.1) continue;
    soup.vertices.insert(soup.vertices.end(), v, v + 3);
  }
  return soup;
}

struct Segment {
  Vec3f start, segment;
};

// Seven in ten aim at a point near a random triangle and may stop short of it; the rest join
// two random points.
Segment RandomSegment(Random* random, const Soup& soup) {
  const Vec3f start = UniformPoint(random, -15, 15);
  Vec3f end;
  if (NextBits(random) % 10 < 7) {
    const int t = static_cast<int>(NextBits(random) % static_cast<std::uint64_t>(soup.count()));
    const Vec3f* v = &soup.vertices[3 * static_cast<size_t>(t)];
    const float u = UniformFloat(random, -0.2f, 1.2f);
    const float w = UniformFloat(random, -0.2f, 1.2f - u);
    const Vec3f target = {v[0].x + u * (v[1].x - v[0].x) + w * (v[2].x - v[0].x),
                          v[0].y + u * (v[1].y - v[0].y) + w * (v[2].y - v[0].y),
                          v[0].z + u * (v[1].z - v[0].z) + w * (v[2].z - v[0].z)};
    const float reach = UniformFloat(random, 0.3f, 2.0f);
    end = {start.x + (target.x - start.x) * reach, start.y + (target.y - start.y) * reach,
           start.z + (target.z - start.z) * reach};
  } else {
    end = UniformPoint(random, -15, 15);
  }
  return {start, {end.x - start.x, end.y - start.y, end.z - start.z}};
}

struct EmbreeScene {
  RTCDevice device;
  RTCScene scene;
};

EmbreeScene BuildScene(const Soup& soup) {
  EmbreeScene s;
  s.device = rtcNewDevice(nullptr);
  s.scene = rtcNewScene(s.device);
  RTCGeometry geometry = rtcNewGeometry(s.device, RTC_GEOMETRY_TYPE_TRIANGLE);
  const size_t count = soup.vertices.size();
  auto* vertices = static_cast<float*>(rtcSetNewGeometryBuffer(
      geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), count));
  auto* indices = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
      geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), count / 3));
  for (size_t i = 0; i < count; ++i) {
    vertices[3 * i] = soup.vertices[i].x;
    vertices[3 * i + 1] = soup.vertices[i].y;
    vertices[3 * i + 2] = soup.vertices[i].z;
    indices[i] = static_cast<unsigned>(i);
  }
  rtcCommitGeometry(geometry);
  rtcAttachGeometry(s.scene, geometry);
  rtcReleaseGeometry(geometry);
  rtcCommitScene(s.scene);
  return s;
}

struct EmbreeHit {
  bool hit;
  float distance;
  unsigned triangle;
};

EmbreeHit EmbreeNearest(const EmbreeScene& s, const Segment& g) {
  RTCRayHit rayHit = {};
  rayHit.ray.org_x = g.start.x;
  rayHit.ray.org_y = g.start.y;
  rayHit.ray.org_z = g.start.z;
  rayHit.ray.dir_x = g.segment.x;  // not normalised: t = 1 is the end of the segment
  rayHit.ray.dir_y = g.segment.y;
  rayHit.ray.dir_z = g.segment.z;
  rayHit.ray.tnear = 0;
  rayHit.ray.tfar = 1;
  rayHit.ray.mask = ~0u;
  rayHit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
  rayHit.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
#if MIRELO_EMBREE_MAJOR >= 4
  rtcIntersect1(s.scene, &rayHit);  // the default arguments: every hit, no filter
#else
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  rtcIntersect1(s.scene, &context, &rayHit);
#endif
  if (rayHit.hit.geomID == RTC_INVALID_GEOMETRY_ID) return {false, 0, 0};
  const double length = LengthD(ToDouble(g.segment));
  return {true, static_cast<float>(rayHit.ray.tfar * length), rayHit.hit.primID};
}

// The reference's view of one segment over a soup: whether it is clear, and if so its nearest
// crossing and whether that crossing is alone (no other one near it along the segment).
struct ReferenceNearest {
  bool clear;
  bool hit;
  int triangle;
  bool alone;
};

ReferenceNearest ReferenceNearestHit(const Soup& soup, const Segment& g) {
  constexpr double kNear = 1e-4;
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double nearest = kNone, second = kNone, nearestBorderline = kNone;
  bool anyBorderline = false;
  int triangle = -1;
  for (int i = 0; i < soup.count(); ++i) {
    const Vec3f* v = &soup.vertices[3 * static_cast<size_t>(i)];
    const ReferenceCrossing r = CrossTriangle(g.start, g.segment, v[0], v[1], v[2]);
    const Expected e =
        Classify(g.segment, r, kForm, CaseScale(g.start, g.segment, v[0], v[1], v[2]));
    if (e == Expected::kBorderline) {
      anyBorderline = true;
      nearestBorderline = std::fmin(nearestBorderline, r.t);
    } else if (e == Expected::kHit) {
      if (r.t < nearest) {
        second = nearest;
        nearest = r.t;
        triangle = i;
      } else {
        second = std::fmin(second, r.t);
      }
    }
  }
  // A borderline crossing matters only if it might come before the nearest clear hit.
  const bool clear = !anyBorderline || nearestBorderline > nearest + kNear;
  return {clear, triangle >= 0, triangle, second > nearest + kNear};
}

TEST(RayTriangleEmbreeOracle, NearestHitAgreesOnClearSegments) {
  Random random = {2024};
  int tested = 0, agreed = 0, borderline = 0, hits = 0, triangleChecks = 0;
  for (int soupIndex = 0; soupIndex < kSoupCount; ++soupIndex) {
    const Soup soup = RandomSoup(&random);
    const EmbreeScene scene = BuildScene(soup);
    for (int rayIndex = 0; rayIndex < kRaysPerSoup; ++rayIndex) {
      const Segment g = RandomSegment(&random, soup);
      const ReferenceNearest reference = ReferenceNearestHit(soup, g);
      if (!reference.clear) {
        ++borderline;
        continue;
      }
      ++tested;
      NearestHit search = BeginNearestHit(g.segment);
      for (int i = 0; i < soup.count(); ++i) {
        const Vec3f* v = &soup.vertices[3 * static_cast<size_t>(i)];
        OfferTriangle(&search, i, g.start, g.segment, v[0], v[1], v[2], kForm);
      }
      const float ours = NearestHitDistance(search);
      const EmbreeHit theirs = EmbreeNearest(scene, g);
      bool same = (search.polyNumber != 0) == theirs.hit;
      if (same && theirs.hit) {
        same = std::fabs(ours - theirs.distance) <= 1e-4f * (1 + theirs.distance);
        if (reference.alone) {
          ++triangleChecks;
          same = same && static_cast<unsigned>(search.polyNumber - 1) == theirs.triangle;
        }
      }
      if (same) {
        ++agreed;
        hits += theirs.hit ? 1 : 0;
      } else {
        ADD_FAILURE() << "soup " << soupIndex << " ray " << rayIndex << ": ours poly "
                      << search.polyNumber << " at " << ours << ", Embree "
                      << (theirs.hit ? "hit" : "miss") << " triangle " << theirs.triangle << " at "
                      << theirs.distance << ", reference " << (reference.hit ? "hit" : "miss")
                      << " triangle " << reference.triangle;
      }
    }
    rtcReleaseScene(scene.scene);
    rtcReleaseDevice(scene.device);
  }
  std::printf(
      "embree oracle: %d rays tested, %d agreed (%d hits, %d with the triangle compared), "
      "%d skipped as borderline\n",
      tested, agreed, hits, triangleChecks, borderline);
  RecordProperty("rays_tested", tested);
  RecordProperty("rays_agreed", agreed);
  RecordProperty("rays_borderline", borderline);
  EXPECT_EQ(agreed, tested);
  EXPECT_GT(hits, tested / 4) << "too few hits for the comparison to mean much";
}

}  // namespace
