// The margin around a triangle, judged in double precision: every hit lies within it, every
// crossing the plain rule admits within it keeps the plain rule's bits, and closed meshes keep
// no holes at their shared edges and corners. Also the normals of slivers and of triangles too
// large to square their normal.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "picking/ray_triangle.h"
#include "tests/native/ray_triangle_cases.h"
#include "tests/native/ray_triangle_random.h"
#include "tests/native/reference_geometry.h"

namespace {

// The rule without the margin and the sliver and overflow normals: the steps as the command
// table's intersections first ran them, kept here to hold the mended rule to its bits. Its float
// crossing and squared distance, which the kernel computes alike on a triangle that is neither
// thin nor a sliver, and whether an edge puts the crossing outside by HitEpsilon.
struct FloatCrossing {
  bool crosses, outside;
  Vec3f h, normal;
  float q;
};

FloatCrossing PlainCrossing(const Vec3f& s, const Vec3f& d, const Vec3f& a, const Vec3f& b,
                            const Vec3f& c) {
  FloatCrossing x = {};
  const Vec3f e1 = {b.x - a.x, b.y - a.y, b.z - a.z};
  const Vec3f e2 = {c.x - a.x, c.y - a.y, c.z - a.z};
  const Vec3f n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
  float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length == 0.0f) length = 1.0f;
  const Vec3f N = {n.x / length, n.y / length, n.z / length};
  x.normal = N;
  const float den = N.x * d.x + N.y * d.y + N.z * d.z;
  if (std::fabs(den) < HitEpsilon) return x;
  const float t = ((a.x - s.x) * N.x + (a.y - s.y) * N.y + (a.z - s.z) * N.z) / den;
  if (t < 0.0f || t > 1.0f) return x;
  float q = (t * d.x) * (t * d.x);
  q = q + (t * d.y) * (t * d.y);
  q = q + (t * d.z) * (t * d.z);
  x.crosses = q > 0.0f;
  x.q = q;
  x.h = {s.x + t * d.x, s.y + t * d.y, s.z + t * d.z};
  const Vec3f* v[3] = {&a, &b, &c};
  for (int i = 0; i < 3; ++i) {
    const Vec3f& p = *v[i];
    const Vec3f& r = *v[(i + 1) % 3];
    const Vec3f e = {r.x - p.x, r.y - p.y, r.z - p.z};
    const Vec3f m = {N.y * e.z - N.z * e.y, N.z * e.x - N.x * e.z, N.x * e.y - N.y * e.x};
    const float value = m.x * (x.h.x - p.x) + m.y * (x.h.y - p.y) + m.z * (x.h.z - p.z);
    x.outside = x.outside || value < -HitEpsilon;
  }
  return x;
}

bool PlainRayTriangleTest(const Vec3f& s, const Vec3f& d, const Vec3f& a, const Vec3f& b,
                          const Vec3f& c, TriangleHit* hit) {
  const FloatCrossing x = PlainCrossing(s, d, a, b, c);
  if (!x.crosses || x.outside) return false;
  const Vec3f& N = x.normal;
  *hit = {x.q, N, -(N.x * a.x + N.y * a.y + N.z * a.z), x.q};
  return true;
}

// Where a hit of squared distance q lies: that far from start along the segment.
Vec3d HitPointD(const Vec3f& start, const Vec3f& segment, float q) {
  const Vec3d d = ToDouble(segment);
  return ToDouble(start) + (std::sqrt(double{q}) / LengthD(d)) * d;
}

}  // namespace

namespace {

Vec3f ToFloat(const Vec3d& p) { return {float(p.x), float(p.y), float(p.z)}; }

bool NormalOverflows(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const Vec3f e1 = {b.x - a.x, b.y - a.y, b.z - a.z};
  const Vec3f e2 = {c.x - a.x, c.y - a.y, c.z - a.z};
  const Vec3f n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
  return std::isinf(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z));
}

// A segment aimed at a point of the triangle's plane near the triangle, its edges or its
// corners, or far from it.
void AimAt(Random* random, SegmentTriangle* s) {
  const Vec3d a = ToDouble(s->a), b = ToDouble(s->b), c = ToDouble(s->c);
  const Vec3d* corners[3] = {&a, &b, &c};
  const double size = std::fmax(std::fmax(LengthD(b - a), LengthD(c - b)), LengthD(a - c));
  Vec3d target;
  const auto kind = NextBits(random) % 3;
  if (kind == 0) {
    const double u = UniformFloat(random, -1.5f, 2.5f), v = UniformFloat(random, -1.5f, 2.5f);
    target = a + u * (b - a) + v * (c - a);
  } else {
    // Near a corner or an edge, by a power of two of the triangle's size down to 2^-40 of it.
    const Vec3d& p = *corners[NextBits(random) % 3];
    const Vec3d& q = *corners[NextBits(random) % 3];
    const double along = kind == 1 ? 0 : UniformFloat(random, -0.2f, 1.2f);
    const double reach = size * std::ldexp(1.0, -int(NextBits(random) % 41));
    const Vec3d jitter = ToDouble(UniformPoint(random, -1, 1));
    target = p + along * (q - p) + reach * jitter;
  }
  const double distance = size * UniformFloat(random, 0.5f, 8) + 1e-3;
  const Vec3d toward = ToDouble(UniformPoint(random, -1, 1));
  const double towardLength = LengthD(toward);
  const Vec3d offset = (distance / (towardLength > 0 ? towardLength : 1)) * toward;
  s->start = ToFloat(target + offset);
  s->segment = ToFloat(-UniformFloat(random, 0.5f, 2.5f) * offset);
}

// Triangles of every troublesome shape: ordinary, ordinary at any scale, needles without a
// short edge, tiny ones far from the origin, slivers, and ones too large to square the normal.
SegmentTriangle TroublesomeCase(Random* random, int kind) {
  SegmentTriangle s = {};
  switch (kind) {
    case 0:
      return AimedSegment(random);
    case 1:
      return ScaledAimedSegment(random);
    case 2: {  // the third vertex within 2^-8 to 2^-34 of the others' line, between them
      s.a = UniformPoint(random, -10, 10);
      s.b = UniformPoint(random, -10, 10);
      const double u = UniformFloat(random, 0.2f, 0.8f);
      const double off =
          LengthD(ToDouble(s.b) - ToDouble(s.a)) * std::ldexp(1.0, -8 - int(NextBits(random) % 27));
      s.c = ToFloat(ToDouble(s.a) + u * (ToDouble(s.b) - ToDouble(s.a)) +
                    off * ToDouble(UniformPoint(random, -1, 1)));
      break;
    }
    case 3: {  // legs of 2^-10 to 2^-36, up to 100 from the origin
      s.a = UniformPoint(random, -100, 100);
      const double leg = std::ldexp(1.0, -10 - int(NextBits(random) % 27));
      s.b = ToFloat(ToDouble(s.a) + leg * ToDouble(UniformPoint(random, -1, 1)));
      s.c = ToFloat(ToDouble(s.a) + leg * ToDouble(UniformPoint(random, -1, 1)));
      break;
    }
    case 4:
      s = AimedNeedle(random);
      break;
    default: {  // legs of 1e10 to 1e17: beyond, the edge values themselves overflow
      const float big = std::ldexp(1.0f, 33 + int(NextBits(random) % 24));
      s.a = UniformPoint(random, -big, big);
      s.b = UniformPoint(random, -big, big);
      s.c = UniformPoint(random, -big, big);
      break;
    }
  }
  AimAt(random, &s);
  return s;
}

constexpr int kTroublesomeKinds = 6;

// Rounding of the hit point itself: the segment's start and the crossing's distance from it.
double HitPointRounding(const Vec3f& start, float q) {
  return 4 * FLT_EPSILON * (LargestMagnitudeD({ToDouble(start)}) + std::sqrt(double{q}));
}

// The kernel on s, in space with no best: a hit must lie within the margin, or within twice the
// rounding floor, and the rounding of the hit point itself.
void TestWithinTheMargin(const SegmentTriangle& s, bool* found, TriangleHit* hit) {
  *found = RayTriangleTest(s.start, s.segment, s.a, s.b, s.c, InsideTest::SpatialEdgeTest,
                           std::numeric_limits<float>::infinity(), hit);
  if (!*found) return;
  const Vec3d point = HitPointD(s.start, s.segment, hit->q);
  ASSERT_LE(
      TriangleDistanceD(s.a, s.b, s.c, point),
      std::fmax(1.01 * MarginD(s.a, s.b, s.c, point, hit->q), 2 * RoundingFloorD(point, hit->q)) +
          HitPointRounding(s.start, hit->q));
}

// A hit of the plain rule within the margin must be found, with the plain rule's bits; one
// beyond it is counted in *removed when it was not found.
void ExpectPlainHitKeptWithinTheMargin(const SegmentTriangle& s, bool found, const TriangleHit& hit,
                                       const TriangleHit& plain, int* kept, int* removed) {
  const Vec3d point = HitPointD(s.start, s.segment, plain.q);
  const double distance = TriangleDistanceD(s.a, s.b, s.c, point);
  const double margin = MarginD(s.a, s.b, s.c, point, plain.q);
  const double rounding = HitPointRounding(s.start, plain.q);
  if (distance > 0.99 * margin - rounding) {
    *removed += !found && distance > 1.01 * margin + rounding;
    return;
  }
  ++*kept;
  ASSERT_TRUE(found);
  ASSERT_EQ(BitsOf(hit.q), BitsOf(plain.q));
  ASSERT_EQ(BitsOf(hit.normal.x), BitsOf(plain.normal.x));
  ASSERT_EQ(BitsOf(hit.normal.y), BitsOf(plain.normal.y));
  ASSERT_EQ(BitsOf(hit.normal.z), BitsOf(plain.normal.z));
  ASSERT_EQ(BitsOf(hit.planeD), BitsOf(plain.planeD));
}

// Segments through the interiors of triangles, as exact arithmetic on their float inputs
// decides, away from the segment's ends and not grazing: all, and the missed ones.
struct InteriorCrossings {
  int crossed = 0, missed = 0;
};

// A segment through a triangle's interior must hit it where its float crossing's own rounding
// (a few units in the last place of the triangle's size and of the distance, over the cosine,
// across the plane) cannot take it out of the triangle; nearer an edge it is counted. A triangle
// that is not thin keeps its float normal, which may be tilted by a few units in the last place
// of |b - a| |c - a| over |n|: its crossing may move by that angle times its distance from a,
// across the plane, as well.
void ExpectHitWhereTheSegmentCrossesTheInterior(const SegmentTriangle& s, bool found,
                                                InteriorCrossings* crossings) {
  const ReferenceCrossing r = CrossTriangle(s.start, s.segment, s.a, s.b, s.c);
  if (r.cosine < 0.2 || r.t < 0.01 || r.t > 0.99 || !(r.spatialMargin >= 0)) return;
  ++crossings->crossed;
  crossings->missed += !found;
  const double distance = r.t * LengthD(ToDouble(s.segment));
  const double across = std::sqrt(1 - r.cosine * r.cosine) / r.cosine;
  double rounding = 4 * FLT_EPSILON *
                    (LongestEdgeD(s.a, s.b, s.c) + distance + LargestMagnitudeD({r.point})) *
                    across;
  if (!IsThinTriangle(s.a, s.b, s.c)) {
    const Vec3d a = ToDouble(s.a), e1 = ToDouble(s.b) - a, e2 = ToDouble(s.c) - a;
    const double tilt = 4 * FLT_EPSILON * LengthD(e1) * LengthD(e2) / LengthD(CrossD(e1, e2));
    rounding += tilt * LengthD(r.point - a) * across;
  }
  if (r.spatialMargin < rounding) return;
  ASSERT_TRUE(found) << "inside by " << r.spatialMargin << ", cosine " << r.cosine;
}

// The kernel on s, with no hit beyond the margin and, through a thin triangle's interior, a hit:
// counted in *hits and *interiors. Whether it hit.
bool ExpectTheThinTrianglesRule(const SegmentTriangle& s, int* hits, InteriorCrossings* interiors) {
  TriangleHit hit = {};
  bool found = false;
  TestWithinTheMargin(s, &found, &hit);
  if (::testing::Test::HasFatalFailure()) return found;
  *hits += found;
  ExpectHitWhereTheSegmentCrossesTheInterior(s, found, interiors);
  return found;
}

// Few segments through a thin triangle's interior miss it: only those its crossing's rounding
// (or a triangle's float normal, not thin) takes out, against half of them when a thin one's
// plane was the float one.
void ExpectFewInteriorCrossingsMissed(const InteriorCrossings& crossings) {
  std::printf("interiors crossed %d, missed %d\n", crossings.crossed, crossings.missed);
  EXPECT_GT(crossings.crossed, 1000);
  EXPECT_LT(crossings.missed * 1000, crossings.crossed);
}

TEST(TriangleMargin, NoHitLiesBeyondTheMarginAndEveryHitWithinItKeepsItsBits) {
  Random random = {0x3A76};
  int hits = 0, keptPlainHits = 0, removedPlainHits = 0, floorHits = 0;
  InteriorCrossings thinInteriors;
  for (int round = 0; round < 600000; ++round) {
    const int kind = round % kTroublesomeKinds;
    const SegmentTriangle s = TroublesomeCase(&random, kind);
    TriangleHit hit = {};
    bool found = false;
    TestWithinTheMargin(s, &found, &hit);
    ASSERT_FALSE(HasFatalFailure()) << "round " << round << " kind " << kind;
    hits += found;
    if (IsThinTriangle(s.a, s.b, s.c)) {
      ExpectHitWhereTheSegmentCrossesTheInterior(s, found, &thinInteriors);
      ASSERT_FALSE(HasFatalFailure()) << "round " << round << " kind " << kind;
      continue;
    }
    if (IsSliver(s.a, s.b, s.c) || NormalOverflows(s.a, s.b, s.c)) continue;
    TriangleHit plain = {};
    if (!PlainRayTriangleTest(s.start, s.segment, s.a, s.b, s.c, &plain)) {
      // Only the rounding floor admits what the plain rule does not.
      if (found) {
        ++floorHits;
        const Vec3d point = HitPointD(s.start, s.segment, hit.q);
        ASSERT_LE(TriangleDistanceD(s.a, s.b, s.c, point),
                  2 * RoundingFloorD(point, hit.q) + HitPointRounding(s.start, hit.q))
            << "round " << round << " kind " << kind;
      }
      continue;
    }
    ExpectPlainHitKeptWithinTheMargin(s, found, hit, plain, &keptPlainHits, &removedPlainHits);
    ASSERT_FALSE(HasFatalFailure()) << "round " << round << " kind " << kind;
  }
  std::printf("hits %d, plain hits kept %d, removed %d, added within rounding %d\n", hits,
              keptPlainHits, removedPlainHits, floorHits);
  EXPECT_GT(hits, 50000);
  ExpectFewInteriorCrossingsMissed(thinInteriors);
  EXPECT_GT(keptPlainHits, 40000);
  EXPECT_GT(removedPlainHits, 1000);  // the soups do reach where the margin matters
}

// A thin triangle's float normal may be tilted, and its plane with it: crossings of that plane
// inside all three edges may lie far off the triangle. The kernel crosses the true plane instead:
// no hit lies beyond the margin, the plain rule's hits far off are gone, and a segment through
// the triangle's interior hits it.
TEST(TriangleMargin, ThinTrianglesAreHitOnTheirTruePlaneOnly) {
  Random random = {0x7417};
  int hits = 0, removedPlainHits = 0;
  InteriorCrossings interiors;
  for (int round = 0; round < 100000; ++round) {
    const SegmentTriangle s = AimedAtThinTrianglesPlane(&random);
    if (IsSliver(s.a, s.b, s.c)) continue;
    const bool found = ExpectTheThinTrianglesRule(s, &hits, &interiors);
    ASSERT_FALSE(HasFatalFailure()) << "round " << round;
    TriangleHit plain = {};
    if (!PlainRayTriangleTest(s.start, s.segment, s.a, s.b, s.c, &plain)) continue;
    const Vec3d point = HitPointD(s.start, s.segment, plain.q);
    const double margin = MarginD(s.a, s.b, s.c, point, plain.q);
    removedPlainHits += !found && TriangleDistanceD(s.a, s.b, s.c, point) > 1.01 * margin;
  }
  std::printf("hits %d, plain hits far off removed %d\n", hits, removedPlainHits);
  EXPECT_GT(hits, 1000);
  EXPECT_GT(removedPlainHits, 10000);
  ExpectFewInteriorCrossingsMissed(interiors);
}

struct Mesh {
  std::vector<Vec3d> vertices;
  std::vector<int> corners;  // three a triangle
};

Mesh Box() {
  Mesh mesh;
  for (int i = 0; i < 8; ++i)
    mesh.vertices.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                           {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
  for (const auto& f : faces)
    mesh.corners.insert(mesh.corners.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
  return mesh;
}

// A welded sphere of radius 1: rings of vertices between single-vertex poles.
Mesh Sphere(int rings, int sectors) {
  Mesh mesh;
  mesh.vertices.push_back({0, 1, 0});
  for (int r = 1; r < rings; ++r) {
    const double polar = M_PI * r / rings;
    for (int s = 0; s < sectors; ++s) {
      const double around = 2 * M_PI * s / sectors;
      mesh.vertices.push_back({std::sin(polar) * std::cos(around), std::cos(polar),
                               std::sin(polar) * std::sin(around)});
    }
  }
  mesh.vertices.push_back({0, -1, 0});
  const int south = int(mesh.vertices.size()) - 1;
  const auto ring = [&](int r, int s) { return 1 + (r - 1) * sectors + (s % sectors); };
  for (int s = 0; s < sectors; ++s) {
    mesh.corners.insert(mesh.corners.end(), {0, ring(1, s + 1), ring(1, s)});
    for (int r = 1; r + 1 < rings; ++r) {
      mesh.corners.insert(mesh.corners.end(), {ring(r, s), ring(r, s + 1), ring(r + 1, s + 1),
                                               ring(r, s), ring(r + 1, s + 1), ring(r + 1, s)});
    }
    mesh.corners.insert(mesh.corners.end(), {south, ring(rings - 1, s), ring(rings - 1, s + 1)});
  }
  return mesh;
}

// A grid of 8 x 8 unit cells in y = 0, two triangles a cell, split along alternate diagonals.
Mesh Grid() {
  Mesh mesh;
  for (int z = 0; z <= 8; ++z) {
    for (int x = 0; x <= 8; ++x) mesh.vertices.push_back({x - 4.0, 0, z - 4.0});
  }
  for (int z = 0; z < 8; ++z) {
    for (int x = 0; x < 8; ++x) {
      const int v = z * 9 + x;
      if ((x + z) % 2 == 0) {
        mesh.corners.insert(mesh.corners.end(), {v, v + 1, v + 10, v, v + 10, v + 9});
      } else {
        mesh.corners.insert(mesh.corners.end(), {v, v + 1, v + 9, v + 1, v + 10, v + 9});
      }
    }
  }
  return mesh;
}

// Segments aimed from outside at the mesh's corners and at points of its edges, each from a
// direction at least 0.3 off the surface, must hit the mesh where they are aimed, whatever the
// coordinates' size.
TEST(TriangleMargin, ClosedMeshesHaveNoHolesAtSharedEdgesAndCorners) {
  struct Shape {
    const char* name;
    Mesh mesh;
    bool flat;   // a grid in y = 0, seen from above; the others are seen from outside
    int stride;  // every stride-th corner and the edge from it
  };
  const Shape shapes[] = {{"box", Box(), false, 1},
                          {"sphere", Sphere(12, 16), false, 1},
                          {"fine sphere", Sphere(48, 64), false, 29},
                          {"grid", Grid(), true, 1}};
  Random random = {0x401E};
  int segments = 0;
  for (const Shape& shape : shapes) {
    for (const double offset : {0.0, 3.0, 1e3, 1e5}) {
      for (const double size : {1.0, 10.0}) {
        const Vec3d shift = {offset, -0.5 * offset, 0.75 * offset};
        std::vector<Vec3f> points;
        for (const Vec3d& v : shape.mesh.vertices) points.push_back(ToFloat(shift + size * v));
        const auto& corners = shape.mesh.corners;
        for (size_t i = 0; i < corners.size(); i += shape.stride) {
          const Vec3d p = ToDouble(points[corners[i]]);
          const Vec3d q = ToDouble(points[corners[i % 3 == 2 ? i - 2 : i + 1]]);
          for (const double along : {0.0, 0.5, double(UniformFloat(&random, 0, 1))}) {
            const Vec3f target = ToFloat(p + along * (q - p));
            // The grid's border is no shared edge.
            const Vec3d local = (1 / size) * (ToDouble(target) - shift);
            if (shape.flat && (std::fabs(local.x) > 3.99 || std::fabs(local.z) > 3.99)) continue;
            Vec3d out = ToDouble(target) - shift;
            out = shape.flat ? Vec3d{0, 1, 0} : (1 / LengthD(out)) * out;
            Vec3d toward = out + 0.5 * ToDouble(UniformPoint(&random, -1, 1));
            toward = (1 / LengthD(toward)) * toward;
            if (DotD(toward, out) < 0.3) continue;
            const double reach = 2 * size;
            const Vec3f start = ToFloat(ToDouble(target) + reach * toward);
            const Vec3f segment = ToFloat(-2 * reach * toward);
            NearestHit search = BeginNearestHit(segment);
            for (size_t t = 0; t < corners.size(); t += 3) {
              OfferTriangle(&search, int(t / 3), start, segment, points[corners[t]],
                            points[corners[t + 1]], points[corners[t + 2]],
                            InsideTest::SpatialEdgeTest);
            }
            ++segments;
            ASSERT_GT(search.polyNumber, 0) << shape.name << " offset " << offset << " size "
                                            << size << " corner " << i << " along " << along;
            const double aimed = LengthD(ToDouble(start) - ToDouble(target));
            EXPECT_NEAR(NearestHitDistance(search), aimed, 1e-3 * size + 1e-5 * offset)
                << shape.name << " offset " << offset << " size " << size;
          }
        }
      }
    }
  }
  EXPECT_GT(segments, 10000);
}

// A box of half-size 1 whose top face (y = 1) has a T-junction: one half is the triangle 2 3 7,
// the other the triangles 2 m 6 and m 7 6, where vertex m (number 8) lies height times the
// diagonal's length off the diagonal 2 7, toward 6, at along of its length; the thin filler
// 2 7 m closes the gap. All wind as the box's faces do.
Mesh TJunctionBox(double height, double along) {
  Mesh mesh = Box();
  const Vec3d p2 = mesh.vertices[2], p7 = mesh.vertices[7], p6 = mesh.vertices[6];
  const Vec3d onDiagonal = p2 + along * (p7 - p2);
  const Vec3d toward6 = (p6 - 0.5 * (p2 + p7));
  mesh.vertices.push_back(onDiagonal + (height * LengthD(p7 - p2) / LengthD(toward6)) * toward6);
  const int top = 3 * 6;  // the face {2, 3, 7, 6}: triangles 2 3 7 and 2 7 6
  mesh.corners.erase(mesh.corners.begin() + top + 3, mesh.corners.begin() + top + 6);
  mesh.corners.insert(mesh.corners.end(), {2, 8, 6, 8, 7, 6, 2, 7, 8});
  return mesh;
}

// A random rotation: the orthonormal frame of two random directions.
struct Rotation {
  Vec3d x, y, z;
};

Rotation RandomRotation(Random* random) {
  const auto unit = [](const Vec3d& v) { return (1 / LengthD(v)) * v; };
  Vec3d x = {0, 0, 0};
  while (LengthD(x) < 0.1) x = ToDouble(UniformPoint(random, -1, 1));
  x = unit(x);
  Vec3d y = {0, 0, 0};
  while (LengthD(y) < 0.1) {
    y = ToDouble(UniformPoint(random, -1, 1));
    y = y - DotD(y, x) * x;
  }
  y = unit(y);
  return {x, y, CrossD(x, y)};
}

Vec3d Rotate(const Rotation& r, const Vec3d& v) { return v.x * r.x + v.y * r.y + v.z * r.z; }

// A height of 10^-3 to 10^-8, a size of 10^-2 to 10^2 and an offset of up to 1e5 in a random
// direction, each spread evenly over its powers of ten.
double PowerOfTen(Random* random, float lo, float hi) {
  return std::pow(10.0, double(UniformFloat(random, lo, hi)));
}

Vec3d RandomOffset(Random* random) {
  const double reach = NextBits(random) % 4 == 0 ? 0.0 : PowerOfTen(random, 0, 5);
  const Vec3d toward = ToDouble(UniformPoint(random, -1, 1));
  return (reach / std::fmax(LengthD(toward), 1e-3)) * toward;
}

// Segments aimed from outside into turned, scaled and moved boxes with a thin T-junction filler,
// at points of the filler and of the top face near it, each from a direction at least 0.3 off
// the face: every one hits the box where it is aimed, on a triangle within the margin.
TEST(TriangleMargin, BoxesWithThinTJunctionFillersHaveNoHoles) {
  Random random = {0x7A7C};
  int segments = 0, onTheFiller = 0;
  for (int box = 0; box < 400; ++box) {
    const double height = PowerOfTen(&random, -8, -3);
    const double along = UniformFloat(&random, 0.2f, 0.8f);
    const Mesh mesh = TJunctionBox(height, along);
    const Rotation turn = RandomRotation(&random);
    const double size = PowerOfTen(&random, -2, 2);
    const Vec3d shift = RandomOffset(&random);
    const auto place = [&](const Vec3d& v) { return ToFloat(shift + size * Rotate(turn, v)); };
    std::vector<Vec3f> points;
    for (const Vec3d& v : mesh.vertices) points.push_back(place(v));
    const Vec3d up = Rotate(turn, {0, 1, 0});
    const Vec3d p2 = ToDouble(points[2]), p7 = ToDouble(points[7]), m = ToDouble(points[8]);
    for (int aim = 0; aim < 40; ++aim) {
      // On the filler, or up to three of its heights to either side of the diagonal.
      const double u = UniformFloat(&random, 0.05f, 0.95f);
      const double w = aim % 2 == 0 ? UniformFloat(&random, 0, 1) : UniformFloat(&random, -3, 4);
      const Vec3d onDiagonal = p2 + u * (p7 - p2);
      const Vec3d apex =
          u < along ? p2 + (u / along) * (m - p2) : m + ((u - along) / (1 - along)) * (p7 - m);
      const Vec3d target = onDiagonal + w * (apex - onDiagonal);
      onTheFiller += w >= 0 && w <= 1;
      Vec3d toward = up + 0.6 * ToDouble(UniformPoint(&random, -1, 1));
      toward = (1 / LengthD(toward)) * toward;
      if (DotD(toward, up) < 0.3) continue;
      const double reach = 2 * size;
      const Vec3f start = ToFloat(target + reach * toward);
      const Vec3f segment = ToFloat(-2 * reach * toward);
      NearestHit search = BeginNearestHit(segment);
      const auto& corners = mesh.corners;
      for (size_t t = 0; t < corners.size(); t += 3) {
        OfferTriangle(&search, int(t / 3), start, segment, points[corners[t]],
                      points[corners[t + 1]], points[corners[t + 2]], InsideTest::SpatialEdgeTest);
      }
      ++segments;
      ASSERT_GT(search.polyNumber, 0) << "box " << box << " height " << height << " size " << size
                                      << " offset " << LengthD(shift) << " aim " << aim;
      const double aimed = LengthD(ToDouble(start) - target);
      EXPECT_NEAR(NearestHitDistance(search), aimed, 1e-3 * size + 1e-5 * LengthD(shift))
          << "box " << box << " aim " << aim;
      const size_t hit = 3 * size_t(search.polyNumber - 1);
      const Vec3f a = points[corners[hit]], b = points[corners[hit + 1]],
                  c = points[corners[hit + 2]];
      const Vec3d point = HitPointD(start, segment, search.nearest);
      ASSERT_LE(TriangleDistanceD(a, b, c, point),
                std::fmax(1.01 * MarginD(a, b, c, point, search.nearest),
                          2 * RoundingFloorD(point, search.nearest)) +
                    HitPointRounding(start, search.nearest))
          << "box " << box << " aim " << aim;
    }
  }
  std::printf("segments %d, %d of them aimed at the filler\n", segments, onTheFiller);
  EXPECT_GT(segments, 10000);
}

// Isolated thin needles, no short edge, at random orientations, heights of 10^-3 to 10^-8 of
// their length, lengths of 10^-2 to 10^2, up to 1e5 from the origin, crossed through their
// interiors from directions up to 70 degrees off their normal: each is hit, bar those its
// crossing's rounding takes out, and no hit lies beyond the margin.
TEST(TriangleMargin, IsolatedThinNeedlesAreHitThroughTheirInteriors) {
  Random random = {0x1EED1E};
  InteriorCrossings interiors;
  int hits = 0;
  for (int round = 0; round < 40000; ++round) {
    const double height = PowerOfTen(&random, -8, -3);
    const double length = PowerOfTen(&random, -2, 2);
    const Rotation turn = RandomRotation(&random);
    const Vec3d shift = RandomOffset(&random);
    const double apexAt = UniformFloat(&random, 0.2f, 0.8f);
    SegmentTriangle s;
    s.a = ToFloat(shift);
    s.b = ToFloat(shift + length * turn.x);
    s.c = ToFloat(shift + (apexAt * length) * turn.x + (height * length) * turn.y);
    if (IsSliver(s.a, s.b, s.c)) continue;  // rounding met the short side
    // A point of the float triangle, and a segment through it.
    const double u = UniformFloat(&random, 0.05f, 0.95f);
    const double v = UniformFloat(&random, 0.05f, 0.95f);
    const Vec3d a = ToDouble(s.a), b = ToDouble(s.b), c = ToDouble(s.c);
    const Vec3d onBase = a + u * (b - a);
    const Vec3d apex =
        u < apexAt ? a + (u / apexAt) * (c - a) : c + ((u - apexAt) / (1 - apexAt)) * (b - c);
    const Vec3d target = onBase + v * (apex - onBase);
    Vec3d toward = turn.z + 2.5 * ToDouble(UniformPoint(&random, -1, 1));
    toward = (1 / LengthD(toward)) * toward;
    if (std::fabs(DotD(toward, turn.z)) < 0.34) continue;
    const double reach = length * UniformFloat(&random, 0.5f, 4);
    s.start = ToFloat(target + reach * toward);
    s.segment = ToFloat(-2 * reach * toward);
    ExpectTheThinTrianglesRule(s, &hits, &interiors);
    ASSERT_FALSE(HasFatalFailure()) << "round " << round << " height " << height << " length "
                                    << length << " offset " << LengthD(shift);
  }
  std::printf("hits %d\n", hits);
  ExpectFewInteriorCrossingsMissed(interiors);
}

// Segments aimed just beyond an edge of triangles about 1 across, 10 to 1e4 from the origin, so
// that the crossing lies beyond the band and only the rounding floor can admit it: one within
// the floor of the triangle, as exact arithmetic on the float crossing measures it, always hits,
// and one beyond it never does.
TEST(TriangleMargin, TheRoundingFloorIsDecidedAsStated) {
  Random random = {0xF100};
  int within = 0, beyond = 0;
  for (int round = 0; round < 200000; ++round) {
    const Vec3d centre = RandomOffset(&random);
    const double offset = PowerOfTen(&random, 1, 4);
    const Vec3d shift = (offset / std::fmax(LengthD(centre), 1e-9)) * centre;
    SegmentTriangle s;
    s.a = ToFloat(shift + ToDouble(UniformPoint(&random, -1, 1)));
    s.b = ToFloat(shift + ToDouble(UniformPoint(&random, -1, 1)));
    s.c = ToFloat(shift + ToDouble(UniformPoint(&random, -1, 1)));
    if (IsSliver(s.a, s.b, s.c) || IsThinTriangle(s.a, s.b, s.c)) continue;
    const Vec3d a = ToDouble(s.a), b = ToDouble(s.b), c = ToDouble(s.c);
    const Vec3d n = CrossD(b - a, c - a);
    const Vec3d unit = (1 / LengthD(n)) * n;
    // Beyond edge ab, by 0 to 2 floors, in the plane.
    Vec3d outward = CrossD(b - a, unit);
    if (DotD(outward, c - a) > 0) outward = -1.0 * outward;
    outward = (1 / LengthD(outward)) * outward;
    const double floor = 0x1p-22 * LengthD(shift);
    const Vec3d target = a + double(UniformFloat(&random, 0.1f, 0.9f)) * (b - a) +
                         (double(UniformFloat(&random, 0, 2)) * floor) * outward;
    Vec3d toward = unit + 0.5 * ToDouble(UniformPoint(&random, -1, 1));
    toward = (1 / LengthD(toward)) * toward;
    s.start = ToFloat(target + 2.0 * toward);
    s.segment = ToFloat(-4.0 * toward);
    const FloatCrossing x = PlainCrossing(s.start, s.segment, s.a, s.b, s.c);
    if (!x.crosses || !x.outside) continue;
    const Vec3d h = ToDouble(x.h);
    const double distance = TriangleDistanceD(s.a, s.b, s.c, h);
    const double rounding = RoundingFloorD(h, x.q);
    TriangleHit hit = {};
    const bool found = RayTriangleTest(s.start, s.segment, s.a, s.b, s.c,
                                       InsideTest::SpatialEdgeTest, kOpenBest, &hit);
    if (distance <= (1 - 1e-9) * rounding) {
      ++within;
      ASSERT_TRUE(found) << "round " << round << ": " << distance / rounding << " floors away";
    } else if (distance >= (1 + 1e-9) * rounding) {
      ++beyond;
      ASSERT_FALSE(found) << "round " << round << ": " << distance / rounding << " floors away";
    }
  }
  std::printf("within the floor %d, beyond it %d\n", within, beyond);
  EXPECT_GT(within, 10000);
  EXPECT_GT(beyond, 10000);
}

// The table's needles and tiny triangles missed far off were hits of the plain rule, and its
// huge triangle was missed: the cases show the mend, not what any rule would give.
TEST(TriangleMargin, TheTablesShapesWereTheOldRulesFaults) {
  int shown = 0;
  for (const RayTriangleCase& c : kRayTriangleCases) {
    const std::string name = c.name;
    const bool farMiss = !c.hit && (name.find("needle") != std::string::npos ||
                                    name.find("tiny_triangle") != std::string::npos ||
                                    name.find("margin") != std::string::npos);
    const bool huge = name.find("huge") != std::string::npos;
    if (!farMiss && !huge) continue;
    TriangleHit plain = {};
    const bool plainHit = PlainRayTriangleTest(c.start, SegmentOf(c), c.triangle.a, c.triangle.b,
                                               c.triangle.c, &plain);
    if (IsSliver(c.triangle.a, c.triangle.b, c.triangle.c)) continue;  // the cap's cases
    EXPECT_EQ(plainHit, farMiss) << name;
    ++shown;
  }
  EXPECT_GE(shown, 10);
}

// A pole of a sphere whose ring does not close: sin(pi) in float puts the last ring 8.7e-8 from
// the axis, and the pole's triangles are slivers whose float cross product lost the short edge.
// Their normal comes from the short edge: the crossing lies on the true plane and the normal is
// the true one, which the plain rule's was not.
TEST(TriangleMargin, PoleSliversGetTheirTrueNormal) {
  int slivers = 0;
  double worstPlain = 0;
  for (int sector = 0; sector < 64; ++sector) {
    const auto ringPoint = [&](int ring, int s) {
      const float polar = float(M_PI) * float(ring) / 48.0f;
      const float around = 2 * float(M_PI) * float(s) / 64.0f;
      return Vec3f{std::sin(polar) * std::cos(around), std::cos(polar),
                   std::sin(polar) * std::sin(around)};
    };
    const Vec3f a = ringPoint(47, sector), b = ringPoint(48, sector), c = ringPoint(48, sector + 1);
    if (!IsSliver(a, b, c)) continue;
    ++slivers;
    const Vec3d n = CrossD(ToDouble(b) - ToDouble(a), ToDouble(c) - ToDouble(a));
    const Vec3d unit = (1 / LengthD(n)) * n;
    const Vec3d centroid = (1.0 / 3) * (ToDouble(a) + ToDouble(b) + ToDouble(c));
    const Vec3f start = ToFloat(centroid + 0.5 * unit);
    const Vec3f segment = ToFloat(-1.0 * unit);
    TriangleHit hit = {};
    ASSERT_TRUE(RayTriangleTest(start, segment, a, b, c, InsideTest::SpatialEdgeTest,
                                std::numeric_limits<float>::infinity(), &hit))
        << sector;
    const double normalError = LengthD(ToDouble(hit.normal) - unit);
    EXPECT_LT(normalError, 1e-5) << sector;
    const Vec3d point = HitPointD(start, segment, hit.q);
    EXPECT_LE(TriangleDistanceD(a, b, c, point), MarginD(a, b, c, point, hit.q)) << sector;
    EXPECT_NEAR(DotD(point - ToDouble(a), unit), 0, 1e-6) << sector;  // on the true plane
    TriangleHit plain = {};
    if (PlainRayTriangleTest(start, segment, a, b, c, &plain)) {
      worstPlain = std::fmax(worstPlain, LengthD(ToDouble(plain.normal) - unit));
    } else {
      worstPlain = std::fmax(worstPlain, 1.0);
    }
  }
  EXPECT_EQ(slivers, 64);
  EXPECT_GT(worstPlain, 1e-3);  // the plain rule's normals were off
}

// A float of random sign whose magnitude is 2^lo to 2^hi, its exponent uniform.
float SignedPowerOfTwoScale(Random* random, float lo, float hi) {
  const float magnitude = std::ldexp(1.0f, int(std::floor(UniformFloat(random, lo, hi))));
  return UniformFloat(random, -1, 1) * magnitude;
}

// Segments up to 2^127 long, whose squared distance q to a crossing overflows a float past about
// 1.8e19, through triangles 2^-20 to 2^70 across placed up to 2^110 off the segment: no hit lies
// farther from its triangle than the margin or the rounding floor, the floor's distance term
// taken as the crossing's distance from the start, in double. The crossing is the one the kernel
// computes, on the plane of the normal it reports.
TEST(TriangleMargin, NoHitOfASegmentPastQsRangeLiesBeyondTheFloor) {
  Random random = {0x1E19};
  int hits = 0, overflowed = 0;
  for (int i = 0; i < 400000; ++i) {
    const Vec3f s = {SignedPowerOfTwoScale(&random, -10, 127),
                     SignedPowerOfTwoScale(&random, -10, 127),
                     SignedPowerOfTwoScale(&random, -10, 127)};
    const Vec3f d = {SignedPowerOfTwoScale(&random, -10, 127),
                     SignedPowerOfTwoScale(&random, -10, 127),
                     SignedPowerOfTwoScale(&random, -10, 127)};
    const double along = UniformFloat(&random, 0, 1);
    const Vec3d centre = ToDouble(s) + along * ToDouble(d) +
                         std::ldexp(1.0, int(UniformFloat(&random, -20, 110))) *
                             ToDouble(UniformPoint(&random, -1, 1));
    const double size = std::ldexp(1.0, int(UniformFloat(&random, -20, 70)));
    Vec3f corners[3];
    for (Vec3f& corner : corners) {
      corner = ToFloat(centre + size * ToDouble(UniformPoint(&random, -1, 1)));
    }
    const Vec3f &a = corners[0], &b = corners[1], &c = corners[2];
    TriangleHit hit = {};
    if (!RayTriangleTest(s, d, a, b, c, InsideTest::SpatialEdgeTest, kOpenBest, &hit)) continue;
    ++hits;
    overflowed += std::isinf(hit.q);
    const Vec3f& n = hit.normal;
    const float den = n.x * d.x + n.y * d.y + n.z * d.z;
    const float t = ((a.x - s.x) * n.x + (a.y - s.y) * n.y + (a.z - s.z) * n.z) / den;
    const Vec3d h = ToDouble({s.x + t * d.x, s.y + t * d.y, s.z + t * d.z});
    const double distance2 = DotD(h - ToDouble(s), h - ToDouble(s));
    const double floor =
        kRoundingUlps * FLT_EPSILON * std::sqrt(std::pow(LargestMagnitudeD({h}), 2) + distance2);
    const double reach = std::fmax(1e-3 * LongestEdgeD(a, b, c), floor);
    ASSERT_LE(TriangleDistanceD(a, b, c, h), reach * (1 + 1e-9))
        << "start (" << s.x << ", " << s.y << ", " << s.z << ") segment (" << d.x << ", " << d.y
        << ", " << d.z << ") q " << hit.q;
  }
  EXPECT_GT(hits, 10000);
  EXPECT_GT(overflowed, 5000);
}

}  // namespace
