// "ZR PICK MATRIX" against the real DLL and the stand-in modules: the far point of the pick
// ray, worked out here from the camera's own matrices; which matrix of a range wins and where;
// the far distance as a bound; cameras it cannot use; and the missing-module reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <set>
#include <string>
#include <vector>

#include "plugin/reserved_ids.h"
#include "tests/picking/pick_poly_reader.h"
#include "tests/picking/terrain_model.h"
#include "tests/support/missing_module_text.h"
#include "tests/support/pick_checks.h"
#include "tests/support/scene_test.h"

namespace {

struct ScreenPoint {
  int x, y;
};

class PickMatrix : public SceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp());

    // Camera 1 looks steeply down on the terrain through an offset view rectangle.
    ASSERT_EQ(camera_.make(1), 1);
    camera_.position(1, 2.0f, 60.0f, -5.0f);
    camera_.pointAt(1, 3.0f, 0.0f, 10.0f);
    camera_.setRange(1, 1.0f, 200.0f);
    camera_.setView(1, 40, 30, 400, 300);
    camera_.setAspect(1, 400.0f / 300.0f);
  }

  int Pick(int camera, ScreenPoint p, int first, int last) {
    return runtime_.Call<int>("ZR_Matrix_PickMatrix", camera, p.x, p.y, first, last);
  }

  // The camera's position and far distance as its record holds them.
  glm::dvec3 Eye(int camera) const {
    const HostCameraData* record = CameraData(camera);
    return glm::dvec3(record->posX, record->posY, record->posZ);
  }
  double FarPlane(int camera) const { return CameraData(camera)->zFar; }

  // The point at the far distance from the eye on the line through the pixel: the pixel's
  // point on the near plane, carried back through the combined view and projection.
  glm::dvec3 FarPoint(int camera, ScreenPoint p) const {
    const HostCameraData* record = CameraData(camera);
    const glm::dmat4 projection(glm::make_mat4(record->projection));
    const glm::dmat4 viewMatrix(glm::make_mat4(record->view));
    const double nx = 2.0 * (p.x - record->viewLeft) / record->viewWidth - 1.0;
    const double ny = 1.0 - 2.0 * (p.y - record->viewTop) / record->viewHeight;
    const glm::dvec4 onNearPlane =
        glm::inverse(projection * viewMatrix) * glm::dvec4(nx, ny, 0.0, 1.0);
    const glm::dvec3 eye = Eye(camera);
    return eye + FarPlane(camera) * glm::normalize(glm::dvec3(onNearPlane) / onNearPlane.w - eye);
  }

  glm::dvec3 WorkVector() const {
    float v[3] = {};
    EXPECT_TRUE(vectors_.getVector(kWorkVector, v));
    return glm::dvec3(v[0], v[1], v[2]);
  }
};

TEST_F(PickMatrix, TheFarPointLiesAtTheFarDistanceOnTheLineThroughThePixel) {
  struct Case {
    int camera;
    ScreenPoint pixel;
  };
  const Case cases[] = {
      {0, {320, 240}},   // the middle of the default camera's view
      {0, {0, 0}},       // its top-left corner
      {0, {639, 479}},   // its last pixel
      {1, {240, 180}},   // the middle of an offset view rectangle
      {1, {40, 30}},     // its top-left corner
      {1, {440, 330}},   // one past its bottom-right corner
      {1, {7, 401}},     // outside it
      {1, {-300, 900}},  // far outside it
  };
  for (const Case& c : cases) {
    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(Pick(c.camera, c.pixel, 1, 1), 0);  // there is no matrix 1
    const glm::dvec3 expected = FarPoint(c.camera, c.pixel);
    const glm::dvec3 got = WorkVector();
    const double farDistance = FarPlane(c.camera);
    EXPECT_LT(glm::length(got - expected), 2e-5 * farDistance)
        << "camera " << c.camera << " pixel " << c.pixel.x << ", " << c.pixel.y << ": got " << got.x
        << ", " << got.y << ", " << got.z << " expected " << expected.x << ", " << expected.y
        << ", " << expected.z;
    EXPECT_NEAR(glm::length(got - Eye(c.camera)), farDistance, 2e-5 * farDistance);
    const host::PickResult pick = runtime_.pickResult();
    EXPECT_TRUE(PickResultIs(pick, 0.0f, 0.0f, 0.0f, 0.0f));
  }
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

// Three flat matrices stacked under camera 1, each smaller and higher than the one below,
// with tiles of different sizes so that their polygon numbers differ.
class PickMatrixLayers : public PickMatrix {
 protected:
  void SetUp() override {
    PickMatrix::SetUp();
    layers_[0].position = {-200.0, 0.0, -150.0};
    layers_[0].tileWidth = layers_[0].tileDepth = 50.0;
    layers_[0].xSegments = layers_[0].zSegments = 8;
    layers_[1].position = {-20.0, 10.0, -10.0};
    layers_[1].tileWidth = 20.0;
    layers_[1].tileDepth = 12.0;
    layers_[1].xSegments = 3;
    layers_[1].zSegments = 5;
    layers_[2].position = {-4.0, 25.0, 0.0};
    layers_[2].tileWidth = layers_[2].tileDepth = 7.0;
    layers_[2].xSegments = layers_[2].zSegments = 3;
    for (int m = 1; m <= 3; ++m) ASSERT_TRUE(layers_[m - 1].Make(matrix_, m));
  }

  // The expected hit of matrix m along the pick ray of camera 1 through the pixel.
  terrain::Hit HitOf(int m, ScreenPoint p) const {
    return terrain::NearestHit(layers_[m - 1], Eye(1), FarPoint(1, p));
  }

  terrain::Model layers_[3];
};

TEST_F(PickMatrixLayers, TheNearestMatrixWinsAndTheHitIsLeftInThePickResults) {
  // The last pixel lies far above the view rectangle: its ray rises above the horizon.
  const ScreenPoint pixels[] = {{240, 180}, {200, 150}, {300, 250}, {110, 60},
                                {420, 320}, {45, 320},  {60, 40},   {240, -1500}};
  std::set<int> winners;
  for (const ScreenPoint& p : pixels) {
    int winner = 0;
    terrain::Hit best;
    best.distance = FarPlane(1);
    for (int m = 1; m <= 3; ++m) {
      const terrain::Hit hit = HitOf(m, p);
      if (hit.polyNumber == 0 || hit.distance >= best.distance) continue;
      ASSERT_GT(hit.edgeMargin, 1e-3) << "fixture: no hit near an edge";
      winner = m;
      best = hit;
    }
    winners.insert(winner);

    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    ASSERT_EQ(Pick(1, p, 1, 3), winner) << "pixel " << p.x << ", " << p.y;
    const host::PickResult pick = runtime_.pickResult();
    const PickPoly poly = ReadPickPoly(runtime_);
    if (winner == 0) {
      EXPECT_TRUE(PickResultIs(pick, 0.0f, 0.0f, 0.0f, 0.0f));
      continue;
    }
    const glm::dvec3 direction = glm::normalize(FarPoint(1, p) - Eye(1));
    EXPECT_NEAR(pick.distance, best.distance, 1e-4 * best.distance);
    EXPECT_NEAR(pick.x, direction.x * best.distance, 1e-4 * best.distance);
    EXPECT_NEAR(pick.y, direction.y * best.distance, 1e-4 * best.distance);
    EXPECT_NEAR(pick.z, direction.z * best.distance, 1e-4 * best.distance);
    EXPECT_NEAR(glm::length(glm::dvec3(pick.x, pick.y, pick.z)), pick.distance,
                1e-5 * pick.distance);
    EXPECT_EQ(poly.number, best.polyNumber);
    EXPECT_EQ(poly.normal.y, 1.0f);
    EXPECT_EQ(poly.planeD, float(-layers_[winner - 1].position.y));

    // The pick's distance is the intersection's along the very segment the pick used, whose
    // far end an empty pick leaves in the work vector.
    ASSERT_EQ(Pick(1, p, 9, 9), 0);
    const glm::dvec3 farEnd = WorkVector();
    const glm::dvec3 eye = Eye(1);
    const double distance =
        runtime_.Call<double>("ZR_Matrix_IntersectMatrix", winner, float(eye.x), float(eye.y),
                              float(eye.z), float(farEnd.x), float(farEnd.y), float(farEnd.z));
    EXPECT_EQ(float(distance), pick.distance);
    EXPECT_EQ(ReadPickPoly(runtime_).number, poly.number);
  }
  ASSERT_EQ(winners, (std::set<int>{0, 1, 2, 3})) << "fixture: every layer wins somewhere";
}

TEST_F(PickMatrixLayers, RangesRunUpOrDownAndIncludeBothEnds) {
  const ScreenPoint p = {240, 180};
  for (int m = 1; m <= 3; ++m) ASSERT_NE(HitOf(m, p).polyNumber, 0) << "fixture: all hit";
  ASSERT_NE(HitOf(3, p).polyNumber, HitOf(1, p).polyNumber) << "fixture: polygons differ";
  struct Case {
    int first, last;
    int winner;
  };
  const Case cases[] = {{1, 3, 3}, {3, 1, 3}, {1, 2, 2}, {2, 1, 2}, {2, 2, 2},
                        {1, 1, 1}, {0, 1, 1}, {4, 9, 0}, {5, 2, 3}};
  for (const Case& c : cases) {
    int locks[4];
    for (int m = 1; m <= 3; ++m) locks[m] = matrix_.lockCount(m);
    const int allLocks = matrix_.allLockCount();
    EXPECT_EQ(Pick(1, p, c.first, c.last), c.winner) << c.first << " to " << c.last;
    const int low = std::min(c.first, c.last);
    const int high = std::max(c.first, c.last);
    // Each of the three matrices once when in the range, and every number of the range once.
    for (int m = 1; m <= 3; ++m) {
      const bool visited = m >= low && m <= high;
      EXPECT_EQ(matrix_.lockCount(m) - locks[m], visited ? 1 : 0)
          << "matrix " << m << " in " << c.first << " to " << c.last;
    }
    EXPECT_EQ(matrix_.allLockCount() - allLocks, high - low + 1) << c.first << " to " << c.last;
    // The winner's polygon, even when other matrices were intersected after it.
    if (c.winner != 0) {
      EXPECT_EQ(ReadPickPoly(runtime_).number, HitOf(c.winner, p).polyNumber);
    }
  }
}

TEST_F(PickMatrixLayers, OfTwoEqualHitsTheOneVisitedFirstWins) {
  // Two planes at one height with different tiles: the hit distances are exactly equal.
  terrain::Model coarse = layers_[0];
  coarse.position.y = 40.0;
  terrain::Model fine = coarse;
  fine.tileWidth = fine.tileDepth = 25.0;
  fine.xSegments = fine.zSegments = 16;
  ASSERT_TRUE(coarse.Make(matrix_, 4));
  ASSERT_TRUE(fine.Make(matrix_, 5));
  const ScreenPoint p = {200, 150};
  const terrain::Hit coarseHit = terrain::NearestHit(coarse, Eye(1), FarPoint(1, p));
  const terrain::Hit fineHit = terrain::NearestHit(fine, Eye(1), FarPoint(1, p));
  ASSERT_NE(coarseHit.polyNumber, fineHit.polyNumber) << "fixture: polygons differ";

  EXPECT_EQ(Pick(1, p, 4, 5), 4);
  EXPECT_EQ(ReadPickPoly(runtime_).number, coarseHit.polyNumber);
  EXPECT_EQ(Pick(1, p, 5, 4), 5);
  EXPECT_EQ(ReadPickPoly(runtime_).number, fineHit.polyNumber);
}

TEST_F(PickMatrixLayers, MatrixZeroWinningCountsAsNoHit) {
  terrain::Model top = layers_[0];
  top.position.y = 50.0;
  ASSERT_TRUE(top.Make(matrix_, 0));
  const ScreenPoint p = {240, 180};
  ASSERT_EQ(Pick(1, p, 9, 9), 0);
  const glm::dvec3 farEnd = WorkVector();

  basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(Pick(1, p, 0, 3), 0);
  const host::PickResult pick = runtime_.pickResult();
  EXPECT_TRUE(PickResultIs(pick, 0.0f, 0.0f, 0.0f, 0.0f));
  // Nothing further: the work vector still holds the far point, the polygon record what the
  // last intersection left.
  EXPECT_EQ(WorkVector(), farEnd);
  EXPECT_EQ(ReadPickPoly(runtime_).number, HitOf(3, p).polyNumber);
  // Without matrix 0 in the range, the matrices under it are found as usual.
  EXPECT_EQ(Pick(1, p, 1, 3), 3);
}

// A camera looking straight down: the middle pixel's ray is exactly the far distance long and
// ends exactly on a plane that far below the eye.
TEST_F(PickMatrix, AHitAtExactlyTheFarDistanceIsNotAccepted) {
  ASSERT_EQ(camera_.make(2), 1);
  camera_.position(2, 0.0f, 100.0f, 0.0f);
  camera_.pointAt(2, 0.0f, 0.0f, 0.0f);
  camera_.setRange(2, 1.0f, 64.0f);
  camera_.setView(2, 0, 0, 640, 480);
  const ScreenPoint middle = {320, 240};
  ASSERT_EQ(Pick(2, middle, 9, 9), 0);
  ASSERT_EQ(WorkVector(), glm::dvec3(0.0, 36.0, 0.0)) << "fixture: the far point is exact";

  terrain::Model atFar;
  atFar.position = {-50.0, 36.0, -50.0};
  atFar.tileWidth = atFar.tileDepth = 25.0;
  atFar.xSegments = atFar.zSegments = 4;
  terrain::Model nearer = atFar;
  nearer.position.y = 37.0;
  ASSERT_TRUE(atFar.Make(matrix_, 6));
  ASSERT_TRUE(nearer.Make(matrix_, 7));
  ASSERT_EQ(
      runtime_.Call<double>("ZR_Matrix_IntersectMatrix", 6, 0.0f, 100.0f, 0.0f, 0.0f, 36.0f, 0.0f),
      64.0)
      << "fixture: the far end is on the plane";

  EXPECT_EQ(Pick(2, middle, 6, 6), 0);
  EXPECT_EQ(runtime_.pickResult().distance, 0.0f);
  EXPECT_EQ(Pick(2, middle, 6, 7), 7);
  EXPECT_EQ(runtime_.pickResult().distance, 63.0f);
}

TEST_F(PickMatrixLayers, ACameraItCannotUseGivesZeroAndClearedPickVariablesAndPolygon) {
  ASSERT_EQ(camera_.make(3), 1);
  camera_.setView(3, 0, 0, 0, 300);
  ASSERT_EQ(camera_.make(4), 1);
  camera_.setView(4, 0, 0, 400, 0);
  for (int camera : {9, -1, 3, 4}) {
    // A hit first, so that a polygon the pick failed to clear would show.
    ASSERT_NE(Pick(1, {200, 150}, 1, 3), 0);
    ASSERT_NE(ReadPickPoly(runtime_).number, 0);
    basic3d_.setPickResult(1.0f, 2.0f, 3.0f, 4.0f);
    int locks[3];
    for (int m = 1; m <= 3; ++m) locks[m - 1] = matrix_.lockCount(m);
    EXPECT_EQ(Pick(camera, {200, 150}, 1, 3), 0) << "camera " << camera;
    for (int m = 1; m <= 3; ++m)
      EXPECT_EQ(matrix_.lockCount(m), locks[m - 1]) << "camera " << camera;
    const host::PickResult pick = runtime_.pickResult();
    EXPECT_TRUE(PickResultIs(pick, 0.0f, 0.0f, 0.0f, 0.0f)) << "camera " << camera;
    const PickPoly poly = ReadPickPoly(runtime_);
    EXPECT_EQ(poly.number, 0) << "camera " << camera;
    EXPECT_EQ(poly.normal.y, 0.0f) << "camera " << camera;
    EXPECT_EQ(poly.planeD, 0.0f) << "camera " << camera;
  }
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

TEST(PickMatrixWithoutModules, ReportsCameraMatrixVectorsInThatOrderAndWritesNothing) {
  const std::string camera = MissingModuleText(host::kCamera);
  const std::string matrix = MissingModuleText(host::kMatrix);
  const std::string vectors = MissingModuleText(host::kVectors);
  struct Case {
    unsigned loaded, named;
    std::vector<std::string> boxes;
  };
  const unsigned all = host::kAllModules;
  const Case cases[] = {
      {all & ~host::kCamera, all, {camera}},
      {all, all & ~host::kMatrix, {matrix}},
      {all, all & ~host::kVectors, {vectors}},
      {all, all & ~host::kMatrix & ~host::kVectors, {matrix, vectors}},
      {all & ~host::kCamera, all & ~host::kMatrix & ~host::kVectors, {camera, matrix, vectors}},
  };
  for (const Case& c : cases) {
    host::Runtime runtime(host::ModuleOptions(c.loaded, c.named));
    ASSERT_EQ(runtime.error(), "");
    const host::MatrixScene terrain = host::MatrixSceneOf(runtime);
    ASSERT_EQ(terrain.make(1, 100.0f, 100.0f, 2, 2), 1);
    terrain.position(1, -50.0f, -10.0f, -50.0f);
    const int vectorCalls = host::VectorsSceneOf(runtime).callCount();
    host::Basic3DSceneOf(runtime).setPickResult(1.0f, 2.0f, 3.0f, 4.0f);

    EXPECT_EQ(runtime.Call<int>("ZR_Matrix_PickMatrix", 0, 320, 400, 1, 1), 0);
    std::vector<std::string> texts;
    for (const host::MessageBoxCall& box : runtime.TakeMessageBoxes()) texts.push_back(box.text);
    EXPECT_EQ(texts, c.boxes);
    const host::PickResult pick = runtime.pickResult();
    EXPECT_EQ(pick.x, 1.0f);
    EXPECT_EQ(pick.distance, 4.0f);
    EXPECT_EQ(terrain.callCount(), 0);
    EXPECT_EQ(host::VectorsSceneOf(runtime).callCount(), vectorCalls);
  }
}

}  // namespace
