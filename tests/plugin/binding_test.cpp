// Binding as the runtime drives it: the reserved scratch objects, the located host variables,
// and what the plug-in does when host modules are missing in either way (a null handle in the
// core data, or a Camera or Setup module that cannot be found).
#include <gtest/gtest.h>

#include "host/runtime/scene_api.h"
#include "tests/support/missing_module_text.h"

namespace {

using host::Runtime;
using host::RuntimeOptions;

RuntimeOptions Loaded(unsigned modules) { return host::ModuleOptions(modules, host::kAllModules); }

TEST(Binding, CreatesTheReservedVectorsAndMatrices) {
  Runtime runtime;
  ASSERT_EQ(runtime.error(), "");
  const host::VectorsScene vectors = host::VectorsSceneOf(runtime);
  for (int id = 240000000; id <= 240000006; ++id) EXPECT_EQ(vectors.kind(id), 3) << id;
  for (int id = 240000007; id <= 240000012; ++id) EXPECT_EQ(vectors.kind(id), 4) << id;
  EXPECT_EQ(vectors.kind(239999999), 0);
  EXPECT_EQ(vectors.kind(240000013), 0);

  float m[16];
  ASSERT_TRUE(vectors.readMatrix(240000009, m));
  for (int k = 0; k < 16; ++k) EXPECT_EQ(m[k], k % 5 == 0 ? 1.0f : 0.0f) << "element " << k;
}

TEST(Binding, CreatesNothingBeforeTheCoreDataArrives) {
  Runtime runtime(host::UnboundOptions());
  ASSERT_EQ(runtime.error(), "");
  EXPECT_EQ(host::VectorsSceneOf(runtime).callCount(), 0);
  runtime.Bind();
  EXPECT_EQ(host::VectorsSceneOf(runtime).kind(240000003), 3);
}

TEST(Binding, NoVectorsModuleMeansNoReservedObjects) {
  Runtime runtime(host::ModuleOptions(host::kAllModules, host::kAllModules & ~host::kVectors));
  ASSERT_EQ(runtime.error(), "");
  // The module is in the process but the core data does not name it: the plug-in must not
  // reach it.
  EXPECT_EQ(host::VectorsSceneOf(runtime).kind(240000003), 0);
  EXPECT_EQ(host::VectorsSceneOf(runtime).callCount(), 0);
}

TEST(Binding, UnbindingReleasesTheCameraAndSetupModulesOnce) {
  Runtime runtime;
  ASSERT_EQ(runtime.error(), "");
  runtime.Unbind();
  // The runtime's own references keep them loaded; the plug-in's are gone, so one more
  // release unloads them.
  for (const char* name : {"dbprocameradebug.dll", "dbprosetupdebug.dll"}) {
    HMODULE module = GetModuleHandleA(name);
    ASSERT_NE(module, nullptr) << name;
    HMODULE again = LoadLibraryA(name);  // take and drop a reference to count them
    ASSERT_EQ(again, module);
    FreeLibrary(again);
  }
  runtime.ReleaseModule(host::kCamera);
  EXPECT_EQ(GetModuleHandleA("dbprocameradebug.dll"), nullptr);
  runtime.ReleaseModule(host::kSetup);
  EXPECT_EQ(GetModuleHandleA("dbprosetupdebug.dll"), nullptr);
}

TEST(Binding, UnbindingAfterBothLoadsFailedReleasesNothing) {
  Runtime runtime(Loaded(host::kBasic3D | host::kVectors | host::kMatrix));
  ASSERT_EQ(runtime.error(), "");
  ASSERT_EQ(GetModuleHandleA("dbprocameradebug.dll"), nullptr);
  runtime.Unbind();
  // The modules the runtime owns are untouched.
  EXPECT_EQ(GetModuleHandleA("dbprovectorsdebug.dll"), runtime.module(host::kVectors));
  EXPECT_EQ(GetModuleHandleA("dbprobasic3ddebug.dll"), runtime.module(host::kBasic3D));
  EXPECT_TRUE(runtime.TakeMessageBoxes().empty());
}

TEST(Binding, CameraAndSetupAreFoundOnlyWhenTheHostHasThem) {
  Runtime runtime(Loaded(host::kAllModules & ~host::kCamera & ~host::kSetup));
  ASSERT_EQ(runtime.error(), "");
  EXPECT_EQ(GetModuleHandleA("dbprocameradebug.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("dbprosetupdebug.dll"), nullptr);
  EXPECT_EQ(runtime.Call<double>("ZR_Camera_GetCameraFar", 0), 0.0);
  const auto boxes = runtime.TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, MissingModuleText(host::kCamera));
}

}  // namespace
