// The fixture of the tests that run the plug-in's own objects in their program: a SceneTest
// whose runtime leaves binding to the test, which binds those objects to the runtime's core
// data and unbinds them afterwards, so that the test may replace entries of hostBinding.
#pragma once

#include "plugin/host_binding.h"
#include "tests/support/scene_test.h"

class BoundSceneTest : public SceneTest {
 protected:
  BoundSceneTest() : SceneTest(host::UnboundOptions()) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp());
    BindHost(&runtime_.coreData());
  }
  void TearDown() override { UnbindHost(); }
};
