// Whether ZR INTERSECT MATRIX runs the terrain's early-out for a segment: only where the
// segment's box covers at most a quarter of the grid, whose extent the decision reads from the
// host's vertex records. Asked of a grid made in the stand-in Matrix module with boxes of a
// quarter of it and just more, so that an extent a row or a column short, or read at the wrong
// corner, gives the wrong answer. (Whether it runs changes no result, only the cost.)
#include <gtest/gtest.h>

#include "picking/intersect_matrix.h"
#include "plugin/host_binding.h"
#include "tests/support/bound_scene_test.h"

namespace {

struct BoxCase {
  const char* name;
  Vec3f start, segment;
  bool pays;
};

// Over a grid of 8 by 6 tiles of 2 by 2 from (-30, 50): 16 by 12, 192 square units. An extent
// one row short covers 160, one column short 168, so a box of 48 would no longer be a quarter.
constexpr BoxCase kBoxes[] = {
    {"8 by 6, a quarter", {-28, 9, 52}, {8, -10, 6}, true},
    {"6 by 8, a quarter", {-16, 9, 62}, {-6, -10, -8}, true},
    {"8 by 6.25, just over a quarter", {-28, 9, 52}, {8, -10, 6.25f}, false},
    {"6.25 by 8, just over a quarter", {-16, 9, 62}, {-6.25f, -10, -8}, false},
    {"the whole grid", {-30, 9, 50}, {16, -10, 12}, false},
    {"a vertical segment", {-21, 9, 55}, {0, -10, 0}, true},
    {"along a grid line", {-30, 4.5f, 54}, {16, -1, 0}, true},
};

class TerrainEarlyOut : public BoundSceneTest {};

TEST_F(TerrainEarlyOut, RunsWhereTheSegmentsBoxCoversAtMostAQuarterOfTheGrid) {
  ASSERT_EQ(matrix_.make(1, 16.0f, 12.0f, 8, 6), 1);
  matrix_.position(1, -30.0f, 4.0f, 50.0f);
  const auto& host = hostBinding.matrix;
  HostCall(host.lockVertexData, 1);
  const auto* vertices = static_cast<const MatrixVertex*>(HostCall(host.getVertexData, 1));
  const int triangleCount = HostCall(host.getNumVertices, 1) / 2;
  ASSERT_EQ(triangleCount, 2 * 8 * 6);
  for (const BoxCase& c : kBoxes) {
    EXPECT_EQ(MatrixEarlyOutPays(CrossingBoxOf(c.start, c.segment), vertices, triangleCount),
              c.pays)
        << c.name;
  }
  UseTerrainEarlyOut(false);
  EXPECT_FALSE(
      MatrixEarlyOutPays(CrossingBoxOf({-21, 9, 55}, {0, -10, 0}), vertices, triangleCount))
      << "turned off";
  UseTerrainEarlyOut(true);
  HostCall(host.unlockVertexData, 1);
}

}  // namespace
