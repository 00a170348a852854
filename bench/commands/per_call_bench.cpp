// Each command is called with the same arguments over and over, on a camera of its own so that
// "ZR SET PROJECTION MATRIX4" changes no camera the other benchmarks use.
#include "bench/commands/per_call_bench.h"

#include "bench/commands/bench_context.h"
#include "tests/support/commands.h"

namespace bench {
namespace {

// Sets up two cameras, a vector and a matrix, looks up each command's exported function, and times
// the commands one after another into a single table. The measure lambda times a call and adds its
// row; query builds on it for the camera getters, which share one signature. The setup has to come
// first, because the timed calls name these objects by number. The matrix is shared and changes on
// the way, so the order of the rows decides what it holds.
constexpr int kCamera = 4;
constexpr int kProjectedCamera = 5;
constexpr int kVector = 7;
constexpr int kMatrix = 8;

}  // namespace

void BenchPerCallCommands(Context& context) {
  context.camera.make(kCamera);
  context.camera.position(kCamera, 3.0f, 4.0f, -20.0f);
  context.camera.pointAt(kCamera, 0.0f, 0.0f, 0.0f);
  context.camera.setView(kCamera, 40, 30, 560, 420);
  context.camera.make(kProjectedCamera);
  context.vectors.makeVector3(kVector);
  context.vectors.setVector3(kVector, 1.0f, 2.0f, 3.0f);
  context.vectors.setMatrix(kMatrix, kIdentity);

  const auto convert3D =
      context.Command<void(__cdecl*)(int, float, float, float)>("ZR_Camera_Convert3DTo2D");
  const auto convertVector =
      context.Command<void(__cdecl*)(int, int)>("ZR_Camera_Convert3DTo2DVector");
  const auto convert2D =
      context.Command<void(__cdecl*)(int, int, int, float)>("ZR_Camera_Convert2DTo3D");
  const auto getElement =
      context.Command<double(__cdecl*)(int, int)>("ZR_Vectors_GetMatrixElement");
  const auto setElement =
      context.Command<void(__cdecl*)(int, int, float)>("ZR_Vectors_SetMatrixElement");
  const auto setProjection =
      context.Command<void(__cdecl*)(int, int)>("ZR_Vectors_SetProjectionMatrix");
  const auto getPickPoly = context.Command<GetPickPoly>("ZR_GetPickPoly");

  Table table("Commands per call (camera " + Count(kCamera) + ", a 560 x 420 view)",
              {"command", "ns per call", "allocations"});
  // The median is in seconds and is shown in nanoseconds: 0.00000025 s prints as 250.0. The
  // allocation count comes back through the pointer.
  const auto measure = [&](const char* command, auto call) {
    unsigned long allocations = 0;
    const Timing timing = context.MeasureCommand(command, call, &allocations);
    table.Row({command, Fixed(timing.median * 1e9, 1), Count(allocations)});
  };
  // Only the type of result matters, never its value: 0.0 declares a getter that returns double, 0
  // one that returns int. It must match the export, as the function pointer's type is built from
  // it and nothing checks it. The row's words are looked up from the export name.
  const auto query = [&](const char* exportName, auto result) {
    const auto function = context.Command<decltype(result)(__cdecl*)(int)>(exportName);
    measure(support::CommandOf(exportName).words, [function] { sink = sink + function(kCamera); });
  };
  measure("ZR CONVERT 3D TO 2D (x, y, z)", [=] { convert3D(kCamera, 1.0f, 2.0f, 3.0f); });
  measure("ZR CONVERT 3D TO 2D (Vector3)", [=] { convertVector(kCamera, kVector); });
  measure("ZR CONVERT 2D TO 3D", [=] { convert2D(kCamera, 320, 240, 10.0f); });
  // Read while the matrix is still the identity.
  measure("ZR GET MATRIX4 ELEMENT", [=] { sink = sink + getElement(kMatrix, 5); });
  measure("ZR SET MATRIX4 ELEMENT", [=] { setElement(kMatrix, 12, 5.0f); });
  // Uses the matrix after the row above has put 5.0 into element 12. It works on kProjectedCamera
  // so that kCamera keeps its view for the queries below.
  measure("ZR SET PROJECTION MATRIX4", [=] { setProjection(kProjectedCamera, kMatrix); });
  query("ZR_Camera_GetCameraFOV", 0.0);
  query("ZR_Camera_GetCameraNear", 0.0);
  query("ZR_Camera_GetCameraFar", 0.0);
  query("ZR_Camera_GetCameraAspect", 0.0);
  query("ZR_Camera_GetCameraViewX", 0);
  query("ZR_Camera_GetCameraViewY", 0);
  query("ZR_Camera_GetCameraWidth", 0);
  query("ZR_Camera_GetCameraHeight", 0);
  measure("ZR GET PICK POLY", [=] { sink = sink + getPickPoly(); });
  table.Print();
}

}  // namespace bench
