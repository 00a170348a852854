// Binding as the runtime drives it: the reserved scratch objects, the located host variables,
// the order of its steps, and what the plug-in does when host modules are missing in either way
// (a null handle in the core data, or a Camera or Setup module that cannot be found).
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// What binding does for one module present, as the runtime records it: its exports looked up
// in order, a locating getter's code read at byte 6 right after its lookup, and for Vectors the
// reserved objects made once its exports are resolved.
std::vector<std::string> GroupEvents(host::ModuleBit module) {
  const auto lookups = [](const char* file, std::initializer_list<const char*> names) {
    std::vector<std::string> events;
    for (const char* name : names) {
      events.push_back(std::string("GetProcAddress(") + file + ", " + name + ")");
      const std::string getter = name;
      if (getter.rfind("?GetPick", 0) == 0 || getter.rfind("?UpdatePtr", 0) == 0) {
        events.push_back("read(" + getter + " + 6)");
      }
    }
    return events;
  };
  switch (module) {
    case host::kBasic3D:
      return lookups(
          "dbprobasic3ddebug.dll",
          {"?GetInternalData@@YAPAXH@Z", "?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z",
           "?GetLimbXDirection@@YAKHH@Z", "?GetPickDistance@@YAKXZ", "?GetPickVectorX@@YAKXZ",
           "?GetPickVectorY@@YAKXZ", "?GetPickVectorZ@@YAKXZ"});
    case host::kCamera:
      return lookups("dbprocameradebug.dll",
                     {"?GetInternalData@@YAPAXH@Z", "?Move@@YAXM@Z", "?UpdatePtr@@YA_NH@Z"});
    case host::kVectors: {
      std::vector<std::string> events =
          lookups("dbprovectorsdebug.dll",
                  {"?MakeVector3@@YAHH@Z", "?MakeMatrix@@YAHH@Z", "?SetIdentityMatrix@@YAXH@Z",
                   "?SetVector3@@YAXHMMM@Z", "?GetXVector3@@YAKH@Z", "?GetYVector3@@YAKH@Z",
                   "?GetZVector3@@YAKH@Z", "?TransformVectorCoordinates3@@YAXHHH@Z",
                   "?NormalizeVector3@@YAXHH@Z", "?MultiplyVector3@@YAXHM@Z",
                   "?InverseMatrix@@YAKHH@Z", "?ProjectVector3@@YAXHHHHH@Z",
                   "?GetMatrix@@YA?AUD3DXMATRIX@@H@Z", "?GetProjectionMatrix@@YAXH@Z"});
      for (int id = 240000000; id <= 240000006; ++id) {
        events.push_back("MakeVector3(" + std::to_string(id) + ")");
      }
      for (int id = 240000007; id <= 240000012; ++id) {
        events.push_back("MakeMatrix(" + std::to_string(id) + ")");
      }
      events.push_back("SetIdentityMatrix(240000009)");
      return events;
    }
    case host::kSetup:
      return lookups("dbprosetupdebug.dll",
                     {"?GetDisplayWidth@@YAHXZ", "?GetDisplayHeight@@YAHXZ"});
    case host::kMatrix:
      return lookups("dbpromatrixdebug.dll", {"?GetPositionXEx@@YAKH@Z", "?GetPositionYEx@@YAKH@Z",
                                              "?GetPositionZEx@@YAKH@Z", "?LockVertexData@@YA_NH@Z",
                                              "?GetVertexData@@YAPAXH@Z", "?GetNumVertices@@YAHH@Z",
                                              "?UnlockVertexData@@YA_NH@Z"});
    default:
      return {};
  }
}

TEST(Binding, GoesGroupByGroupInItsOrder) {
  struct Case {
    const char* what;
    unsigned loaded;
    unsigned named;
  } cases[] = {
      {"all modules", host::kAllModules, host::kAllModules},
      {"no Vectors in the core data", host::kAllModules, host::kAllModules & ~host::kVectors},
      {"no Camera and no Basic3D", host::kAllModules & ~host::kCamera,
       host::kAllModules & ~host::kBasic3D},
      {"no Setup and no Matrix", host::kAllModules & ~host::kSetup,
       host::kAllModules & ~host::kMatrix},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RuntimeOptions options = host::ModuleOptions(c.loaded, c.named);
    options.recordBinding = true;
    Runtime runtime(options);
    ASSERT_EQ(runtime.error(), "");
    // Both modules are loaded by file name first, whether or not the host has them.
    std::vector<std::string> expected = {"LoadLibraryA(dbprocameradebug.dll)",
                                         "LoadLibraryA(dbprosetupdebug.dll)"};
    const bool present[] = {(c.named & host::kBasic3D) != 0, (c.loaded & host::kCamera) != 0,
                            (c.named & host::kVectors) != 0, (c.loaded & host::kSetup) != 0,
                            (c.named & host::kMatrix) != 0};
    const host::ModuleBit order[] = {host::kBasic3D, host::kCamera, host::kVectors, host::kSetup,
                                     host::kMatrix};
    for (int g = 0; g < 5; ++g) {
      if (!present[g]) continue;
      for (const std::string& event : GroupEvents(order[g])) expected.push_back(event);
    }
    EXPECT_EQ(runtime.TakeBindingEvents(), expected);
  }
}

TEST(Binding, VariablesFoundThroughWatchedGettersAreTheHostsOwn) {
  RuntimeOptions options;
  options.recordBinding = true;
  Runtime runtime(options);
  ASSERT_EQ(runtime.error(), "");
  host::Basic3DSceneOf(runtime).setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
  // "ZR GET PICK POLY" writes all four pick variables (zeros before any hit).
  EXPECT_EQ(runtime.Call<int>("ZR_GetPickPoly"), 0);
  const host::PickResult pick = runtime.pickResult();
  EXPECT_EQ(pick.x, 0.0f);
  EXPECT_EQ(pick.y, 0.0f);
  EXPECT_EQ(pick.z, 0.0f);
  EXPECT_EQ(pick.distance, 0.0f);
}

}  // namespace
