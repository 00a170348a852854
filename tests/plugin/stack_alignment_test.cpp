// The commands called the way a host that keeps only 4-byte stack alignment calls them: with
// the stack at every 4-byte offset from 16-byte alignment, each command gives the same result,
// bit for bit, as an ordinary call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host/common/float_bits.h"
#include "tests/support/scene_test.h"

// Both callers take a command's arguments as raw 32-bit slots in parameter order. count is the
// number of slots, and offset is how many bytes the stack sits from 16-byte alignment.
extern "C" int CallMisalignedInt(FARPROC function, const uint32_t* args, int count, int offset);
extern "C" double CallMisalignedDouble(FARPROC function, const uint32_t* args, int count,
                                       int offset);

namespace {

// A float is passed as its bit pattern: 0.5f becomes 0x3F000000, where a numeric cast would give
// 0. The literal's type picks the overload, so 20.0f and 20 fill a slot with different bits.
uint32_t Slot(float value) { return BitsOf(value); }

uint32_t Slot(int value) { return static_cast<uint32_t>(value); }

class StackAlignment : public SceneTest {
 protected:
  void SetUp() override {
    // A fatal failure inside the base SetUp only leaves that function, so the wrapper is what
    // stops this one from going on with a half-built scene.
    ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp());
    ASSERT_EQ(basic3d_.makeObject(1), 1);
    ASSERT_EQ(basic3d_.addLimb(1), 0);
    ASSERT_EQ(basic3d_.setLimbSphere(1, 0, 2.0f, 12, 16), 1);
    basic3d_.positionObject(1, 0.5f, 0.25f, 10.0f);
    basic3d_.rotateObject(1, 10.0f, 20.0f, 30.0f);
    ASSERT_EQ(matrix_.make(1, 40, 40, 8, 8), 1);
    matrix_.position(1, -20, -3, -5);
  }

  FARPROC Export(const char* name) const { return GetProcAddress(runtime_.plugin(), name); }

  // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 differ, while a NaN matches
  // the same NaN.
  bool PickResultIs(const host::PickResult& expected) const {
    const host::PickResult now = runtime_.pickResult();
    return std::memcmp(&expected, &now, sizeof now) == 0;
  }
};

TEST_F(StackAlignment, CommandsGiveTheSameBitsAtEveryOffset) {
  // Each array repeats the arguments of the ordinary call below, slot for slot; change one and the
  // other must follow.
  const uint32_t intersect[] = {Slot(1),    Slot(0),    Slot(0.0f), Slot(0.0f),
                                Slot(0.0f), Slot(0.5f), Slot(0.3f), Slot(20.0f)};
  const uint32_t pickLimb[] = {Slot(0), Slot(330), Slot(250), Slot(1), Slot(0), Slot(0)};
  const uint32_t pickMatrix[] = {Slot(0), Slot(320), Slot(470), Slot(1), Slot(1)};
  const uint32_t convert[] = {Slot(0), Slot(1.5f), Slot(-2.0f), Slot(9.0f)};

  const double distance =
      runtime_.Call<double>("ZR_Basic3D_IntersectLimb", 1, 0, 0.0f, 0.0f, 0.0f, 0.5f, 0.3f, 20.0f);
  // The reference calls must hit something, or the loop would only compare no-hit results.
  ASSERT_GT(distance, 0.0);
  const int limb = runtime_.Call<int>("ZR_Basic3D_PickLimb", 0, 330, 250, 1, 0, 0);
  ASSERT_EQ(limb, 0);
  // Copied before the next command runs, since every command here reports through the same pick
  // result.
  const host::PickResult limbPick = runtime_.pickResult();
  const int matrix = runtime_.Call<int>("ZR_Matrix_PickMatrix", 0, 320, 470, 1, 1);
  ASSERT_EQ(matrix, 1);
  const host::PickResult matrixPick = runtime_.pickResult();
  runtime_.Call<void>("ZR_Camera_Convert3DTo2D", 0, 1.5f, -2.0f, 9.0f);
  const host::PickResult converted = runtime_.pickResult();

  for (int offset : {0, 4, 8, 12}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(CallMisalignedDouble(Export("ZR_Basic3D_IntersectLimb"), intersect, 8, offset),
              distance);
    EXPECT_EQ(CallMisalignedInt(Export("ZR_Basic3D_PickLimb"), pickLimb, 6, offset), limb);
    EXPECT_TRUE(PickResultIs(limbPick));
    EXPECT_EQ(CallMisalignedInt(Export("ZR_Matrix_PickMatrix"), pickMatrix, 5, offset), matrix);
    EXPECT_TRUE(PickResultIs(matrixPick));
    // This command returns nothing, so the caller's int is ignored and only the pick result is
    // compared.
    CallMisalignedInt(Export("ZR_Camera_Convert3DTo2D"), convert, 4, offset);
    EXPECT_TRUE(PickResultIs(converted));
  }
}

}  // namespace
