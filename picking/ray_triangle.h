// RayTriangleTest: where a segment crosses one triangle, with the two inside tests and the
// nearest-hit rule that both intersection commands run over their triangles. Pure float
// arithmetic: no host types, no Windows header, the same source in the DLL and native builds.
#pragma once

struct Vec3f {
  float x, y, z;
};

// How the crossing point is tested against the triangle's edges.
enum class InsideTest {
  SpatialEdgeTest,     // edges within the triangle's own plane (limbs)
  HorizontalEdgeTest,  // edges of the triangle projected onto the x-z plane (terrain)
};

// The tolerance of the parallel test and the band allowed beyond each edge, which the margin
// and the rounding floor below then bound.
constexpr float HitEpsilon = 1.0e-6f;

// The band beyond an edge is HitEpsilon / the edge's length wide, but never wider than the band
// of an edge a thousandth as long as the triangle's longest edge: 1000 * HitEpsilon / |longest|,
// kShortEdgeBand / |longest|. A sliver's short edge (a pole whose vertices do not quite meet, a
// seam not welded) would otherwise let points through up to HitEpsilon / its length away, 20
// units beyond an edge 5e-8 long; and the bands of its long edges, which meet at a tiny angle,
// overlap as far past their ends. So a triangle with a short edge also keeps the crossing within
// its longest edge's extent: (h - p) . (q - p) for that edge p -> q may lie no more than
// kShortEdgeBand below 0 or above |longest|^2 (in distance, the same band).
//
// An edge is short when kShortEdgeRatioSquared * |edge|^2 < |longest|^2. The constant is 1e6
// and two millionths of it more, which outweighs the rounding of the two float squared lengths
// (each within 3e-7 of the exact one): no triangle whose shortest edge is at least a thousandth
// of its longest is taken for a sliver, and such a triangle keeps every verdict of the band.
// A short edge's tolerance on v is kShortEdgeBand * sqrt(|edge|^2 / |longest|^2), at most
// HitEpsilon.
constexpr float kShortEdgeRatioSquared = 1000002.0f;
constexpr float kShortEdgeBand = 1000.0f * HitEpsilon;

// No crossing counts as a hit farther from the triangle (the closed triangle, edges and corners
// included) than a thousandth of its longest edge. Without that, the band beyond an edge,
// HitEpsilon / the edge's length, reaches 100 units beyond a triangle with legs of 1e-8, and the
// overlapping bands of a needle's two long edges far beyond its ends. The crossings measured
// against it are those in the band, outside an edge but within its HitEpsilon, and every
// crossing of a sliver or a thin triangle.
constexpr float kMarginRatioSquared = 1.0e-6f;

// A thin triangle is one whose normal n = (b - a) x (c - a) is so short beside its edges,
// |n|^2 < kThinRatioSquared * |b - a|^2 * |c - a|^2 (the sine of its angle at a under a
// thousandth; a needle's angles are all near 0 or 180 degrees), that the rounding of the float
// cross product, a few units in the last place of |b - a| * |c - a|, may tilt its unit normal by
// more than a thousandth: 0.79 radians on a needle 1 long and 1.3e-8 wide. (|b - a|^2 |c - a|^2
// is taken as |n|^2 + ((b - a) . (c - a))^2, one dot product fewer.) Its normal is formed
// in double precision instead, true to float rounding, so that its crossing lies on the
// triangle; and that crossing is measured against the margin even inside every edge.
constexpr float kThinRatioSquared = 1.0e-6f;

// And every crossing within the rounding floor of the triangle counts, even beyond the band:
// kRoundingUlps units in the last place of the crossing's coordinates and of its distance from
// the segment's start, FLT_EPSILON times sqrt(largest coordinate^2 + q). A segment through the
// edge or corner that two triangles of a closed mesh share, far from the origin, then hits one
// of them, where the crossing's rounding would otherwise take it out of both bands. The
// crossing's distance from the triangle is measured in double precision, so that one within the
// floor always counts and one beyond it never does.
constexpr float kRoundingUlps = 2.0f;
constexpr float kRoundingSquared = (kRoundingUlps * 0x1p-23f) * (kRoundingUlps * 0x1p-23f);

// Before that measure, each edge's v screens out the crossings plainly beyond the floor: v may
// lie |edge| * sqrt(screen) below 0, where screen covers the floor (kFloorScreenRatio times it
// squared) and the rounding of a float v, some 16 units in the last place of |edge| * |longest|
// for a crossing near the triangle (kEdgeValueRoundingSquared times |longest|^2).
constexpr float kFloorScreenRatio = 2.5f;
constexpr float kEdgeValueRoundingSquared = 0x1p-37f;

namespace {

// The screen's squared width per unit of edge length, for a crossing whose largest coordinate
// squared is largestSquare, at squared distance q, in a triangle whose longest edge has squared
// length longest2. Written once for the scalar kernel (T = float) and the lanes.
template <class T>
T FloorScreenSquared(T largestSquare, T q, T longest2) {
  return T(kFloorScreenRatio) * (T(kRoundingSquared) * (largestSquare + q)) +
         T(kEdgeValueRoundingSquared) * longest2;
}

}  // namespace

// A vast triangle, one with an edge of 2^60 or more (a squared length of 2^120), may overflow a
// float in its cross product and its edge values: in space, its normal, edge values and distance
// from the crossing come from double precision.
constexpr float kVastEdgeSquared = 0x1p120f;

struct TriangleHit {
  float q;       // squared distance from the start point to the crossing
  Vec3f normal;  // unit face normal, from the vertex order a, b, c
  float planeD;  // plane constant: N.p + D = 0 on the triangle's plane
  float bound;   // the least best that keeps the hit: q, or more for a sliver (RayTriangleTest)
};

// Tests the segment from start along segment (end minus start) against triangle a, b, c.
// A crossing whose bound (its q, or for a sliver the larger q of its two crossings) exceeds best
// (a squared distance) is no hit. Fills hit and returns true on a hit; best is not changed.
bool RayTriangleTest(const Vec3f& start, const Vec3f& segment, const Vec3f& a, const Vec3f& b,
                     const Vec3f& c, InsideTest form, float best, TriangleHit* hit);

// The inside tests on their own: whether crossing point h, at squared distance q from the
// segment's start, lies within the triangle's edges. Without the start point, a q that is not
// finite leaves the rounding floor only its coordinates' term.
bool SpatialEdgeTest(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& normal,
                     const Vec3f& h, float q);
bool HorizontalEdgeTest(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& h);

// How far below 0 SpatialEdgeTest lets v lie for an edge of squared length edge2 in a triangle
// whose longest edge has squared length longest2: HitEpsilon, or less for a capped edge.
float SpatialEdgeTolerance(float edge2, float longest2);

// Whether the triangle's shortest edge is short: a sliver.
bool IsSliver(const Vec3f& a, const Vec3f& b, const Vec3f& c);

// Whether the triangle is thin: its normal comes from double precision.
bool IsThinTriangle(const Vec3f& a, const Vec3f& b, const Vec3f& c);

// The nearest-hit rule over a sequence of triangles numbered 0, 1, 2, ...
struct NearestHit {
  float best;      // squared distance a new hit's bound must not exceed
  float nearest;   // squared distance of the kept hit; 0 while there is none
  int polyNumber;  // triangle number + 1 of the kept hit; 0 while there is none
  Vec3f normal;
  float planeD;
};

// Starts a search along segment: best = |segment|^2 + 1, nothing kept.
NearestHit BeginNearestHit(const Vec3f& segment);

// Keeps hit on triangle number index as the nearest so far: its q becomes the best.
void KeepHit(NearestHit* search, int index, const TriangleHit& hit);

// Tests triangle number index and keeps it when its hit's bound is no farther than the best so
// far (a tie goes to the later triangle). Returns whether it was kept.
bool OfferTriangle(NearestHit* search, int index, const Vec3f& start, const Vec3f& segment,
                   const Vec3f& a, const Vec3f& b, const Vec3f& c, InsideTest form);

// The distance from the start point to the kept hit, 0 when nothing was hit.
float NearestHitDistance(const NearestHit& search);
