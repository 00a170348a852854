// Eight float lanes in an AVX register: the lane type (lanes.h) of the 8-wide kernel and of the
// terrain's early-out where AVX may run. Included only by ray_triangle_x8.cpp, the one source
// compiled with -mavx. The comparisons name the predicates of SSE's cmpltps, cmpgtps, cmpeqps
// and cmpneqps, which the 4-wide lanes use, so that NaN compares and signals alike in both.
#pragma once

#include <immintrin.h>

namespace {

struct Mask8 {
  __m256 bits;  // all set in a lane where the comparison holds, all clear elsewhere
};

struct Double4;

struct Float8 {
  static constexpr int kWidth = 8;
  using Mask = Mask8;
  using Double = Double4;  // half its lanes in double precision

  Float8() = default;
  explicit Float8(__m256 lanes) : v(lanes) {}
  Float8(float value) : v(_mm256_set1_ps(value)) {}  // the same value in every lane

  // Eight lanes as two loads of four: the commands store their batches four lanes at a time
  // with SSE2, and a processor forwards a store to a load no wider than it, while one 8-lane
  // load of two 4-lane stores still in flight must wait for both to reach the cache.
  static Float8 Load(const float* p) {
    return Float8(
        _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p)), _mm_loadu_ps(p + 4), 1));
  }
  static Float8 LoadAligned(const float* p) { return Load(p); }

  __m256 v;
};

inline void Store(float* p, Float8 u) { _mm256_storeu_ps(p, u.v); }

inline Float8 operator+(Float8 u, Float8 w) { return Float8(_mm256_add_ps(u.v, w.v)); }
inline Float8 operator-(Float8 u, Float8 w) { return Float8(_mm256_sub_ps(u.v, w.v)); }
inline Float8 operator*(Float8 u, Float8 w) { return Float8(_mm256_mul_ps(u.v, w.v)); }
inline Float8 operator/(Float8 u, Float8 w) { return Float8(_mm256_div_ps(u.v, w.v)); }
inline Float8 Sqrt(Float8 u) { return Float8(_mm256_sqrt_ps(u.v)); }
inline Float8 Min(Float8 u, Float8 w) { return Float8(_mm256_min_ps(u.v, w.v)); }
inline Float8 Max(Float8 u, Float8 w) { return Float8(_mm256_max_ps(u.v, w.v)); }

inline Float8 operator-(Float8 u) { return Float8(_mm256_xor_ps(_mm256_set1_ps(-0.0f), u.v)); }
inline Float8 Abs(Float8 u) { return Float8(_mm256_andnot_ps(_mm256_set1_ps(-0.0f), u.v)); }
inline Float8 SignBits(Float8 u) { return Float8(_mm256_and_ps(u.v, _mm256_set1_ps(-0.0f))); }
inline Float8 operator^(Float8 u, Float8 w) { return Float8(_mm256_xor_ps(u.v, w.v)); }

inline Mask8 operator<(Float8 u, Float8 w) { return {_mm256_cmp_ps(u.v, w.v, _CMP_LT_OS)}; }
inline Mask8 operator>(Float8 u, Float8 w) { return {_mm256_cmp_ps(u.v, w.v, _CMP_GT_OS)}; }
inline Mask8 operator<=(Float8 u, Float8 w) { return {_mm256_cmp_ps(u.v, w.v, _CMP_LE_OS)}; }
inline Mask8 operator>=(Float8 u, Float8 w) { return {_mm256_cmp_ps(u.v, w.v, _CMP_GE_OS)}; }
inline Mask8 operator==(Float8 u, Float8 w) { return {_mm256_cmp_ps(u.v, w.v, _CMP_EQ_OQ)}; }
inline Mask8 operator!=(Float8 u, Float8 w) { return {_mm256_cmp_ps(u.v, w.v, _CMP_NEQ_UQ)}; }

inline Mask8 operator&(Mask8 m, Mask8 n) { return {_mm256_and_ps(m.bits, n.bits)}; }
inline Mask8 operator|(Mask8 m, Mask8 n) { return {_mm256_or_ps(m.bits, n.bits)}; }
inline Mask8 AndNot(Mask8 m, Mask8 n) { return {_mm256_andnot_ps(n.bits, m.bits)}; }

inline Float8 OnlyWhere(Mask8 m, Float8 u) { return Float8(_mm256_and_ps(m.bits, u.v)); }
inline Float8 ZeroWhere(Mask8 m, Float8 u) { return Float8(_mm256_andnot_ps(m.bits, u.v)); }
inline Float8 Select(Mask8 m, Float8 ifSet, Float8 otherwise) {
  return Float8(
      _mm256_or_ps(_mm256_and_ps(m.bits, ifSet.v), _mm256_andnot_ps(m.bits, otherwise.v)));
}

// Lanes k of u0, u1 and u2 from p[k * stride] to p[k * stride + 2], with one 4-float load a
// lane: p[k * stride + 3] must be readable too. Lanes k and k + 4 share a register until the
// transposition, which works within each half.
inline void LoadStrided3(const float* p, int stride, Float8* u0, Float8* u1, Float8* u2) {
  const auto pair = [p, stride](int k) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p + k * stride)),
                                _mm_loadu_ps(p + (k + 4) * stride), 1);
  };
  const __m256 r0 = pair(0), r1 = pair(1), r2 = pair(2), r3 = pair(3);
  const __m256 low01 = _mm256_unpacklo_ps(r0, r1), low23 = _mm256_unpacklo_ps(r2, r3);
  const __m256 high01 = _mm256_unpackhi_ps(r0, r1), high23 = _mm256_unpackhi_ps(r2, r3);
  *u0 = Float8(_mm256_shuffle_ps(low01, low23, _MM_SHUFFLE(1, 0, 1, 0)));
  *u1 = Float8(_mm256_shuffle_ps(low01, low23, _MM_SHUFFLE(3, 2, 3, 2)));
  *u2 = Float8(_mm256_shuffle_ps(high01, high23, _MM_SHUFFLE(1, 0, 1, 0)));
}
// Lanes 2m and 2m + 1 exchanged.
inline Float8 SwapPairs(Float8 u) {
  return Float8(_mm256_permute_ps(u.v, _MM_SHUFFLE(2, 3, 0, 1)));
}

// base where s is not negative, base ^ flip where it is, by s < 0: AVX has no 256-bit shift
// to spread the sign bit, and GCC turns a blend by the sign bit (vblendvps) of values broadcast
// from memory into a branch per lane. With flip = u ^ w, a choice between u and w in three
// operations.
inline Float8 FlipWhereNegative(Float8 s, Float8 base, Float8 flip) {
  const Mask8 negative = s < Float8(_mm256_setzero_ps());
  return Float8(_mm256_xor_ps(base.v, _mm256_and_ps(negative.bits, flip.v)));
}

inline bool Any(Mask8 m) { return _mm256_movemask_ps(m.bits) != 0; }
inline unsigned LaneBits(Mask8 m) { return unsigned(_mm256_movemask_ps(m.bits)); }

// Four double lanes in an AVX register: Float8's lanes 0-3 or 4-7 in double precision, compared
// by the predicates of SSE2's cmpltpd, cmpgtpd and cmplepd.
struct Mask4d {
  __m256d bits;
};

struct Double4 {
  static constexpr int kWidth = 4;
  using Mask = Mask4d;

  Double4() = default;
  explicit Double4(__m256d lanes) : v(lanes) {}
  Double4(double value) : v(_mm256_set1_pd(value)) {}  // the same value in every lane

  __m256d v;
};

inline Double4 operator+(Double4 u, Double4 w) { return Double4(_mm256_add_pd(u.v, w.v)); }
inline Double4 operator-(Double4 u, Double4 w) { return Double4(_mm256_sub_pd(u.v, w.v)); }
inline Double4 operator*(Double4 u, Double4 w) { return Double4(_mm256_mul_pd(u.v, w.v)); }
inline Double4 operator/(Double4 u, Double4 w) { return Double4(_mm256_div_pd(u.v, w.v)); }
inline Double4 Sqrt(Double4 u) { return Double4(_mm256_sqrt_pd(u.v)); }

inline Mask4d operator<(Double4 u, Double4 w) { return {_mm256_cmp_pd(u.v, w.v, _CMP_LT_OS)}; }
inline Mask4d operator>(Double4 u, Double4 w) { return {_mm256_cmp_pd(u.v, w.v, _CMP_GT_OS)}; }
inline Mask4d operator<=(Double4 u, Double4 w) { return {_mm256_cmp_pd(u.v, w.v, _CMP_LE_OS)}; }

inline Mask4d operator&(Mask4d m, Mask4d n) { return {_mm256_and_pd(m.bits, n.bits)}; }
inline Mask4d operator|(Mask4d m, Mask4d n) { return {_mm256_or_pd(m.bits, n.bits)}; }
inline Double4 Select(Mask4d m, Double4 ifSet, Double4 otherwise) {
  return Double4(
      _mm256_or_pd(_mm256_and_pd(m.bits, ifSet.v), _mm256_andnot_pd(m.bits, otherwise.v)));
}
inline unsigned LaneBits(Mask4d m) { return unsigned(_mm256_movemask_pd(m.bits)); }

// Lanes 0-3 (LowHalf) and 4-7 (HighHalf) of u, exactly; and two halves rounded back to floats.
inline Double4 LowHalf(Float8 u) { return Double4(_mm256_cvtps_pd(_mm256_castps256_ps128(u.v))); }
inline Double4 HighHalf(Float8 u) {
  return Double4(_mm256_cvtps_pd(_mm256_extractf128_ps(u.v, 1)));
}
inline Float8 FromHalves(Double4 low, Double4 high) {
  return Float8(_mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(low.v)),
                                     _mm256_cvtpd_ps(high.v), 1));
}

}  // namespace
