// "ZR INTERSECT LIMB" from the plug-in's own objects while the host has no current camera: the
// limb's world matrix has no slot to be loaded through, so the limb is not hit and the host's
// vector functions are not asked to work on a stale matrix.
#include <gtest/gtest.h>

#include "host/runtime/scene_api.h"
#include "picking/pick_result.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"

namespace {

TEST(IntersectLimbWithoutCurrentCamera, GivesNoHit) {
  host::Runtime runtime(host::UnboundOptions());
  ASSERT_EQ(runtime.error(), "");
  BindHost(&runtime.coreData());
  const host::Basic3DScene scene = host::Basic3DSceneOf(runtime);
  const host::VectorsScene vectors = host::VectorsSceneOf(runtime);
  ASSERT_EQ(scene.makeObject(1), 1);
  ASSERT_EQ(scene.addLimb(1), 0);
  ASSERT_EQ(scene.setLimbPlane(1, 0, 10, 10), 1);
  ASSERT_EQ(ZR_Basic3D_IntersectLimb(1, 0, -2, 5, 3, -2, -5, 3), 5.0);
  ASSERT_EQ(pickPolyRecord.polyNumber, 1);

  void* noCamera = nullptr;
  void** slot = hostBinding.currentCameraSlot;
  hostBinding.currentCameraSlot = &noCamera;
  const int vectorsCalls = vectors.callCount();
  EXPECT_EQ(ZR_Basic3D_IntersectLimb(1, 0, -2, 5, 3, -2, -5, 3), 0.0);
  EXPECT_EQ(pickPolyRecord.polyNumber, 0);
  EXPECT_EQ(vectors.callCount(), vectorsCalls);
  hostBinding.currentCameraSlot = slot;
  UnbindHost();
}

}  // namespace
