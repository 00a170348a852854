// "ZR PICK LIMB" over ranges far larger than the object, from the plug-in's own objects: the
// pick gives what the plain loop gives, "ZR INTERSECT LIMB" run on every number of the range in
// its order, with the same winner, polygon and pick variables, and the same host calls for every
// limb it intersects; and it counts: it asks for the object once, then once per limb at most.
//
// The plain loop cannot run over billions of numbers, but it need not: every number that names
// no limb gives 0 and clears both records alike, so the loop over a range gives what it gives
// over the range cut down to two such numbers past either end of the object's limbs.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "picking/pick_result.h"
#include "plugin/commands.h"
#include "tests/picking/limb_scene.h"
#include "tests/support/bound_scene_test.h"
#include "tests/support/host_call_recorder.h"

namespace {

using support::Record;
using support::recordedCalls;

constexpr float kFar = 12.0f;
constexpr int kLimbCount = 6;

// What a pick leaves: its result, the polygon record and the four pick variables' bits.
struct Outcome {
  int limb;
  PickPolyRecord polygon;
  uint32_t pick[4];
  std::vector<std::string> calls;  // the Basic3D calls of the limbs intersected
};

bool SamePolygon(const PickPolyRecord& a, const PickPolyRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

class PickLimbRange : public BoundSceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(BoundSceneTest::SetUp());
    ASSERT_EQ(basic3d_.makeObject(kObject), 1);
    // Straight ahead: limb 0 at 7, limb 1 at exactly the far distance (a hit never accepted,
    // whose polygon stays when it is intersected last), limb 2 without a mesh, limbs 3 and 4
    // both at 5, limb 5 at the far distance again.
    const float distances[kLimbCount] = {7, kFar, 0, 5, 5, kFar};
    for (int limb = 0; limb < kLimbCount; ++limb) {
      ASSERT_EQ(basic3d_.addLimb(kObject), limb);
      if (distances[limb] == 0) continue;
      const std::vector<float> floats = FloatsOf(Wall(2));
      ASSERT_EQ(basic3d_.setLimbMesh(kObject, limb, kXyz, floats.data(), 3, nullptr, 0, kList, 1),
                1);
      basic3d_.offsetLimb(kObject, limb, 0, 0, distances[limb] - 2);
    }
    // Camera 0 at the origin; a projection that makes the ray through the middle of the view
    // exactly (0, 0, 0) to (0, 0, kFar).
    camera_.setRange(0, 1.0f, kFar);
    const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1};
    std::memcpy(CameraData(0)->projection, translation, sizeof translation);

    auto& b = hostBinding.basic3d;
    Record<1>(b.getInternalData, "GetInternalData");
    Record<2>(b.getLimbXDirection, "GetLimbXDirection");
    Record<3>(b.getFVFValueOffsetMap, "GetFVFValueOffsetMap");
  }

  Outcome Leaves(int limb, std::vector<std::string> calls) const {
    Outcome outcome = {limb, pickPolyRecord, {}, std::move(calls)};
    for (int k = 0; k < 4; ++k) outcome.pick[k] = *basic3d_.pickVariable(k);
    return outcome;
  }

  Outcome Pick(int object, int first, int last) {
    basic3d_.setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
    recordedCalls.clear();
    const int limb = ZR_Basic3D_PickLimb(0, 320, 240, object, first, last);
    return Leaves(limb, recordedCalls);
  }

  // The plain loop, over the range cut down as the header says.
  Outcome PlainLoop(int object, int first, int last) {
    const int64_t step = first > last ? -1 : 1;
    const int64_t outsideLow = -2;
    const int64_t outsideHigh = kLimbCount + 1;
    int64_t from =
        step > 0 ? std::max<int64_t>(first, outsideLow) : std::min<int64_t>(first, outsideHigh);
    const int64_t to =
        step > 0 ? std::min<int64_t>(last, outsideHigh) : std::max<int64_t>(last, outsideLow);
    if ((to - from) * step < 0) from = to;  // wholly outside: one number that names no limb
    const int limbs = object == kObject ? kLimbCount : 0;
    int best = -1;
    float bestDistance = kFar;
    PickPolyRecord bestPolygon = {};
    std::vector<std::string> calls;
    for (int64_t n = from;; n += step) {
      recordedCalls.clear();
      const float d = float(ZR_Basic3D_IntersectLimb(object, int(n), 0, 0, 0, 0, 0, kFar));
      if (d > 0.0f && d < bestDistance) {
        best = int(n);
        bestDistance = d;
        bestPolygon = pickPolyRecord;
      }
      if (n >= 0 && n < limbs)
        calls.insert(calls.end(), recordedCalls.begin(), recordedCalls.end());
      if (n == to) break;
    }
    if (best == -1) return Leaves(-1, calls);
    // The pick variables of a winner: as the pick of that one limb leaves them.
    const Outcome alone = Pick(object, best, best);
    pickPolyRecord = bestPolygon;
    Outcome outcome = Leaves(best, calls);
    std::memcpy(outcome.pick, alone.pick, sizeof outcome.pick);
    return outcome;
  }
};

TEST_F(PickLimbRange, AnyRangeGivesWhatThePlainLoopGivesAndIntersectsOnlyLimbs) {
  struct Case {
    int object, first, last;
  } cases[] = {
      {kObject, 0, 5},
      {kObject, 5, 0},
      {kObject, 1, 2},
      {kObject, 2, 1},
      {kObject, 1, 1},
      {kObject, 2, 2},
      {kObject, 5, 7},
      {kObject, 7, 5},
      {kObject, -3, 0},
      {kObject, 0, -3},
      {kObject, -1, -1},
      {kObject, 6, 6},
      {kObject, 6, 100},
      {kObject, 100, 6},
      {kObject, INT_MIN, 1},
      {kObject, 1, INT_MIN},
      {kObject, 5, INT_MAX},
      {kObject, INT_MAX, 5},
      {kObject, INT_MAX, INT_MAX},
      {kObject, INT_MIN, INT_MIN},
      {kObject, 0, INT_MAX},
      {kObject, INT_MIN, INT_MAX},
      {kObject, INT_MAX, INT_MIN},
      {99, INT_MIN, INT_MAX},
      {99, INT_MAX, INT_MIN},
      {99, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "object " << c.object << ", " << c.first << " to " << c.last);
    const Outcome expected = PlainLoop(c.object, c.first, c.last);
    const Outcome picked = Pick(c.object, c.first, c.last);
    EXPECT_EQ(picked.limb, expected.limb);
    EXPECT_TRUE(SamePolygon(picked.polygon, expected.polygon))
        << "polygon " << picked.polygon.polyNumber << ", expected " << expected.polygon.polyNumber;
    EXPECT_EQ(std::vector<uint32_t>(picked.pick, picked.pick + 4),
              std::vector<uint32_t>(expected.pick, expected.pick + 4));
    // One look at the object for its limb count, then each limb's own calls as the plain loop
    // makes them: at most one intersection per limb.
    ASSERT_FALSE(picked.calls.empty());
    EXPECT_EQ(picked.calls.front(), support::CallText("GetInternalData", c.object));
    EXPECT_EQ(std::vector<std::string>(picked.calls.begin() + 1, picked.calls.end()),
              expected.calls);
    const auto objectLooks = std::count(picked.calls.begin(), picked.calls.end(),
                                        support::CallText("GetInternalData", c.object));
    EXPECT_LE(objectLooks, 1 + kLimbCount);
  }
}

// The fixture itself: ties go to the limb visited first, and a hit at the far distance leaves
// its polygon behind without winning.
TEST_F(PickLimbRange, TheSceneHasTiesAndRejectedHits) {
  EXPECT_EQ(Pick(kObject, 0, 5).limb, 3);
  EXPECT_EQ(Pick(kObject, 5, 0).limb, 4);
  EXPECT_EQ(Pick(kObject, 1, 1).limb, -1);
  EXPECT_EQ(pickPolyRecord.polyNumber, 1);
  EXPECT_EQ(Pick(kObject, 1, 2).limb, -1);
  EXPECT_EQ(pickPolyRecord.polyNumber, 0);
}

}  // namespace
