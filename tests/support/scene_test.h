// The fixture of the tests that run Mirelo.dll in the stand-in runtime: a runtime, checked to
// have started, and the scene functions of each of its modules (null for a module it lacks).
// A fixture that adds to SetUp calls ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp()) first.
#pragma once

#include <gtest/gtest.h>

#include "host/runtime/scene_api.h"
#include "tests/support/host_records.h"

class SceneTest : public ::testing::Test {
 protected:
  explicit SceneTest(const host::RuntimeOptions& options = host::RuntimeOptions())
      : runtime_(options) {}

  void SetUp() override {
    ASSERT_EQ(runtime_.error(), "");
    setup_ = host::SetupSceneOf(runtime_);
    camera_ = host::CameraSceneOf(runtime_);
    vectors_ = host::VectorsSceneOf(runtime_);
    basic3d_ = host::Basic3DSceneOf(runtime_);
    matrix_ = host::MatrixSceneOf(runtime_);
  }

  HostCameraData* CameraData(int camera) const { return CameraDataOf(camera_, camera); }

  host::Runtime runtime_;
  host::SetupScene setup_ = {};
  host::CameraScene camera_ = {};
  host::VectorsScene vectors_ = {};
  host::Basic3DScene basic3d_ = {};
  host::MatrixScene matrix_ = {};
};
