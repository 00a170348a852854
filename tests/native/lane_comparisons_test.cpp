// The lane types compare as the scalar kernel's floats do, NaN, infinities, zeros and denormals
// included: a comparison that differed would let a lane pass where the scalar test rejects.
#include "tests/native/lane_comparisons.h"

#include <gtest/gtest.h>

#include <limits>

#include "picking/lanes4_sse2.h"
#include "plugin/cpu_features.h"

namespace {

// A comparison true in only some lanes gives 64, a bit that FloatComparisons never sets (its six
// bits sum to at most 63), so a lane that strays fails the equality check.
unsigned Bit(Mask4 m, unsigned bit) {
  const unsigned lanes = LaneBits(m);
  return lanes == 0xFu ? bit : lanes == 0 ? 0 : 64u;
}

// The reference result: 1 against 1 gives 4 + 8 + 16 = 28, as does 0 against -0, while a NaN on
// either side leaves only kNotEqual, 32.
unsigned FloatComparisons(float u, float w) {
  return (u < w ? kLess : 0u) | (u > w ? kGreater : 0u) | (u <= w ? kLessOrEqual : 0u) |
         (u >= w ? kGreaterOrEqual : 0u) | (u == w ? kEqual : 0u) | (u != w ? kNotEqual : 0u);
}

// 0x1p-140f lies below the smallest normal float, 2^-126, so it differs from the zeros only while
// denormals are not treated as zero.
constexpr float kValues[] = {std::numeric_limits<float>::quiet_NaN(),
                             -std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::max(),
                             0x1p-140f,
                             0.0f,
                             -0.0f,
                             1.0f,
                             -1.0e-6f};

}  // namespace

unsigned Float4Comparisons(float u, float w) {
  const Float4 x(u), y(w);
  return Bit(x < y, kLess) | Bit(x > y, kGreater) | Bit(x <= y, kLessOrEqual) |
         Bit(x >= y, kGreaterOrEqual) | Bit(x == y, kEqual) | Bit(x != y, kNotEqual);
}

TEST(LaneComparisons, AgreeWithTheScalarOnesOnEveryPair) {
  // Without AVX the Float8 half is skipped silently and the test can still pass on Float4 alone.
  const bool avx = ProcessorHasAvx();
  for (float u : kValues) {
    for (float w : kValues) {
      SCOPED_TRACE(testing::Message() << u << " against " << w);
      EXPECT_EQ(Float4Comparisons(u, w), FloatComparisons(u, w));
      if (avx) {
        EXPECT_EQ(Float8Comparisons(u, w), FloatComparisons(u, w));
      }
    }
  }
}
