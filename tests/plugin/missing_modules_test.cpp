// Every command with host modules missing, both ways a module can be missing (not named in
// the core data, or a Camera or Setup module that cannot be found): one message box per
// missing module in the command's own order, the neutral result, nothing written, and no call
// into a module the plug-in was not given.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/runtime/scene_api.h"
#include "tests/support/commands.h"
#include "tests/support/missing_module_text.h"
#include "tests/support/pick_checks.h"

namespace {

using host::ModuleBit;
using host::Runtime;

struct CommandCase {
  const char* name;
  std::function<double(Runtime&)> call;  // the command's result as a number (0 for none)
  double neutral;

  // The modules the command tests, in order.
  std::vector<ModuleBit> Checks() const { return support::ChecksOf(support::CommandOf(name)); }
};

// A camera query on camera 0, its result read as the command's result letter says.
CommandCase CameraQuery(const char* exportName) {
  const bool real = support::CommandOf(exportName).result == 'O';
  return {exportName,
          [exportName, real](Runtime& r) {
            return real ? r.Call<double>(exportName, 0) : double(r.Call<int>(exportName, 0));
          },
          0};
}

std::vector<CommandCase> Commands() {
  const float f = 1.0f;
  return {
      {"ZR_Basic3D_PickLimb",
       [](Runtime& r) { return r.Call<int>("ZR_Basic3D_PickLimb", 0, 320, 240, 1, 0, 3); }, -1},
      {"ZR_GetPickPoly", [](Runtime& r) { return r.Call<int>("ZR_GetPickPoly"); }, 0},
      CameraQuery("ZR_Camera_GetCameraFOV"),
      CameraQuery("ZR_Camera_GetCameraNear"),
      CameraQuery("ZR_Camera_GetCameraFar"),
      CameraQuery("ZR_Camera_GetCameraViewX"),
      CameraQuery("ZR_Camera_GetCameraViewY"),
      CameraQuery("ZR_Camera_GetCameraWidth"),
      CameraQuery("ZR_Camera_GetCameraHeight"),
      CameraQuery("ZR_Camera_GetCameraAspect"),
      {"ZR_Camera_Convert3DTo2D",
       [f](Runtime& r) {
         r.Call<void>("ZR_Camera_Convert3DTo2D", 0, f, f, 10.0f);
         return 0.0;
       },
       0},
      {"ZR_Camera_Convert3DTo2DVector",
       [](Runtime& r) {
         r.Call<void>("ZR_Camera_Convert3DTo2DVector", 0, 240000003);
         return 0.0;
       },
       0},
      {"ZR_Camera_Convert2DTo3D",
       [](Runtime& r) {
         r.Call<void>("ZR_Camera_Convert2DTo3D", 0, 320, 240, 10.0f);
         return 0.0;
       },
       0},
      {"ZR_Matrix_IntersectMatrix",
       [f](Runtime& r) {
         return r.Call<double>("ZR_Matrix_IntersectMatrix", 1, f, 10.0f, f, f, -10.0f, f);
       },
       0},
      {"ZR_Matrix_PickMatrix",
       [](Runtime& r) { return r.Call<int>("ZR_Matrix_PickMatrix", 0, 320, 240, 1, 2); }, 0},
      {"ZR_Vectors_GetMatrixElement",
       [](Runtime& r) { return r.Call<double>("ZR_Vectors_GetMatrixElement", 240000009, 0); }, 0},
      {"ZR_Vectors_SetMatrixElement",
       [](Runtime& r) {
         r.Call<void>("ZR_Vectors_SetMatrixElement", 240000009, 0, 5.0f);
         return 0.0;
       },
       0},
      {"ZR_Vectors_SetProjectionMatrix",
       [](Runtime& r) {
         r.Call<void>("ZR_Vectors_SetProjectionMatrix", 0, 240000009);
         return 0.0;
       },
       0},
      {"ZR_Basic3D_IntersectLimb",
       [f](Runtime& r) {
         return r.Call<double>("ZR_Basic3D_IntersectLimb", 1, 0, f, f, -10.0f, f, f, 10.0f);
       },
       0},
  };
}

// A runtime in which `missing` are absent: Camera and Setup are not loaded at all, the other
// three are loaded but not named in the core data.
host::RuntimeOptions Without(unsigned missing) {
  return host::ModuleOptions(host::kAllModules & ~(missing & (host::kCamera | host::kSetup)),
                             host::kAllModules & ~missing);
}

int CallsInto(const Runtime& runtime) {
  int calls = 0;
  if (auto b = host::Basic3DSceneOf(runtime).callCount) calls += b();
  if (auto v = host::VectorsSceneOf(runtime).callCount) calls += v();
  if (auto m = host::MatrixSceneOf(runtime).callCount) calls += m();
  return calls;
}

void ExpectBoxes(const std::vector<host::MessageBoxCall>& boxes,
                 const std::vector<ModuleBit>& expected, const std::string& context) {
  ASSERT_EQ(boxes.size(), expected.size()) << context;
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].text, MissingModuleText(expected[i])) << context << " box " << i;
    EXPECT_EQ(boxes[i].caption, "MIRELO") << context;
    EXPECT_EQ(boxes[i].owner, nullptr) << context;
    EXPECT_EQ(boxes[i].style, 0x10u) << context;
  }
}

TEST(MissingModules, AllMissingShowsEveryBoxInTheCommandsOrderAndCallsNothing) {
  for (const CommandCase& command : Commands()) {
    Runtime runtime(Without(host::kAllModules));
    ASSERT_EQ(runtime.error(), "");
    const int callsBefore = CallsInto(runtime);
    EXPECT_EQ(command.call(runtime), command.neutral) << command.name;
    ExpectBoxes(runtime.TakeMessageBoxes(), command.Checks(), command.name);
    EXPECT_EQ(CallsInto(runtime), callsBefore) << command.name;
  }
}

TEST(MissingModules, EachSingleMissingModuleIsReportedAloneAndNothingIsWritten) {
  for (const CommandCase& command : Commands()) {
    for (ModuleBit missing : command.Checks()) {
      const std::string context =
          std::string(command.name) + " without " + MissingModuleText(missing);
      Runtime runtime(Without(missing));
      ASSERT_EQ(runtime.error(), "");
      const host::Basic3DScene basic3d = host::Basic3DSceneOf(runtime);
      basic3d.setPickResult(7.0f, 8.0f, 9.0f, 10.0f);
      const int callsBefore = CallsInto(runtime);

      EXPECT_EQ(command.call(runtime), command.neutral) << context;
      ExpectBoxes(runtime.TakeMessageBoxes(), {missing}, context);
      EXPECT_EQ(CallsInto(runtime), callsBefore) << context;
      if (missing != host::kBasic3D) {
        const host::PickResult pick = runtime.pickResult();
        EXPECT_TRUE(PickResultIs(pick, 7.0f, 8.0f, 9.0f, 10.0f)) << context;
      }
    }
  }
}

TEST(MissingModules, WithEveryModulePresentNoCommandShowsABox) {
  for (const CommandCase& command : Commands()) {
    Runtime runtime;
    ASSERT_EQ(runtime.error(), "");
    command.call(runtime);
    EXPECT_TRUE(runtime.TakeMessageBoxes().empty()) << command.name;
  }
}

}  // namespace
