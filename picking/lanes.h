// What the vector kernels need of a lane type, and the three-component vectors built on it.
// A lane type F (Float4 in lanes4_sse2.h, Float8 in lanes8_avx.h) holds F::kWidth floats and
// F::Mask the results of comparing them. Lane by lane, it offers:
// - F(value), the value in every lane; F::Load(p) and F::LoadAligned(p), lanes p[0], p[1], ...;
//   Store(p, u);
// - +, -, *, / and Sqrt in IEEE single precision; Min and Max as SSE's minps and maxps (the
//   second operand where either is NaN); unary - and Abs, SignBits(u) (u's sign bits alone) and
//   u ^ w, all bit by bit;
// - <, >, <= and >=, ordered and signalling on NaN as SSE's cmpltps, cmpgtps, cmpleps and
//   cmpgeps; == (ordered) and !=
//   (unordered), both quiet as cmpeqps and cmpneqps;
// - masks joined by & and |, and AndNot(m, n): the lanes of m not in n; Any(m); LaneBits(m),
//   lane 0 in bit 0;
// - Select(m, ifSet, otherwise); OnlyWhere(m, u), u in the lanes of m and 0 in the others, and
//   ZeroWhere(m, u), the reverse; FlipWhereNegative(s, base, flip), base ^ flip bit by bit where
//   s < 0 and base elsewhere, either where s is 0 or NaN;
// - LoadStrided3(p, stride, &u0, &u1, &u2), lane k of each from p[k * stride] to
//   p[k * stride + 2] (records of a fixed size, one 4-float load each), and SwapPairs(u), lanes
//   2m and 2m + 1 exchanged.
// - F::Double, half as many lanes of double precision (+, -, *, / and Sqrt in IEEE double, <, >
//   and <= as SSE2's cmpltpd, cmpgtpd and cmplepd, masks joined by & and |, Select, LaneBits),
//   and LowHalf(u) and HighHalf(u), u's first and second half of lanes as doubles, exactly, and
//   FromHalves(low, high), the two rounded back to floats.
// The code on a lane type is instantiated in the one source of its width, and everything here has
// internal linkage, so that no source compiled with AVX defines a function another may share.
#pragma once

#include "picking/ray_triangle.h"

namespace {

template <class F>
using MaskOf = typename F::Mask;

template <class F>
using DoubleOf = typename F::Double;

template <class F>
struct Lanes3 {
  F x, y, z;
};

template <class F>
Lanes3<F> LoadLanes3(const float* x, const float* y, const float* z) {
  return {F::Load(x), F::Load(y), F::Load(z)};
}

template <class F>
Lanes3<F> Broadcast(const Vec3f& p) {
  return {F(p.x), F(p.y), F(p.z)};
}

template <class F>
Lanes3<F> Sub(const Lanes3<F>& p, const Lanes3<F>& q) {
  return {p.x - q.x, p.y - q.y, p.z - q.z};
}

template <class F>
Lanes3<F> Cross(const Lanes3<F>& u, const Lanes3<F>& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

template <class F>
F Dot(const Lanes3<F>& u, const Lanes3<F>& v) {
  return u.x * v.x + u.y * v.y + u.z * v.z;
}

// p's first and second half of lanes in double precision, exactly.
template <class F>
Lanes3<DoubleOf<F>> LowHalf(const Lanes3<F>& p) {
  return {LowHalf(p.x), LowHalf(p.y), LowHalf(p.z)};
}

template <class F>
Lanes3<DoubleOf<F>> HighHalf(const Lanes3<F>& p) {
  return {HighHalf(p.x), HighHalf(p.y), HighHalf(p.z)};
}

template <class F>
Lanes3<F> Select(MaskOf<F> mask, const Lanes3<F>& ifSet, const Lanes3<F>& otherwise) {
  return {Select(mask, ifSet.x, otherwise.x), Select(mask, ifSet.y, otherwise.y),
          Select(mask, ifSet.z, otherwise.z)};
}

}  // namespace
