// The module checks of the two limb commands, shared by their tests: run in runtimes missing
// Basic3D, Vectors and Camera alone and together, a command on a one-limb object shows a box
// per missing module in the order Basic3D, Vectors, Camera, gives its neutral result, calls
// nothing and writes nothing.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/runtime/scene_api.h"
#include "tests/support/missing_module_text.h"

inline void ExpectLimbCommandChecksModules(int object,
                                           const std::function<double(host::Runtime&)>& call,
                                           double neutral) {
  struct Missing {
    const char* name;
    unsigned loaded;
    unsigned named;
    std::vector<std::string> boxes;
  };
  const std::string basic3d = MissingModuleText(host::kBasic3D);
  const std::string vectors = MissingModuleText(host::kVectors);
  const std::string camera = MissingModuleText(host::kCamera);
  const unsigned all = host::kAllModules;
  const Missing cases[] = {
      {"Basic3D", all, all & ~host::kBasic3D, {basic3d}},
      {"Vectors", all, all & ~host::kVectors, {vectors}},
      {"Camera", all & ~host::kCamera, all, {camera}},
      {"Basic3D and Camera", all & ~host::kCamera, all & ~host::kBasic3D, {basic3d, camera}},
      {"Vectors and Camera", all & ~host::kCamera, all & ~host::kVectors, {vectors, camera}},
      {"all three",
       all & ~host::kCamera,
       all & ~host::kBasic3D & ~host::kVectors,
       {basic3d, vectors, camera}},
  };
  for (const Missing& c : cases) {
    SCOPED_TRACE(c.name);
    host::Runtime runtime(host::ModuleOptions(c.loaded, c.named));
    ASSERT_EQ(runtime.error(), "");
    const host::Basic3DScene scene = host::Basic3DSceneOf(runtime);
    const host::VectorsScene vectorsScene = host::VectorsSceneOf(runtime);
    ASSERT_EQ(scene.makeObject(object), 1);
    ASSERT_EQ(scene.addLimb(object), 0);
    ASSERT_EQ(scene.setLimbBox(object, 0, 10, 10, 10), 1);
    scene.setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
    const int vectorsCalls = vectorsScene.callCount();

    EXPECT_EQ(call(runtime), neutral);
    const auto shown = runtime.TakeMessageBoxes();
    ASSERT_EQ(shown.size(), c.boxes.size());
    for (size_t k = 0; k < shown.size(); ++k) {
      EXPECT_EQ(shown[k].text, c.boxes[k]);
      EXPECT_EQ(shown[k].caption, "MIRELO");
    }
    EXPECT_EQ(scene.callCount(), 0);
    EXPECT_EQ(vectorsScene.callCount(), vectorsCalls);
    EXPECT_EQ(runtime.pickResult().distance, 9.0f);
  }
}
