// "ZR INTERSECT MATRIX" against the real DLL and the stand-in Matrix module: where a terrain
// matrix's vertices lie, which triangle a segment hits and at what distance, vertex counts that
// do not make whole tiles, the lock around every call, and a missing Matrix module.
#include <gtest/gtest.h>

#include "tests/picking/pick_poly_reader.h"
#include "tests/picking/terrain_model.h"
#include "tests/support/missing_module_text.h"
#include "tests/support/pick_checks.h"
#include "tests/support/scene_test.h"

namespace {

class IntersectMatrix : public SceneTest {
 protected:
  double Intersect(int matrix, const glm::dvec3& from, const glm::dvec3& to) {
    return runtime_.Call<double>("ZR_Matrix_IntersectMatrix", matrix, float(from.x), float(from.y),
                                 float(from.z), float(to.x), float(to.y), float(to.z));
  }
};

// A tile whose four records are set by hand at a matrix placed at (10, 20, 30): a record x, z,
// negated height of (1, 2, 3) puts the vertex at (11, 17, 32), so the tile is the square x 11..15,
// z 32..36 at height 17, split along the diagonal from (11, 32) to (15, 36).
TEST_F(IntersectMatrix, VerticesLieAtThePositionPlusXAndZMinusTheThirdFloat) {
  ASSERT_EQ(matrix_.make(1, 1.0f, 1.0f, 1, 1), 1);
  matrix_.position(1, 10.0f, 20.0f, 30.0f);
  ASSERT_EQ(matrix_.setVertexRecord(1, 0, 1.0f, 2.0f, 3.0f), 1);
  ASSERT_EQ(matrix_.setVertexRecord(1, 1, 1.0f, 6.0f, 3.0f), 1);
  ASSERT_EQ(matrix_.setVertexRecord(1, 2, 5.0f, 6.0f, 3.0f), 1);
  ASSERT_EQ(matrix_.setVertexRecord(1, 3, 5.0f, 2.0f, 3.0f), 1);

  struct Case {
    double x, z;
    int polyNumber;  // 0: no hit
  };
  const Case cases[] = {
      {11.0, 32.0, 2},   // the vertex itself, shared by both triangles: the later one
      {11.5, 35.0, 1},   // above the diagonal
      {14.5, 33.0, 2},   // below it
      {10.75, 32.0, 0},  // just outside the vertex along x
      {11.0, 31.75, 0},  // and along z
      {15.25, 34.0, 0},  // beyond the far edges
      {13.0, 36.25, 0},
  };
  for (const Case& c : cases) {
    const double distance = Intersect(1, {c.x, 30.0, c.z}, {c.x, 0.0, c.z});
    const PickPoly poly = ReadPickPoly(runtime_);
    EXPECT_EQ(poly.number, c.polyNumber) << c.x << ", " << c.z;
    if (c.polyNumber == 0) {
      EXPECT_EQ(distance, 0.0) << c.x << ", " << c.z;
      continue;
    }
    EXPECT_FLOAT_EQ(float(distance), 13.0f) << c.x << ", " << c.z;
    EXPECT_EQ(poly.normal.x, 0.0f);
    EXPECT_EQ(poly.normal.y, 1.0f);
    EXPECT_EQ(poly.normal.z, 0.0f);
    EXPECT_EQ(poly.planeD, -17.0f);
  }
}

// Tile j of a grid of unit tiles is (j mod 4, j div 4); above its diagonal (the fraction along
// z greater than along x) lies its first triangle.
TEST_F(IntersectMatrix, AVerticalSegmentThroughAFlatGridHitsAtItsHeight) {
  ASSERT_EQ(matrix_.make(1, 4.0f, 3.0f, 4, 3), 1);
  const glm::dvec2 points[] = {{0.25, 0.5},  {0.5, 0.25},    {3.75, 2.875},
                               {2.125, 1.5}, {1.875, 0.125}, {0.0625, 2.9375}};
  for (const glm::dvec2& p : points) {
    const int tile = int(std::floor(p.y)) * 4 + int(std::floor(p.x));
    const bool first = p.y - std::floor(p.y) > p.x - std::floor(p.x);
    const int expected = 2 * tile + (first ? 1 : 2);
    for (double from : {10.0, -10.0}) {
      const double distance = Intersect(1, {p.x, from, p.y}, {p.x, -from, p.y});
      const PickPoly poly = ReadPickPoly(runtime_);
      EXPECT_EQ(distance, 10.0) << p.x << ", " << p.y << " from " << from;
      EXPECT_EQ(poly.number, expected) << p.x << ", " << p.y;
      EXPECT_EQ(poly.normal.x, 0.0f);
      EXPECT_EQ(std::fabs(poly.normal.y), 1.0f);
      EXPECT_EQ(poly.normal.z, 0.0f);
      EXPECT_EQ(poly.planeD, 0.0f);
    }
  }
}

// Rectangular tiles 2 wide and 1 deep; the diagonal from corner (tx, tz) to (tx + 1, tz + 1)
// belongs to both triangles, and the later one keeps a tie.
TEST_F(IntersectMatrix, APointOnATilesDiagonalReportsItsSecondTriangle) {
  ASSERT_EQ(matrix_.make(1, 6.0f, 3.0f, 3, 3), 1);
  for (int tile = 0; tile < 9; ++tile) {
    const double x0 = 2.0 * (tile % 3);
    const double z0 = double(tile / 3);
    for (double s : {0.25, 0.5, 0.75}) {
      const glm::dvec3 top(x0 + 2.0 * s, 5.0, z0 + s);
      EXPECT_EQ(Intersect(1, top, top - glm::dvec3(0.0, 10.0, 0.0)), 5.0) << tile << " " << s;
      EXPECT_EQ(ReadPickPoly(runtime_).number, 2 * tile + 2) << "tile " << tile << " at " << s;
    }
  }
}

terrain::Model Hills() {
  terrain::Model hills;
  hills.position = {-3.0, 1.5, 2.0};
  hills.tileWidth = 2.0;
  hills.tileDepth = 1.5;
  hills.xSegments = 5;
  hills.zSegments = 4;
  hills.height = [](int gx, int gz) { return float((gx * 7 + gz * 3) % 5) * 0.75f - gz * 0.5f; };
  return hills;
}

struct Segment {
  glm::dvec3 from, to;
};

// Vertical drops onto several tiles, slanted segments, and low segments that cross several
// rises of the hills, of which the first crossing is the hit.
const Segment kHillSegments[] = {
    {{-2.5, 9.0, 2.4}, {-2.5, -9.0, 2.4}}, {{0.3, 9.0, 3.1}, {0.3, -9.0, 3.1}},
    {{4.2, 9.0, 6.6}, {4.2, -9.0, 6.6}},   {{6.1, -9.0, 7.3}, {6.1, 9.0, 7.3}},
    {{-4.0, 6.0, 1.0}, {8.0, -2.0, 9.0}},  {{7.5, 4.0, 8.5}, {-3.0, 0.0, 2.5}},
    {{1.0, 8.0, 2.5}, {2.0, -4.0, 7.5}},   {{-2.0, 3.5, 7.0}, {6.5, 2.0, 2.6}},
    {{-2.9, 2.6, 4.1}, {6.9, 2.4, 4.4}},   {{-2.9, 2.2, 7.9}, {6.8, 1.8, 2.3}},
    {{0.4, 3.0, 2.1}, {0.6, 2.0, 7.9}},    {{6.5, 3.1, 2.2}, {-2.7, 2.9, 7.7}},
};

TEST_F(IntersectMatrix, HitsOnSlopingTilesLieOnTheHitTrianglesPlane) {
  const terrain::Model hills = Hills();
  ASSERT_TRUE(hills.Make(matrix_, 1));
  for (const Segment& s : kHillSegments) {
    const terrain::Hit expected = terrain::NearestHit(hills, s.from, s.to);
    ASSERT_NE(expected.polyNumber, 0) << "fixture: every segment crosses the hills";
    ASSERT_GT(expected.edgeMargin, 1e-3) << "fixture: no hit near an edge";
    const double distance = Intersect(1, s.from, s.to);
    const PickPoly poly = ReadPickPoly(runtime_);
    EXPECT_NEAR(distance, expected.distance, 1e-4 * expected.distance);
    EXPECT_EQ(poly.number, expected.polyNumber);
    EXPECT_NEAR(poly.normal.x, expected.normal.x, 1e-5);
    EXPECT_NEAR(poly.normal.y, expected.normal.y, 1e-5);
    EXPECT_NEAR(poly.normal.z, expected.normal.z, 1e-5);
    EXPECT_NEAR(poly.planeD, expected.planeD, 1e-4 * (1.0 + std::fabs(expected.planeD)));
  }
}

TEST_F(IntersectMatrix, MovingTheMatrixAndTheSegmentTogetherChangesNothing) {
  const glm::dvec3 offsets[] = {{100.0, -50.0, 25.0}, {-3.5, 7.25, 1000.0}, {0.0, -400.0, 0.0}};
  terrain::Model hills = Hills();
  ASSERT_TRUE(hills.Make(matrix_, 1));
  int matrix = 2;
  for (const glm::dvec3& offset : offsets) {
    terrain::Model moved = hills;
    moved.position += offset;
    ASSERT_TRUE(moved.Make(matrix_, matrix));
    for (const Segment& s : kHillSegments) {
      const double here = Intersect(1, s.from, s.to);
      const PickPoly herePoly = ReadPickPoly(runtime_);
      const double there = Intersect(matrix, s.from + offset, s.to + offset);
      const PickPoly therePoly = ReadPickPoly(runtime_);
      // Float coordinates far from the origin carry an absolute rounding of their own.
      EXPECT_NEAR(there, here, 1e-4 * here + 1e-6 * (1.0 + glm::length(offset)));
      EXPECT_EQ(therePoly.number, herePoly.number);
      EXPECT_NEAR(therePoly.normal.x, herePoly.normal.x, 1e-5);
      EXPECT_NEAR(therePoly.normal.y, herePoly.normal.y, 1e-5);
      EXPECT_NEAR(therePoly.normal.z, herePoly.normal.z, 1e-5);
      // The plane moves with the grid: D = -N.a for a vertex a that moved by the offset.
      const double movedD =
          herePoly.planeD - (herePoly.normal.x * offset.x + herePoly.normal.y * offset.y +
                             herePoly.normal.z * offset.z);
      EXPECT_NEAR(therePoly.planeD, movedD, 1e-5 * (1.0 + glm::length(offset)));
    }
    ++matrix;
  }
}

TEST_F(IntersectMatrix, ASegmentEndingOnTheGridHitsAndOneStartingOnItDoesNot) {
  ASSERT_EQ(matrix_.make(1, 4.0f, 4.0f, 2, 2), 1);
  matrix_.position(1, 0.0f, 2.5f, 0.0f);
  EXPECT_EQ(Intersect(1, {1.5, 7.5, 1.25}, {1.5, 2.5, 1.25}), 5.0);
  EXPECT_NE(ReadPickPoly(runtime_).number, 0);
  EXPECT_EQ(Intersect(1, {1.5, 2.5, 1.25}, {1.5, -5.0, 1.25}), 0.0);
  EXPECT_EQ(ReadPickPoly(runtime_).number, 0);
  EXPECT_EQ(Intersect(1, {1.5, 2.5, 1.25}, {1.5, 7.5, 1.25}), 0.0);
  EXPECT_EQ(ReadPickPoly(runtime_).number, 0);
}

// Four unit tiles in a row; a count that the host reports below the real one leaves the later
// vertices out. A count of 4m + 2 would give a last triangle that needs vertex 4m + 2, which the
// data does not have: that triangle is left out too.
TEST_F(IntersectMatrix, OnlyTrianglesWhoseVerticesAreAllCountedAreTested) {
  ASSERT_EQ(matrix_.make(1, 4.0f, 1.0f, 4, 1), 1);
  struct Case {
    int count;
    int polyNumber;  // the triangle aimed at
    bool hit;
  };
  const Case cases[] = {
      {0, 1, false}, {1, 1, false},  {2, 1, false},  {3, 1, true},  {3, 2, false},
      {4, 2, true},  {10, 4, true},  {10, 5, false}, {11, 5, true}, {11, 6, false},
      {14, 6, true}, {14, 7, false}, {15, 7, true},  {16, 8, true},
  };
  int calls = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(matrix_.overrideVertexCount(1, c.count), 1);
    const int tile = (c.polyNumber - 1) / 2;
    const bool first = c.polyNumber % 2 == 1;
    const double x = tile + (first ? 0.25 : 0.75);
    const double z = first ? 0.75 : 0.25;
    const double distance = Intersect(1, {x, 1.0, z}, {x, -1.0, z});
    ++calls;
    EXPECT_EQ(distance, c.hit ? 1.0 : 0.0) << "count " << c.count << " poly " << c.polyNumber;
    EXPECT_EQ(ReadPickPoly(runtime_).number, c.hit ? c.polyNumber : 0) << "count " << c.count;
    EXPECT_EQ(matrix_.lockCount(1), calls);
    EXPECT_EQ(matrix_.unlockCount(1), calls);
    EXPECT_EQ(matrix_.isLocked(1), 0);
  }
}

// Hit or miss, known matrix or not: one lock, one unlock, and the four pick variables at 0.0
// whatever they held before.
TEST_F(IntersectMatrix, EveryCallLocksOnceUnlocksOnceAndClearsThePickVariables) {
  ASSERT_EQ(matrix_.make(1, 2.0f, 2.0f, 2, 2), 1);
  struct Case {
    const char* what;
    int matrix;
    glm::dvec3 from, to;
    bool hit;
  };
  const Case cases[] = {
      {"hit", 1, {0.5, 1.0, 1.5}, {0.5, -1.0, 1.5}, true},
      {"miss beside the grid", 1, {2.5, 1.0, 1.5}, {2.5, -1.0, 1.5}, false},
      {"miss above the grid", 1, {0.5, 3.0, 1.5}, {0.5, 1.0, 1.5}, false},
      {"no such matrix", 7, {0.5, 1.0, 1.5}, {0.5, -1.0, 1.5}, false},
  };
  for (const Case& c : cases) {
    const int locks = matrix_.lockCount(c.matrix);
    const int unlocks = matrix_.unlockCount(c.matrix);
    const int allLocks = matrix_.allLockCount();
    const int allUnlocks = matrix_.allUnlockCount();
    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(Intersect(c.matrix, c.from, c.to), c.hit ? 1.0 : 0.0) << c.what;
    const host::PickResult pick = runtime_.pickResult();
    EXPECT_TRUE(PickResultIs(pick, 0.0f, 0.0f, 0.0f, 0.0f)) << c.what;
    // The module counts a number's own calls only while it names a matrix.
    const int own = c.matrix == 1 ? 1 : 0;
    EXPECT_EQ(matrix_.lockCount(c.matrix), locks + own) << c.what;
    EXPECT_EQ(matrix_.unlockCount(c.matrix), unlocks + own) << c.what;
    EXPECT_EQ(matrix_.allLockCount(), allLocks + 1) << c.what;
    EXPECT_EQ(matrix_.allUnlockCount(), allUnlocks + 1) << c.what;
    EXPECT_EQ(matrix_.isLocked(c.matrix), 0) << c.what;
    // A miss also clears the polygon a hit before it left.
    EXPECT_EQ(ReadPickPoly(runtime_).number != 0, c.hit) << c.what;
  }
}

TEST(IntersectMatrixWithoutMatrix, ReportsOnceReturnsZeroAndWritesNothing) {
  struct Case {
    const char* what;
    unsigned loaded, named;
  };
  const Case cases[] = {
      {"not loaded", host::kAllModules & ~host::kMatrix, host::kAllModules},
      {"loaded but not named", host::kAllModules, host::kAllModules & ~host::kMatrix},
  };
  for (const Case& c : cases) {
    host::Runtime runtime(host::ModuleOptions(c.loaded, c.named));
    ASSERT_EQ(runtime.error(), "") << c.what;
    const host::MatrixScene matrix = host::MatrixSceneOf(runtime);
    if (matrix.make != nullptr) {
      ASSERT_EQ(matrix.make(1, 2.0f, 2.0f, 1, 1), 1);
    }
    host::Basic3DSceneOf(runtime).setPickResult(1.0f, 2.0f, 3.0f, 4.0f);

    EXPECT_EQ(
        runtime.Call<double>("ZR_Matrix_IntersectMatrix", 1, 0.5f, 1.0f, 0.5f, 0.5f, -1.0f, 0.5f),
        0.0)
        << c.what;
    const auto boxes = runtime.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].text, MissingModuleText(host::kMatrix));
    EXPECT_EQ(boxes[0].caption, "MIRELO");
    const host::PickResult pick = runtime.pickResult();
    EXPECT_TRUE(PickResultIs(pick, 1.0f, 2.0f, 3.0f, 4.0f)) << c.what;
    if (matrix.callCount != nullptr) {
      EXPECT_EQ(matrix.callCount(), 0) << c.what;
    }
  }
}

}  // namespace
