// The comparisons of each lane type on one pair of values, for the test that holds them to the
// scalar kernel's: one bit each, as the lane-type operators give them in every lane.
#pragma once

enum LaneComparison : unsigned {
  kLess = 1,
  kGreater = 2,
  kLessOrEqual = 4,
  kGreaterOrEqual = 8,
  kEqual = 16,
  kNotEqual = 32,
};

// The bits of the comparisons that hold in every lane of Float4 (lanes4_sse2.h) and Float8
// (lanes8_avx.h, compiled with AVX: run only where the processor has it); a comparison that holds
// in some lanes only sets bit 6.
unsigned Float4Comparisons(float u, float w);
unsigned Float8Comparisons(float u, float w);
