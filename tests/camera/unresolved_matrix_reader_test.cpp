// A Vectors module present but without its Matrix4 reader: the two commands that write a
// whole matrix back change nothing instead of writing zeros over the Matrix4 or the camera's
// projection. Run from the plug-in's own objects, whose binding entry is cleared by hand.
#include <gtest/gtest.h>

#include <cstring>

#include "host/runtime/scene_api.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"
#include "tests/support/host_records.h"

namespace {

TEST(UnresolvedMatrixReader, SetCommandsChangeNothing) {
  host::Runtime runtime(host::UnboundOptions());
  ASSERT_EQ(runtime.error(), "");
  BindHost(&runtime.coreData());
  hostBinding.vectors.getMatrix = nullptr;

  const host::VectorsScene vectors = host::VectorsSceneOf(runtime);
  const float values[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  ASSERT_TRUE(vectors.setMatrix(5, values));
  const HostCameraData* camera = CameraDataOf(host::CameraSceneOf(runtime), 0);
  float projection[16];
  std::memcpy(projection, camera->projection, sizeof projection);

  ZR_Vectors_SetMatrixElement(5, 3, 99.0f);
  ZR_Vectors_SetProjectionMatrix(0, 5);
  EXPECT_EQ(ZR_Vectors_GetMatrixElement(5, 3), 0.0);

  float after[16];
  ASSERT_TRUE(vectors.readMatrix(5, after));
  EXPECT_EQ(std::memcmp(after, values, sizeof after), 0);
  EXPECT_EQ(std::memcmp(camera->projection, projection, sizeof projection), 0);
  UnbindHost();
}

}  // namespace
