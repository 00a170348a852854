// The eight camera queries: each returns exactly its field of the camera's record, an unknown
// camera gives 0, and a missing Camera module gives one message box and 0.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/missing_module_text.h"
#include "tests/support/scene_test.h"

namespace {

// Calls the camera query exports through the runtime and compares the results with values set
// through the camera helper or written straight into the record. The fixture's tests use the
// runtime of SceneTest, while the last test builds its own with the Camera module left out.
// Message boxes are taken from the runtime after the calls, so a test can demand none or exactly
// one.
class CameraQueries : public SceneTest {};

TEST_F(CameraQueries, ReturnTheFieldsOfTheDefaultCamera) {
  EXPECT_EQ(runtime_.Call<int>("ZR_Camera_GetCameraViewX", 0), 0);
  EXPECT_EQ(runtime_.Call<int>("ZR_Camera_GetCameraViewY", 0), 0);
  EXPECT_EQ(runtime_.Call<int>("ZR_Camera_GetCameraWidth", 0), 640);
  EXPECT_EQ(runtime_.Call<int>("ZR_Camera_GetCameraHeight", 0), 480);
  // The quotient is taken in float and then widened, as the query's result is; 640.0 / 480.0 in
  // double differs in the low digits and would fail this exact comparison.
  EXPECT_EQ(runtime_.Call<double>("ZR_Camera_GetCameraAspect", 0), double(640.0f / 480.0f));
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

TEST_F(CameraQueries, ReturnExactlyWhatTheRecordHolds) {
  ASSERT_EQ(camera_.make(3), 1);
  // Each field gets a different value, so a query that reads a neighbouring field fails; the
  // negative origin shows that the sign survives.
  camera_.setView(3, -20, -7, 333, 211);
  camera_.setRange(3, 0.25f, 1234.5f);
  camera_.setFov(3, 47.125f);
  camera_.setAspect(3, 1.7f);

  EXPECT_EQ(runtime_.Call<int>("ZR_Camera_GetCameraViewX", 3), -20);
  EXPECT_EQ(runtime_.Call<int>("ZR_Camera_GetCameraViewY", 3), -7);
  EXPECT_EQ(runtime_.Call<int>("ZR_Camera_GetCameraWidth", 3), 333);
  EXPECT_EQ(runtime_.Call<int>("ZR_Camera_GetCameraHeight", 3), 211);
  EXPECT_EQ(runtime_.Call<double>("ZR_Camera_GetCameraNear", 3), double(0.25f));
  EXPECT_EQ(runtime_.Call<double>("ZR_Camera_GetCameraFar", 3), double(1234.5f));
  EXPECT_EQ(runtime_.Call<double>("ZR_Camera_GetCameraFOV", 3), double(47.125f));
  EXPECT_EQ(runtime_.Call<double>("ZR_Camera_GetCameraAspect", 3), double(1.7f));
  // Camera 0 is another record.
  EXPECT_EQ(runtime_.Call<int>("ZR_Camera_GetCameraViewX", 0), 0);
}

TEST_F(CameraQueries, FloatFieldsComeBackBitForBit) {
  // Values that a conversion through another type would disturb.
  const float values[] = {1.0e-30f, 3.4028235e38f, -0.0f, 0.1f};
  ASSERT_EQ(camera_.make(1), 1);
  for (float value : values) {
    // Written directly into the record, so that no setter can change the value before the query
    // reads it.
    CameraData(1)->fovDegrees = value;
    const double fov = runtime_.Call<double>("ZR_Camera_GetCameraFOV", 1);
    const float back = static_cast<float>(fov);
    // The bytes are compared because -0.0f == 0.0f holds, so a numeric comparison alone would
    // accept a lost sign.
    EXPECT_EQ(std::memcmp(&back, &value, 4), 0) << value;
    EXPECT_EQ(fov, double(value));
  }
}

TEST_F(CameraQueries, UnknownCameraGivesZeroWithoutAReport) {
  const char* intQueries[] = {"ZR_Camera_GetCameraViewX", "ZR_Camera_GetCameraViewY",
                              "ZR_Camera_GetCameraWidth", "ZR_Camera_GetCameraHeight"};
  const char* floatQueries[] = {"ZR_Camera_GetCameraFOV", "ZR_Camera_GetCameraNear",
                                "ZR_Camera_GetCameraFar", "ZR_Camera_GetCameraAspect"};
  for (int camera : {7, -1, 2147483647}) {
    for (const char* query : intQueries) EXPECT_EQ(runtime_.Call<int>(query, camera), 0) << query;
    for (const char* query : floatQueries) {
      EXPECT_EQ(runtime_.Call<double>(query, camera), 0.0) << query;
    }
  }
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

TEST(CameraQueriesWithoutCamera, EachQueryShowsOneBoxAndGivesZero) {
  // The first mask is the modules loaded, the second those handed over in the core data; Camera is
  // missing from the first only.
  host::Runtime runtime(host::ModuleOptions(host::kAllModules & ~host::kCamera, host::kAllModules));
  ASSERT_EQ(runtime.error(), "");
  const char* queries[] = {"ZR_Camera_GetCameraViewX", "ZR_Camera_GetCameraViewY",
                           "ZR_Camera_GetCameraWidth", "ZR_Camera_GetCameraHeight"};
  for (const char* query : queries) {
    EXPECT_EQ(runtime.Call<int>(query, 0), 0) << query;
    // Taken after each call, so that the count of one belongs to this query alone.
    const auto boxes = runtime.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << query;
    EXPECT_EQ(boxes[0].text, MissingModuleText(host::kCamera));
    EXPECT_EQ(boxes[0].caption, "MIRELO");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].style, 0x10u);
  }
  for (const char* query : {"ZR_Camera_GetCameraFOV", "ZR_Camera_GetCameraNear",
                            "ZR_Camera_GetCameraFar", "ZR_Camera_GetCameraAspect"}) {
    EXPECT_EQ(runtime.Call<double>(query, 0), 0.0) << query;
    EXPECT_EQ(runtime.TakeMessageBoxes().size(), 1u) << query;
  }
}

}  // namespace
