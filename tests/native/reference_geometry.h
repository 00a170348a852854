// Double-precision reference for the tests: where a segment meets a triangle's plane and how
// far that crossing lies inside (positive) or outside (negative) the triangle's edges, so that
// a test can tell clear cases from ones within rounding of a boundary.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "picking/ray_triangle.h"

struct Vec3d {
  double x, y, z;
};

inline Vec3d ToDouble(const Vec3f& p) { return {p.x, p.y, p.z}; }
inline Vec3d operator-(const Vec3d& p, const Vec3d& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
inline Vec3d operator+(const Vec3d& p, const Vec3d& q) { return {p.x + q.x, p.y + q.y, p.z + q.z}; }
inline Vec3d operator*(double k, const Vec3d& p) { return {k * p.x, k * p.y, k * p.z}; }
inline double DotD(const Vec3d& u, const Vec3d& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }
inline Vec3d CrossD(const Vec3d& u, const Vec3d& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}
inline double LengthD(const Vec3d& p) { return std::sqrt(DotD(p, p)); }

struct ReferenceCrossing {
  double cosine;            // |unit normal . unit segment|; 0 when parallel or degenerate
  double t;                 // segment parameter of the plane crossing
  Vec3d point;              // the crossing
  double spatialMargin;     // least signed distance from an edge, within the plane
  double horizontalMargin;  // the same for the projection onto x-z; +inf when it has no area
};

// Signed distance of x from the line p -> q, positive on the side of r; side() is any
// function whose sign tells the side of a point.
template <typename Side>
double EdgeDistance(Side side, double edgeLength, const Vec3d& x, const Vec3d& r) {
  const double sideOfR = side(r);
  if (sideOfR == 0) return std::numeric_limits<double>::infinity();
  return (sideOfR > 0 ? side(x) : -side(x)) / edgeLength;
}

inline ReferenceCrossing CrossTriangle(const Vec3f& startF, const Vec3f& segmentF, const Vec3f& aF,
                                       const Vec3f& bF, const Vec3f& cF) {
  const Vec3d start = ToDouble(startF), segment = ToDouble(segmentF);
  const Vec3d v[3] = {ToDouble(aF), ToDouble(bF), ToDouble(cF)};
  ReferenceCrossing r = {};
  const Vec3d n = CrossD(v[1] - v[0], v[2] - v[0]);
  const double nLength = LengthD(n), segmentLength = LengthD(segment);
  if (nLength == 0 || segmentLength == 0) return r;
  const Vec3d unit = (1 / nLength) * n;
  const double den = DotD(unit, segment);
  r.cosine = std::fabs(den) / segmentLength;
  if (den == 0) return r;
  r.t = DotD(v[0] - start, unit) / den;
  r.point = start + r.t * segment;
  r.spatialMargin = r.horizontalMargin = std::numeric_limits<double>::infinity();
  for (int i = 0; i < 3; ++i) {
    const Vec3d p = v[i], q = v[(i + 1) % 3], opposite = v[(i + 2) % 3];
    const Vec3d edge = q - p;
    const auto spatialSide = [&](const Vec3d& x) { return DotD(CrossD(edge, x - p), unit); };
    const auto horizontalSide = [&](const Vec3d& x) {
      return edge.x * (x.z - p.z) - edge.z * (x.x - p.x);
    };
    r.spatialMargin =
        std::min(r.spatialMargin, EdgeDistance(spatialSide, LengthD(edge), r.point, opposite));
    const double flatLength = std::sqrt(edge.x * edge.x + edge.z * edge.z);
    if (flatLength > 0) {
      r.horizontalMargin =
          std::min(r.horizontalMargin, EdgeDistance(horizontalSide, flatLength, r.point, opposite));
    }
  }
  return r;
}

// The largest coordinate magnitude of a case, which sets the size of its rounding errors.
inline double CaseScale(const Vec3f& start, const Vec3f& segment, const Vec3f& a, const Vec3f& b,
                        const Vec3f& c) {
  double scale = 0;
  for (const Vec3f& p : {start, segment, a, b, c}) {
    scale =
        std::max({scale, std::fabs(double{p.x}), std::fabs(double{p.y}), std::fabs(double{p.z})});
  }
  return scale;
}

// How far along the segment the float crossing may lie from the reference's, with a wide
// safety factor: rounding of the coordinates divided by the cosine.
inline double CrossingDrift(const ReferenceCrossing& r, double scale) {
  return 1e-5 * (1 + scale) / r.cosine;
}

// Rounding of the edge tests moves a given crossing by far less than this across an edge.
inline double BoundaryMargin(const Vec3f& start, const Vec3f& segment, const Vec3f& a,
                             const Vec3f& b, const Vec3f& c) {
  return 1e-4 * (1 + CaseScale(start, segment, a, b, c));
}

inline double InsideMargin(const ReferenceCrossing& r, InsideTest form) {
  return form == InsideTest::SpatialEdgeTest ? r.spatialMargin : r.horizontalMargin;
}

enum class Expected { kHit, kMiss, kBorderline };

// What the test must answer according to the reference, unless the crossing lies so near the
// parallel threshold, an end of the segment or an edge that rounding may decide it. A float
// crossing drifts along the segment by about the coordinates' rounding over the cosine, so
// the margins widen as the segment grazes the plane.
inline Expected Classify(const Vec3f& segment, const ReferenceCrossing& r, InsideTest form,
                         double scale) {
  const double length = LengthD(ToDouble(segment));
  const double den = r.cosine * length;
  if (den < 0.5 * HitEpsilon) return Expected::kMiss;
  if (den < 2 * HitEpsilon) return Expected::kBorderline;
  const double drift = CrossingDrift(r, scale);
  const double endMargin = 1e-5 + drift / length;
  if (r.t < -endMargin || r.t > 1 + endMargin) return Expected::kMiss;
  if (r.t < endMargin || r.t > 1 - endMargin) return Expected::kBorderline;
  const double inside = InsideMargin(r, form);
  const double margin = 1e-4 * (1 + scale) + drift;
  if (inside > margin) return Expected::kHit;
  if (inside < -margin) return Expected::kMiss;
  return Expected::kBorderline;
}

// The distance from a point to the closed triangle, and the margin and rounding floor that bound
// how far from it a hit may lie.
inline double SegmentDistanceD(const Vec3d& p, const Vec3d& q, const Vec3d& x) {
  const Vec3d e = q - p;
  const double e2 = DotD(e, e);
  const double along = e2 > 0 ? std::fmin(1.0, std::fmax(0.0, DotD(x - p, e) / e2)) : 0.0;
  return LengthD(x - (p + along * e));
}

// The distance from x to the closed triangle.
inline double TriangleDistanceD(const Vec3f& af, const Vec3f& bf, const Vec3f& cf, const Vec3d& x) {
  const Vec3d a = ToDouble(af), b = ToDouble(bf), c = ToDouble(cf);
  const Vec3d n = CrossD(b - a, c - a);
  const double n2 = DotD(n, n);
  if (n2 > 0) {
    const bool inside = DotD(CrossD(b - a, x - a), n) >= 0 && DotD(CrossD(c - b, x - b), n) >= 0 &&
                        DotD(CrossD(a - c, x - c), n) >= 0;
    if (inside) return std::fabs(DotD(x - a, n)) / std::sqrt(n2);
  }
  return std::fmin(std::fmin(SegmentDistanceD(a, b, x), SegmentDistanceD(b, c, x)),
                   SegmentDistanceD(c, a, x));
}

inline double LargestMagnitudeD(std::initializer_list<Vec3d> points) {
  double largest = 0;
  for (const Vec3d& p : points) {
    largest =
        std::fmax(largest, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
  }
  return largest;
}

inline double LongestEdgeD(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const Vec3d A = ToDouble(a), B = ToDouble(b), C = ToDouble(c);
  return std::fmax(std::fmax(LengthD(B - A), LengthD(C - B)), LengthD(A - C));
}

// The rounding floor as the rule states it: within it of the triangle, a crossing at squared
// distance q from the segment's start counts.
inline double RoundingFloorD(const Vec3d& point, float q) {
  return kRoundingUlps * FLT_EPSILON * std::sqrt(std::pow(LargestMagnitudeD({point}), 2) + q);
}

// The margin: no hit lies farther from the triangle than a thousandth of its longest edge or
// the rounding floor.
inline double MarginD(const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3d& point, float q) {
  return std::fmax(1e-3 * LongestEdgeD(a, b, c), RoundingFloorD(point, q));
}
