// Fixed-seed random triangles and segments for the property tests, the Embree oracle, the
// bits comparison and the benchmarks. Integer state and plain IEEE float operations only, so
// the 32-bit Windows build and the native build draw exactly the same values.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "host/common/float_bits.h"
#include "picking/ray_triangle.h"

struct Random {
  std::uint64_t state;
};

// SplitMix64: one 64-bit step per draw.
inline std::uint64_t NextBits(Random* random) {
  std::uint64_t z = (random->state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Uniform in [lo, hi), from 24 random bits converted exactly.
inline float UniformFloat(Random* random, float lo, float hi) {
  const float unit = static_cast<float>(NextBits(random) >> 40) * 0x1p-24f;
  return lo + (hi - lo) * unit;
}

inline Vec3f UniformPoint(Random* random, float lo, float hi) {
  const float x = UniformFloat(random, lo, hi);
  const float y = UniformFloat(random, lo, hi);
  const float z = UniformFloat(random, lo, hi);
  return {x, y, z};
}

// 2^exponent, built from its bits so that no library call takes part.
inline float PowerOfTwo(int exponent) {
  return FloatOf(static_cast<std::uint32_t>(127 + exponent) << 23);
}

struct SegmentTriangle {
  Vec3f start, segment;
  Vec3f a, b, c;
};

// A triangle in [-10, 10)^3 and a segment aimed at a point a + u (b - a) + v (c - a) of its
// plane, u in [-0.25, 1.25), v in [-0.25, 1.25 - u), inside the triangle about two times in
// five. The segment ends beyond the plane (up to twice as far as the start) or, one time in
// five, short of it.
inline SegmentTriangle AimedSegment(Random* random) {
  SegmentTriangle s;
  s.a = UniformPoint(random, -10, 10);
  s.b = UniformPoint(random, -10, 10);
  s.c = UniformPoint(random, -10, 10);
  const float u = UniformFloat(random, -0.25f, 1.25f);
  const float v = UniformFloat(random, -0.25f, 1.25f - u);
  const Vec3f target = {s.a.x + u * (s.b.x - s.a.x) + v * (s.c.x - s.a.x),
                        s.a.y + u * (s.b.y - s.a.y) + v * (s.c.y - s.a.y),
                        s.a.z + u * (s.b.z - s.a.z) + v * (s.c.z - s.a.z)};
  const Vec3f offset = UniformPoint(random, -8, 8);
  s.start = {target.x + offset.x, target.y + offset.y, target.z + offset.z};
  const float reach = UniformFloat(random, -0.5f, 2.0f);
  s.segment = {-offset.x * (1 + reach), -offset.y * (1 + reach), -offset.z * (1 + reach)};
  return s;
}

// AimedSegment with every coordinate scaled by the same power of two in [2^-30, 2^30].
inline SegmentTriangle ScaledAimedSegment(Random* random) {
  SegmentTriangle s = AimedSegment(random);
  const float scale = PowerOfTwo(static_cast<int>(NextBits(random) % 61) - 30);
  for (Vec3f* p : {&s.start, &s.segment, &s.a, &s.b, &s.c}) {
    p->x *= scale;
    p->y *= scale;
    p->z *= scale;
  }
  return s;
}

// A needle and a vertical segment near its short edge: an apex in [-4, 4)^3, a foot in
// [-0.5, 0.5)^3 and a short edge at the foot 2^-8 to 2^-27 long, the segment through a point
// within up to 2^-4 of the foot, so that the edge bands of slivers decide.
inline SegmentTriangle AimedNeedle(Random* random) {
  SegmentTriangle s;
  s.a = UniformPoint(random, -4, 4);
  s.b = UniformPoint(random, -0.5f, 0.5f);
  const Vec3f step = UniformPoint(random, -1, 1);
  const float shortness = PowerOfTwo(-static_cast<int>(NextBits(random) % 20) - 8);
  s.c = {s.b.x + shortness * step.x, s.b.y + shortness * step.y, s.b.z + shortness * step.z};
  const float spread = PowerOfTwo(-static_cast<int>(NextBits(random) % 24) - 4);
  const Vec3f offset = UniformPoint(random, -spread, spread);
  s.start = {s.b.x + offset.x, 10, s.b.z + offset.z};
  s.segment = {0, -20, 0};
  return s;
}

// A thin triangle, no sliver, and a segment through a point of its float plane inside all its
// edges: a needle up to 1.7 long from a point of [-4, 4)^3 along a random axis, whose third
// vertex lies between the other two and up to 2^-12 to 2^-39 off their line in each axis, its
// vertices in any of the three orders; the point is one of the triangle moved along the unit
// normal that the kernel computes, (b - a) x (c - a) in float, onto the plane through a that it
// defines. On the thinner needles that normal is tilted far, and the point lies far off the
// triangle.
inline SegmentTriangle AimedAtThinTrianglesPlane(Random* random) {
  const Vec3f p = UniformPoint(random, -4, 4);
  const Vec3f axis = UniformPoint(random, -1, 1);
  const Vec3f q = {p.x + axis.x, p.y + axis.y, p.z + axis.z};
  const float along = UniformFloat(random, 0.2f, 0.8f);
  const float width = PowerOfTwo(-12 - static_cast<int>(NextBits(random) % 28));
  const Vec3f off = UniformPoint(random, -width, width);
  const Vec3f r = {p.x + along * axis.x + off.x, p.y + along * axis.y + off.y,
                   p.z + along * axis.z + off.z};
  SegmentTriangle s;
  const int order = static_cast<int>(NextBits(random) % 3);
  s.a = order == 0 ? p : order == 1 ? q : r;
  s.b = order == 0 ? q : order == 1 ? r : p;
  s.c = order == 0 ? r : order == 1 ? p : q;
  const Vec3f e1 = {s.b.x - s.a.x, s.b.y - s.a.y, s.b.z - s.a.z};
  const Vec3f e2 = {s.c.x - s.a.x, s.c.y - s.a.y, s.c.z - s.a.z};
  const Vec3f n = {e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
  float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length == 0.0f) length = 1.0f;
  const Vec3f unit = {n.x / length, n.y / length, n.z / length};
  const float u = UniformFloat(random, 0, 1);
  const float v = UniformFloat(random, 0, 1 - u);
  const Vec3f x = {s.a.x + u * e1.x + v * e2.x, s.a.y + u * e1.y + v * e2.y,
                   s.a.z + u * e1.z + v * e2.z};
  const float height = unit.x * (x.x - s.a.x) + unit.y * (x.y - s.a.y) + unit.z * (x.z - s.a.z);
  const Vec3f target = {x.x - height * unit.x, x.y - height * unit.y, x.z - height * unit.z};
  const Vec3f offset = UniformPoint(random, -2, 2);
  s.start = {target.x + offset.x, target.y + offset.y, target.z + offset.z};
  s.segment = {-2 * offset.x, -2 * offset.y, -2 * offset.z};
  return s;
}
