// The host functions are resolved by their decorated names, as the plug-in binds them, and
// called on host objects made for this alone (identity matrices, so that repeating a call in
// place changes nothing).
#include "bench/commands/host_costs.h"

#include <windows.h>

namespace bench {
namespace {

constexpr int kVector = 31;
constexpr int kOtherVector = 32;
constexpr int kMatrix = 33;
constexpr int kProjection = 34;  // GetProjectionMatrix overwrites it

// Looks the function up by its decorated name and ends the process with code 3 if it is absent, so
// callers can use the result without checking. The caller's Function type must match the signature
// encoded in that name, since nothing here compares the two.
template <class Function>
Function HostFunction(const Context& context, host::ModuleBit module, const char* name) {
  const auto function = context.runtime.ModuleExport<Function>(module, name);
  if (function == nullptr) {
    std::fprintf(stderr, "command_bench: the stand-in host lacks %s\n", name);
    std::exit(3);
  }
  return function;
}

}  // namespace

HostCosts BenchHostFunctions(Context& context) {
  context.vectors.makeVector3(kVector);
  context.vectors.makeVector3(kOtherVector);
  context.vectors.setVector3(kVector, 1.0f, 2.0f, 3.0f);
  // The inverse of an identity matrix is the identity, and transforming by it gives the same
  // vector back, so the calls below can write over their own input any number of times and still
  // do the same work.
  context.vectors.setMatrix(kMatrix, kIdentity);
  context.vectors.setMatrix(kProjection, kIdentity);

  const auto offsetMap = HostFunction<bool(__cdecl*)(uint32_t, void*)>(
      context, host::kBasic3D, "?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z");
  const auto getProjection =
      HostFunction<void(__cdecl*)(int)>(context, host::kVectors, "?GetProjectionMatrix@@YAXH@Z");
  const auto inverse = HostFunction<uint32_t(__cdecl*)(int, int)>(context, host::kVectors,
                                                                  "?InverseMatrix@@YAKHH@Z");
  const auto transform = HostFunction<void(__cdecl*)(int, int, int)>(
      context, host::kVectors, "?TransformVectorCoordinates3@@YAXHHH@Z");
  const auto project = HostFunction<void(__cdecl*)(int, int, int, int, int)>(
      context, host::kVectors, "?ProjectVector3@@YAXHHHHH@Z");
  const auto move = HostFunction<void(__cdecl*)(float)>(context, host::kCamera, "?Move@@YAXM@Z");

  Table table("The stand-in host's own functions, each timed alone",
              {"host function", "ns per call", "called by"});
  HostCosts costs;
  // Times one call, adds its table row and returns the nanoseconds. Measure's median is in
  // seconds, hence the factor 1e9: 2.5e-8 s is shown as 25.0.
  const auto row = [&](const char* function, const char* calledBy, auto call) {
    const double ns = Measure(call, context.plan).median * 1e9;
    table.Row({function, Fixed(ns, 1), calledBy});
    return ns;
  };
  // A plain block of 256 bytes stands in for the offset map, as only the time of the call matters
  // and its contents are not read here.
  uint32_t map[64] = {};
  // The one figure kept beyond the table: the kernel comparison later subtracts it from the limb
  // command's time per triangle.
  costs.offsetMapNs = row("Basic3D GetFVFValueOffsetMap", "ZR INTERSECT LIMB, once per triangle",
                          [&] { offsetMap(0x002, map); });
  row("Vectors GetProjectionMatrix",
      "ZR INTERSECT LIMB once; each camera matrix capture (2 per conversion or pick)",
      [&] { getProjection(kProjection); });
  row("Vectors InverseMatrix", "ZR INTERSECT LIMB once; the picks and ZR CONVERT 2D TO 3D twice",
      [&] { inverse(kMatrix, kMatrix); });
  row("Vectors TransformVectorCoordinates3", "ZR INTERSECT LIMB twice; the conversions",
      [&] { transform(kVector, kVector, kMatrix); });
  row("Vectors ProjectVector3", "ZR CONVERT 3D TO 2D once",
      [&] { project(kOtherVector, kVector, kMatrix, kMatrix, kMatrix); });
  // A step of zero keeps the repeated calls from carrying the camera away.
  row("Camera Move", "ZR SET MATRIX4 ELEMENT once", [&] { move(0.0f); });
  // Both lookups, the module by its name and the function by its name, are inside the timed call,
  // so the figure covers the full cost of finding a peer function with nothing remembered between
  // calls.
  row("a module finding another's function",
      "once per peer function, when the runtime has loaded or released modules",
      [] { GetProcAddress(GetModuleHandleA("dbprocameradebug.dll"), "HostCamera_CurrentRecord"); });
  table.Print();
  return costs;
}

}  // namespace bench
