// Four float lanes in an SSE2 register: the lane type (lanes.h) of the 4-wide kernel and of the
// terrain's early-out where AVX is missing. Each operation is one SSE2 instruction or a fixed
// few of them.
#pragma once

#include <emmintrin.h>

namespace {

struct Mask4 {
  __m128 bits;  // all set in a lane where the comparison holds, all clear elsewhere
};

struct Double2;

struct Float4 {
  static constexpr int kWidth = 4;
  using Mask = Mask4;
  using Double = Double2;  // half its lanes in double precision

  Float4() = default;
  explicit Float4(__m128 lanes) : v(lanes) {}
  Float4(float value) : v(_mm_set1_ps(value)) {}  // the same value in every lane

  static Float4 Load(const float* p) { return Float4(_mm_loadu_ps(p)); }
  static Float4 LoadAligned(const float* p) { return Float4(_mm_load_ps(p)); }  // p on 16 bytes

  __m128 v;
};

inline void Store(float* p, Float4 u) { _mm_storeu_ps(p, u.v); }

inline Float4 operator+(Float4 u, Float4 w) { return Float4(_mm_add_ps(u.v, w.v)); }
inline Float4 operator-(Float4 u, Float4 w) { return Float4(_mm_sub_ps(u.v, w.v)); }
inline Float4 operator*(Float4 u, Float4 w) { return Float4(_mm_mul_ps(u.v, w.v)); }
inline Float4 operator/(Float4 u, Float4 w) { return Float4(_mm_div_ps(u.v, w.v)); }
inline Float4 Sqrt(Float4 u) { return Float4(_mm_sqrt_ps(u.v)); }
inline Float4 Min(Float4 u, Float4 w) { return Float4(_mm_min_ps(u.v, w.v)); }
inline Float4 Max(Float4 u, Float4 w) { return Float4(_mm_max_ps(u.v, w.v)); }

inline Float4 operator-(Float4 u) { return Float4(_mm_xor_ps(_mm_set1_ps(-0.0f), u.v)); }
inline Float4 Abs(Float4 u) { return Float4(_mm_andnot_ps(_mm_set1_ps(-0.0f), u.v)); }
inline Float4 SignBits(Float4 u) { return Float4(_mm_and_ps(u.v, _mm_set1_ps(-0.0f))); }
inline Float4 operator^(Float4 u, Float4 w) { return Float4(_mm_xor_ps(u.v, w.v)); }

inline Mask4 operator<(Float4 u, Float4 w) { return {_mm_cmplt_ps(u.v, w.v)}; }
inline Mask4 operator>(Float4 u, Float4 w) { return {_mm_cmpgt_ps(u.v, w.v)}; }
inline Mask4 operator<=(Float4 u, Float4 w) { return {_mm_cmple_ps(u.v, w.v)}; }
inline Mask4 operator>=(Float4 u, Float4 w) { return {_mm_cmpge_ps(u.v, w.v)}; }
inline Mask4 operator==(Float4 u, Float4 w) { return {_mm_cmpeq_ps(u.v, w.v)}; }
inline Mask4 operator!=(Float4 u, Float4 w) { return {_mm_cmpneq_ps(u.v, w.v)}; }

inline Mask4 operator&(Mask4 m, Mask4 n) { return {_mm_and_ps(m.bits, n.bits)}; }
inline Mask4 operator|(Mask4 m, Mask4 n) { return {_mm_or_ps(m.bits, n.bits)}; }
inline Mask4 AndNot(Mask4 m, Mask4 n) { return {_mm_andnot_ps(n.bits, m.bits)}; }

inline Float4 OnlyWhere(Mask4 m, Float4 u) { return Float4(_mm_and_ps(m.bits, u.v)); }
inline Float4 ZeroWhere(Mask4 m, Float4 u) { return Float4(_mm_andnot_ps(m.bits, u.v)); }
inline Float4 Select(Mask4 m, Float4 ifSet, Float4 otherwise) {
  return Float4(_mm_or_ps(_mm_and_ps(m.bits, ifSet.v), _mm_andnot_ps(m.bits, otherwise.v)));
}

// Lanes k of u0, u1 and u2 from p[k * stride] to p[k * stride + 2], with one 4-float load a
// lane: p[k * stride + 3] must be readable too.
inline void LoadStrided3(const float* p, int stride, Float4* u0, Float4* u1, Float4* u2) {
  const __m128 r0 = _mm_loadu_ps(p), r1 = _mm_loadu_ps(p + stride);
  const __m128 r2 = _mm_loadu_ps(p + 2 * stride), r3 = _mm_loadu_ps(p + 3 * stride);
  const __m128 low01 = _mm_unpacklo_ps(r0, r1), low23 = _mm_unpacklo_ps(r2, r3);
  const __m128 high01 = _mm_unpackhi_ps(r0, r1), high23 = _mm_unpackhi_ps(r2, r3);
  *u0 = Float4(_mm_movelh_ps(low01, low23));
  *u1 = Float4(_mm_movehl_ps(low23, low01));
  *u2 = Float4(_mm_movelh_ps(high01, high23));
}
// Lanes 2m and 2m + 1 exchanged.
inline Float4 SwapPairs(Float4 u) {
  return Float4(_mm_shuffle_ps(u.v, u.v, _MM_SHUFFLE(2, 3, 0, 1)));
}

// base where s is not negative, base ^ flip where it is, by s's sign bit spread over its lane
// with an arithmetic shift: with flip = u ^ w, a choice between u and w in three operations.
inline Float4 FlipWhereNegative(Float4 s, Float4 base, Float4 flip) {
  const __m128 signSet = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(s.v), 31));
  return Float4(_mm_xor_ps(base.v, _mm_and_ps(signSet, flip.v)));
}

inline bool Any(Mask4 m) { return _mm_movemask_ps(m.bits) != 0; }
inline unsigned LaneBits(Mask4 m) { return unsigned(_mm_movemask_ps(m.bits)); }

// Two double lanes in an SSE2 register: Float4's lanes 0-1 or 2-3 in double precision.
struct Mask2d {
  __m128d bits;
};

struct Double2 {
  static constexpr int kWidth = 2;
  using Mask = Mask2d;

  Double2() = default;
  explicit Double2(__m128d lanes) : v(lanes) {}
  Double2(double value) : v(_mm_set1_pd(value)) {}  // the same value in every lane

  __m128d v;
};

inline Double2 operator+(Double2 u, Double2 w) { return Double2(_mm_add_pd(u.v, w.v)); }
inline Double2 operator-(Double2 u, Double2 w) { return Double2(_mm_sub_pd(u.v, w.v)); }
inline Double2 operator*(Double2 u, Double2 w) { return Double2(_mm_mul_pd(u.v, w.v)); }
inline Double2 operator/(Double2 u, Double2 w) { return Double2(_mm_div_pd(u.v, w.v)); }
inline Double2 Sqrt(Double2 u) { return Double2(_mm_sqrt_pd(u.v)); }

inline Mask2d operator<(Double2 u, Double2 w) { return {_mm_cmplt_pd(u.v, w.v)}; }
inline Mask2d operator>(Double2 u, Double2 w) { return {_mm_cmpgt_pd(u.v, w.v)}; }
inline Mask2d operator<=(Double2 u, Double2 w) { return {_mm_cmple_pd(u.v, w.v)}; }

inline Mask2d operator&(Mask2d m, Mask2d n) { return {_mm_and_pd(m.bits, n.bits)}; }
inline Mask2d operator|(Mask2d m, Mask2d n) { return {_mm_or_pd(m.bits, n.bits)}; }
inline Double2 Select(Mask2d m, Double2 ifSet, Double2 otherwise) {
  return Double2(_mm_or_pd(_mm_and_pd(m.bits, ifSet.v), _mm_andnot_pd(m.bits, otherwise.v)));
}
inline unsigned LaneBits(Mask2d m) { return unsigned(_mm_movemask_pd(m.bits)); }

// Lanes 0-1 (LowHalf) and 2-3 (HighHalf) of u, exactly; and two halves rounded back to floats.
inline Double2 LowHalf(Float4 u) { return Double2(_mm_cvtps_pd(u.v)); }
inline Double2 HighHalf(Float4 u) { return Double2(_mm_cvtps_pd(_mm_movehl_ps(u.v, u.v))); }
inline Float4 FromHalves(Double2 low, Double2 high) {
  return Float4(_mm_movelh_ps(_mm_cvtpd_ps(low.v), _mm_cvtpd_ps(high.v)));
}

}  // namespace
