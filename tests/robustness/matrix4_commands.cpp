// The Matrix4 commands in the sweep. Elements 0 to 15 are the Matrix4's floats row by row; any
// other number reads 0.0 and writes nothing. Setting an element writes its value's bits into
// the Matrix4, or changes nothing without the Camera module; installing a projection copies the
// Matrix4 over the camera's projection matrix (the host gives zeros for a number naming none).
#include <cmath>
#include <cstring>

#include "tests/robustness/sweep_commands.h"

namespace {

using host::kCamera;

int32_t RandomElement(SweepRandom& random) {
  return random.Percent(75) ? random.Between(0, 15) : random.EdgeInt();
}

bool InRange(int32_t element) { return element >= 0 && element <= 15; }

// The Matrix4 as the host's reader gives it: its floats, or zeros for a number naming none.
std::array<uint32_t, 16> Matrix4Of(const WorldSnapshot& s, int32_t id) {
  auto found = s.values.find(id);
  if (found == s.values.end() || found->second.kind != 4) return {};
  return found->second.bits;
}

void PlanGet(SweepScene& scene, SweepRandom& random, PlannedCall* call) {
  call->Int(scene.Matrix4Argument());
  call->Int(RandomElement(random));
}

void ExpectGet(const CallCheck& c) {
  const int32_t element = c.call.IntAt(1);
  const double r = c.result.real;
  if (!InRange(element)) {
    c.Expect(r == 0.0 && !std::signbit(r),
             "element " + std::to_string(element) + " read " + std::to_string(r) + ", not 0.0");
  } else {
    const float expected = FloatOf(Matrix4Of(c.before, c.call.IntAt(0))[size_t(element)]);
    const bool same = std::isnan(expected) ? std::isnan(r) : r == double(expected);
    c.Expect(same,
             "element read " + std::to_string(r) + ", the Matrix4 holds " + Hex(BitsOf(expected)));
  }
  ExpectPickUnchanged(c);
  ExpectPolyUnchanged(c);
}

void PlanSet(SweepScene& scene, SweepRandom& random, PlannedCall* call) {
  call->Int(random.Percent(85) ? scene.Matrix4Argument() : scene.Vector3Argument());
  call->Int(RandomElement(random));
  call->Float(random.Percent(30) ? random.OddFloatBits() : random.CoordinateBits(10));
}

void ExpectSet(const CallCheck& c) {
  const int32_t id = c.call.IntAt(0);
  const int32_t element = c.call.IntAt(1);
  auto before = c.before.values.find(id);
  auto after = c.after.values.find(id);
  if (before != c.before.values.end() && after != c.after.values.end()) {
    ValueState expected = before->second;
    if (expected.kind == 4 && InRange(element) && c.modules.Given(kCamera)) {
      expected.bits[size_t(element)] = c.call.slots[2];
    }
    c.Expect(after->second == expected, "value " + std::to_string(id) +
                                            " is not its old contents with element " +
                                            std::to_string(element) + " set");
  }
  ExpectPickUnchanged(c);
  ExpectPolyUnchanged(c);
}

void PlanProjection(SweepScene& scene, SweepRandom& random, PlannedCall* call) {
  call->Int(scene.CameraArgument());
  call->Int(random.Percent(85) ? scene.ProjectionArgument() : scene.Vector3Argument());
}

void ExpectProjection(const CallCheck& c) {
  const int32_t camera = c.call.IntAt(0);
  auto before = c.before.cameras.find(camera);
  auto after = c.after.cameras.find(camera);
  if (before != c.before.cameras.end() && after != c.after.cameras.end()) {
    std::array<uint32_t, 16> expected = {};
    if (c.modules.Given(kCamera)) {
      expected = Matrix4Of(c.before, c.call.IntAt(1));
    } else {
      std::memcpy(expected.data(), before->second.data(), 64);
    }
    c.Expect(std::memcmp(after->second.data(), expected.data(), 64) == 0,
             "camera " + std::to_string(camera) + "'s projection is not the Matrix4's 16 floats");
  }
  ExpectPickUnchanged(c);
  ExpectPolyUnchanged(c);
}

}  // namespace

std::vector<CommandSweep> Matrix4Commands() {
  return {
      {"ZR_Vectors_GetMatrixElement", PlanGet, ExpectGet, kWritesNothing},
      {"ZR_Vectors_SetMatrixElement", PlanSet, ExpectSet, kWritesMatrix4 | kMovesCurrentCamera},
      {"ZR_Vectors_SetProjectionMatrix", PlanProjection, ExpectProjection, kWritesProjection},
  };
}
