// The per-triangle segment test. Every named value is a 32-bit float between steps, or an IEEE
// double where the rule asks for more (a thin or vast triangle's normal, a crossing's distance
// from its triangle), so the 32-bit DLL (SSE2 math) and the native build give the same bits.
#include "picking/ray_triangle.h"

#include <cmath>

namespace {

Vec3f Sub(const Vec3f& p, const Vec3f& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }

Vec3f Cross(const Vec3f& u, const Vec3f& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

float Dot(const Vec3f& u, const Vec3f& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }

Vec3f Scale(const Vec3f& v, float divisor) { return {v.x / divisor, v.y / divisor, v.z / divisor}; }

constexpr float kLargestFloat = 3.40282347e38f;

float Max(float u, float v) { return u > v ? u : v; }
float Min(float u, float v) { return u < v ? u : v; }

float LargestMagnitude(const Vec3f& v) {
  return Max(Max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z));
}

// v of an edge p -> q: the signed distance of h from the edge's line, positive on the
// triangle's side, times the edge's length.
float SpatialEdgeValue(const Vec3f& p, const Vec3f& q, const Vec3f& normal, const Vec3f& h) {
  const Vec3f inward = Cross(normal, Sub(q, p));
  return Dot(inward, Sub(h, p));
}

bool EdgeAdmitsHorizontal(const Vec3f& p, const Vec3f& q, float side, const Vec3f& h) {
  const float px = q.x - p.x;
  const float pz = q.z - p.z;
  const float v = side * (px * (h.z - p.z) - pz * (h.x - p.x));
  return !(v > HitEpsilon);
}

bool IsShortEdge(float edge2, float longest2) { return edge2 * kShortEdgeRatioSquared < longest2; }

struct EdgeLengths {
  float ab2, bc2, ca2, longest2;
};

EdgeLengths EdgeLengthsOf(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const float ab2 = Dot(Sub(b, a), Sub(b, a));
  const float bc2 = Dot(Sub(c, b), Sub(c, b));
  const float ca2 = Dot(Sub(a, c), Sub(a, c));
  return {ab2, bc2, ca2, Max(Max(ab2, bc2), ca2)};
}

// The squared distance from h to the segment p -> q, its end points included, in double
// precision: the differences of floats lose next to nothing there, and no square of a float's
// size overflows, so that the rounding floor and the margin are decided on the crossing as it is.
double SegmentDistanceSquared(const Vec3f& p, const Vec3f& q, const Vec3f& h) {
  const double ex = double{q.x} - p.x, ey = double{q.y} - p.y, ez = double{q.z} - p.z;
  const double hx = double{h.x} - p.x, hy = double{h.y} - p.y, hz = double{h.z} - p.z;
  const double edge2 = ex * ex + ey * ey + ez * ez;
  double along = edge2 > 0.0 ? (hx * ex + hy * ey + hz * ez) / edge2 : 0.0;
  along = along < 0.0 ? 0.0 : along > 1.0 ? 1.0 : along;
  const double offX = hx - along * ex, offY = hy - along * ey, offZ = hz - along * ez;
  return offX * offX + offY * offY + offZ * offZ;
}

// The unit normal of a thin triangle from its float vertices in double precision, rounded once
// at the end: a product of two floats is exact there, so the normal keeps its true direction
// where the float cross product has lost it to rounding. The zero normal for no area.
__attribute__((noinline, cold)) Vec3f TrueNormalOf(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const double e1x = double{b.x} - a.x, e1y = double{b.y} - a.y, e1z = double{b.z} - a.z;
  const double e2x = double{c.x} - a.x, e2y = double{c.y} - a.y, e2z = double{c.z} - a.z;
  const double nx = e1y * e2z - e1z * e2y;
  const double ny = e1z * e2x - e1x * e2z;
  const double nz = e1x * e2y - e1y * e2x;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(length > 0.0)) return {0.0f, 0.0f, 0.0f};
  return {float(nx / length), float(ny / length), float(nz / length)};
}

// The unit normal of a triangle whose squared normal length overflows: the cross product of
// its edges divided by their largest components first, and that divided by its largest.
__attribute__((noinline, cold)) Vec3f NormalWithoutOverflow(const Vec3f& e1, const Vec3f& e2) {
  const Vec3f n = Cross(Scale(e1, LargestMagnitude(e1)), Scale(e2, LargestMagnitude(e2)));
  const float largest = LargestMagnitude(n);
  if (!(largest > 0.0f)) return {0.0f, 0.0f, 0.0f};
  const Vec3f unit = Scale(n, largest);
  return Scale(unit, std::sqrt(Dot(unit, unit)));
}

// The plane crossing on the segment, as the cheap rejections judge it: parallel, off the
// segment, at the start point or not a number. Always inlined: called, it returns t and q
// through the stack on every triangle.
__attribute__((always_inline)) inline bool CrossesOnSegment(const Vec3f& start,
                                                            const Vec3f& segment, const Vec3f& a,
                                                            const Vec3f& normal, float* t,
                                                            float* q) {
  const float den = Dot(normal, segment);
  if (std::fabs(den) < HitEpsilon) return false;  // parallel, flat triangle or no segment

  *t = Dot(Sub(a, start), normal) / den;
  if (*t < 0.0f || *t > 1.0f) return false;

  float distance2 = (*t * segment.x) * (*t * segment.x);
  distance2 = distance2 + (*t * segment.y) * (*t * segment.y);
  distance2 = distance2 + (*t * segment.z) * (*t * segment.z);
  *q = distance2;
  return distance2 > 0.0f;  // not the start point itself, nor not a number
}

bool HasShortEdge(const EdgeLengths& lengths) {
  return IsShortEdge(lengths.ab2, lengths.longest2) || IsShortEdge(lengths.bc2, lengths.longest2) ||
         IsShortEdge(lengths.ca2, lengths.longest2);
}

// For the short edge p -> q and the third vertex r, (q - p) x (r - q) equals (b - a) x (c - a)
// exactly, and its factors are float differences that keep the short edge's direction.
Vec3f SliverNormalOf(const Vec3f& a, const Vec3f& b, const Vec3f& c, const EdgeLengths& lengths) {
  const bool abShort = IsShortEdge(lengths.ab2, lengths.longest2);
  const bool bcShort = IsShortEdge(lengths.bc2, lengths.longest2);
  const Vec3f& p = abShort ? a : bcShort ? b : c;
  const Vec3f& q = abShort ? b : bcShort ? c : a;
  const Vec3f& r = abShort ? c : bcShort ? a : b;
  const Vec3f shortEdge = Sub(q, p), longEdge = Sub(r, q);
  const Vec3f n = Cross(shortEdge, longEdge);
  float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length == 0.0f) length = 1.0f;
  // A huge sliver's squared normal length overflows too, which would leave it the zero normal.
  if (length == INFINITY) return NormalWithoutOverflow(shortEdge, longEdge);
  return Scale(n, length);
}

// A sliver: its short edge by its capped band, and the crossing within the extent of its longest
// edge, the first of ab, bc and ca of squared length longest2.
bool SliverCapRejects(const Vec3f& a, const Vec3f& b, const Vec3f& c, const EdgeLengths& lengths,
                      float ab, float bc, float ca, const Vec3f& h) {
  const float longest2 = lengths.longest2;
  const bool beyondShortEdge =
      (IsShortEdge(lengths.ab2, longest2) && ab < -SpatialEdgeTolerance(lengths.ab2, longest2)) ||
      (IsShortEdge(lengths.bc2, longest2) && bc < -SpatialEdgeTolerance(lengths.bc2, longest2)) ||
      (IsShortEdge(lengths.ca2, longest2) && ca < -SpatialEdgeTolerance(lengths.ca2, longest2));
  const Vec3f& p = lengths.ab2 == longest2 ? a : lengths.bc2 == longest2 ? b : c;
  const Vec3f& q = lengths.ab2 == longest2 ? b : lengths.bc2 == longest2 ? c : a;
  const float along = Dot(Sub(h, p), Sub(q, p));
  const bool pastEnds = (along < -kShortEdgeBand) | (along > longest2 + kShortEdgeBand);
  return beyondShortEdge | pastEnds;
}

float LargestSquare(const Vec3f& h) {
  const float scale = LargestMagnitude(h);
  return scale * scale;
}

double SquaredLengthD(const Vec3f& p, const Vec3f& q) {
  const double ex = double{q.x} - p.x, ey = double{q.y} - p.y, ez = double{q.z} - p.z;
  return ex * ex + ey * ey + ez * ez;
}

// The rounding floor, squared: kRoundingUlps units in the last place of the crossing's
// coordinates and of its distance from the start point, the two that round it. In double
// precision, where the crossing's distance from the triangle is measured against it. Where q
// overflowed a float (a segment longer than about 1.8e19) the distance is measured again from
// start in double precision: an infinite q would make a floor that every crossing lies within.
double RoundingSquared(const Vec3f& h, float q, const Vec3f& start) {
  const double scale = LargestMagnitude(h);
  const double distance2 = q <= kLargestFloat ? double{q} : SquaredLengthD(start, h);
  return double{kRoundingSquared} * (scale * scale + distance2);
}

double NearestEdgeDistanceSquared(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& h) {
  const double ab = SegmentDistanceSquared(a, b, h);
  const double bc = SegmentDistanceSquared(b, c, h);
  const double ca = SegmentDistanceSquared(c, a, h);
  return ab < bc ? (ab < ca ? ab : ca) : (bc < ca ? bc : ca);
}

// Whether an edge of squared length edge2 puts h inside it or less than HitEpsilon outside, or near
// enough its line that h may lie within the rounding floor of the triangle: v within |edge|
// sqrt(screen2), whose allowance covers the rounding of v itself (FloorScreenSquared). The cap
// keeps a floor that overflowed from meeting an edge of length 0.
bool NearEdgeLine(float v, float edge2, float screen2) {
  return (v >= -HitEpsilon) | (v * v <= Min(screen2, kLargestFloat) * edge2);
}

// Whether a triangle whose normal before scaling has squared length n2 and whose edges from a have
// the dot product d12 is thin: its float normal may be tilted too far to trust. n2 + d12^2 is
// |b - a|^2 |c - a|^2, each term taken times the ratio first, so that the sum overflows only where
// n2 is far smaller than it (|b - a| |c - a| beyond 1.8e22, n2 finite); a huge triangle's
// infinite n2 is no thin one's.
bool IsThin(float n2, float d12) {
  return n2 < kThinRatioSquared * n2 + (kThinRatioSquared * d12) * d12;
}

// Whether an edge from a is vast (kVastEdgeSquared), or not a number.
bool IsVast(const Vec3f& e1, const Vec3f& e2) {
  return !(Dot(e1, e1) < kVastEdgeSquared) || !(Dot(e2, e2) < kVastEdgeSquared);
}

// v of an edge p -> q in double precision, where its float products would overflow.
double SpatialEdgeValueD(const Vec3f& p, const Vec3f& q, const Vec3f& normal, const Vec3f& h) {
  const double ex = double{q.x} - p.x, ey = double{q.y} - p.y, ez = double{q.z} - p.z;
  const double mx = normal.y * ez - normal.z * ey;
  const double my = normal.z * ex - normal.x * ez;
  const double mz = normal.x * ey - normal.y * ex;
  return mx * (double{h.x} - p.x) + my * (double{h.y} - p.y) + mz * (double{h.z} - p.z);
}

// The rule for a vast triangle (kVastEdgeSquared), whose float edge values could overflow: the
// same rule, all in double precision, where no band beyond an edge is wider than the margin, nor
// narrower than the floor but on an edge shorter than about 1e-25.
__attribute__((noinline, cold)) bool InsideVast(const Vec3f& a, const Vec3f& b, const Vec3f& c,
                                                const Vec3f& normal, const Vec3f& start,
                                                const Vec3f& h, float q) {
  const double nearest2 = NearestEdgeDistanceSquared(a, b, c, h);
  if (nearest2 <= RoundingSquared(h, q, start)) return true;
  const double ab = SpatialEdgeValueD(a, b, normal, h);
  const double bc = SpatialEdgeValueD(b, c, normal, h);
  const double ca = SpatialEdgeValueD(c, a, normal, h);
  if ((ab < -HitEpsilon) | (bc < -HitEpsilon) | (ca < -HitEpsilon)) return false;
  if ((ab >= 0.0) & (bc >= 0.0) & (ca >= 0.0)) return true;
  const double longest2 =
      std::fmax(std::fmax(SquaredLengthD(a, b), SquaredLengthD(b, c)), SquaredLengthD(c, a));
  return nearest2 <= double{kMarginRatioSquared} * longest2;
}

// A crossing that no edge puts outside by HitEpsilon counts when it lies within the margin,
// which a crossing that no edge puts outside at all does unless the triangle is a sliver, whose
// long edges' v round too coarsely for that, and whose short edge's capped band and longest
// edge's extent come first, or thin, whose crossing on its true plane is measured all the same.
// Any crossing within the rounding floor of the triangle counts.
bool InsideSpatial(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& normal,
                   const Vec3f& start, const Vec3f& h, float q, const EdgeLengths& lengths,
                   bool sliver, bool thin) {
  const float ab = SpatialEdgeValue(a, b, normal, h);
  const float bc = SpatialEdgeValue(b, c, normal, h);
  const float ca = SpatialEdgeValue(c, a, normal, h);
  const bool outside = (ab < -HitEpsilon) | (bc < -HitEpsilon) | (ca < -HitEpsilon);
  if (!outside && !sliver && !thin && (ab >= 0.0f) & (bc >= 0.0f) & (ca >= 0.0f)) return true;
  const float screen2 = FloorScreenSquared(LargestSquare(h), q, lengths.longest2);
  if (!NearEdgeLine(ab, lengths.ab2, screen2) || !NearEdgeLine(bc, lengths.bc2, screen2) ||
      !NearEdgeLine(ca, lengths.ca2, screen2)) {
    return false;
  }
  const double nearest2 = NearestEdgeDistanceSquared(a, b, c, h);
  if (nearest2 <= RoundingSquared(h, q, start)) return true;
  if (outside || (sliver && SliverCapRejects(a, b, c, lengths, ab, bc, ca, h))) return false;
  return nearest2 <= double{kMarginRatioSquared} * lengths.longest2;
}

}  // namespace

// The division runs only for a short edge, whose longest2 is then positive.
float SpatialEdgeTolerance(float edge2, float longest2) {
  if (!IsShortEdge(edge2, longest2)) return HitEpsilon;
  const float capped = kShortEdgeBand * std::sqrt(edge2 / longest2);
  return capped < HitEpsilon ? capped : HitEpsilon;
}

bool IsSliver(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  return HasShortEdge(EdgeLengthsOf(a, b, c));
}

bool IsThinTriangle(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const Vec3f e1 = Sub(b, a), e2 = Sub(c, a);
  const Vec3f n = Cross(e1, e2);
  return IsThin(n.x * n.x + n.y * n.y + n.z * n.z, Dot(e1, e2));
}

bool SpatialEdgeTest(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& normal,
                     const Vec3f& h, float q) {
  const EdgeLengths lengths = EdgeLengthsOf(a, b, c);
  // No start point: where q is not finite, the floor keeps only its coordinates' term.
  return InsideSpatial(a, b, c, normal, h, h, q, lengths, HasShortEdge(lengths),
                       IsThinTriangle(a, b, c));
}

// Both inside tests judge all three edges before combining the verdicts, which gives the same
// result as stopping at the first edge that rejects: an edge's few multiplications cost less
// than a branch on its verdict, which crossings near a triangle often mispredict.
bool HorizontalEdgeTest(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& h) {
  const Vec3f e1 = Sub(b, a);
  const Vec3f e2 = Sub(c, a);
  // The y component of the face normal: which way the projected triangle winds.
  const float k = e1.z * e2.x - e1.x * e2.z;
  float magnitude = std::fabs(k);
  if (magnitude == 0.0f) magnitude = 1.0f;
  const float side = k / magnitude;
  const bool ab = EdgeAdmitsHorizontal(a, b, side, h);
  const bool bc = EdgeAdmitsHorizontal(b, c, side, h);
  const bool ca = EdgeAdmitsHorizontal(c, a, side, h);
  return ab & bc & ca;
}

namespace {

void FillHit(const Vec3f& a, const Vec3f& normal, float q, float bound, TriangleHit* hit) {
  hit->bound = bound;
  hit->q = q;
  hit->normal = normal;
  hit->planeD = -(normal.x * a.x + normal.y * a.y + normal.z * a.z);
}

// RayTriangleTest in space on a vast triangle: its normal, its edge values and its distance
// from the crossing in double precision, where the float cross product and edge values could
// overflow. bound is the least best that kept the crossings found before (0 for none).
__attribute__((noinline, cold)) bool VastTriangleTest(const Vec3f& start, const Vec3f& segment,
                                                      const Vec3f& a, const Vec3f& b,
                                                      const Vec3f& c, float best, float bound,
                                                      TriangleHit* hit) {
  const Vec3f normal = TrueNormalOf(a, b, c);
  float t = 0.0f, q = 0.0f;
  if (!CrossesOnSegment(start, segment, a, normal, &t, &q)) return false;
  bound = Max(bound, q);
  if (bound > best) return false;
  const Vec3f h = {start.x + t * segment.x, start.y + t * segment.y, start.z + t * segment.z};
  if (!InsideVast(a, b, c, normal, start, h, q)) return false;
  FillHit(a, normal, q, bound, hit);
  return true;
}

}  // namespace

namespace {

// The steps from the unit normal on: the crossing, the cheap rejections, a sliver's own normal and
// the inside test. Inlined in both callers, so that the common one keeps its registers.
__attribute__((always_inline)) inline bool TestFromNormal(const Vec3f& start, const Vec3f& segment,
                                                          const Vec3f& a, const Vec3f& b,
                                                          const Vec3f& c, InsideTest form,
                                                          float best, Vec3f normal, bool thin,
                                                          TriangleHit* hit) {
  const bool spatial = form == InsideTest::SpatialEdgeTest;
  float t = 0.0f, q = 0.0f;
  if (!CrossesOnSegment(start, segment, a, normal, &t, &q)) return false;
  // The best a hit must not exceed: q, and for a sliver also the first crossing's q, so that the
  // search keeps exactly the hits that testing with each best in turn would keep.
  float bound = q;
  if (bound > best) return false;

  EdgeLengths lengths = {};
  bool sliver = false;
  if (spatial) {
    lengths = EdgeLengthsOf(a, b, c);
    // A vast sliver or thin triangle may keep a finite squared normal length.
    if (!(lengths.longest2 < kVastEdgeSquared)) {
      return VastTriangleTest(start, segment, a, b, c, best, bound, hit);
    }
    sliver = HasShortEdge(lengths);
    // A sliver's float cross product has lost its short edge to rounding and tilts its plane:
    // the crossing is found again on the plane of the sliver's own normal (a thin one has its
    // true normal already).
    if (sliver && !thin) {
      normal = SliverNormalOf(a, b, c, lengths);
      if (!CrossesOnSegment(start, segment, a, normal, &t, &q)) return false;
      bound = Max(bound, q);
      if (bound > best) return false;
    }
  }

  const Vec3f h = {start.x + t * segment.x, start.y + t * segment.y, start.z + t * segment.z};
  const bool inside = spatial ? InsideSpatial(a, b, c, normal, start, h, q, lengths, sliver, thin)
                              : HorizontalEdgeTest(a, b, c, h);
  if (!inside) return false;

  FillHit(a, normal, q, bound, hit);
  return true;
}

// RayTriangleTest in space on a thin triangle, whose float cross product may have lost its
// direction and tilt its plane about a far off the triangle, so that its normal comes from
// double precision; on one so large that its squared normal length overflows, which would get
// the zero normal; and on a vast one, whose cross product may have overflowed.
__attribute__((noinline, cold)) bool UnusualTriangleTest(const Vec3f& start, const Vec3f& segment,
                                                         const Vec3f& a, const Vec3f& b,
                                                         const Vec3f& c, bool thin, float best,
                                                         TriangleHit* hit) {
  const Vec3f e1 = Sub(b, a), e2 = Sub(c, a);
  if (!thin && IsVast(e1, e2)) return VastTriangleTest(start, segment, a, b, c, best, 0.0f, hit);
  const Vec3f normal = thin ? TrueNormalOf(a, b, c) : NormalWithoutOverflow(e1, e2);
  return TestFromNormal(start, segment, a, b, c, InsideTest::SpatialEdgeTest, best, normal, thin,
                        hit);
}

}  // namespace

bool RayTriangleTest(const Vec3f& start, const Vec3f& segment, const Vec3f& a, const Vec3f& b,
                     const Vec3f& c, InsideTest form, float best, TriangleHit* hit) {
  const Vec3f e1 = Sub(b, a);
  const Vec3f e2 = Sub(c, a);
  const Vec3f n = Cross(e1, e2);

  const float n2 = n.x * n.x + n.y * n.y + n.z * n.z;
  float length = std::sqrt(n2);
  if (length == 0.0f) length = 1.0f;  // a triangle without area keeps the zero normal
  const Vec3f normal = Scale(n, length);
  if (form == InsideTest::SpatialEdgeTest) {
    const bool thin = IsThin(n2, Dot(e1, e2));
    if (__builtin_expect(thin || !(n2 <= kLargestFloat), 0)) {
      return UnusualTriangleTest(start, segment, a, b, c, thin, best, hit);
    }
  }
  return TestFromNormal(start, segment, a, b, c, form, best, normal, false, hit);
}

NearestHit BeginNearestHit(const Vec3f& segment) {
  NearestHit search = {};
  search.best = segment.x * segment.x + segment.y * segment.y + segment.z * segment.z + 1.0f;
  return search;
}

void KeepHit(NearestHit* search, int index, const TriangleHit& hit) {
  search->best = hit.q;
  search->nearest = hit.q;
  search->polyNumber = index + 1;
  search->normal = hit.normal;
  search->planeD = hit.planeD;
}

bool OfferTriangle(NearestHit* search, int index, const Vec3f& start, const Vec3f& segment,
                   const Vec3f& a, const Vec3f& b, const Vec3f& c, InsideTest form) {
  TriangleHit hit;
  if (!RayTriangleTest(start, segment, a, b, c, form, search->best, &hit)) return false;
  KeepHit(search, index, hit);
  return true;
}

float NearestHitDistance(const NearestHit& search) { return std::sqrt(search.nearest); }
