// The host functions are resolved by their decorated names, as the plug-in binds them, and
// called on host objects made for this alone (an identity matrix, so that repeating the call in
// place changes nothing).
#include "bench/commands/host_costs.h"

#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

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
  context.vectors.setMatrix(kProjection, kIdentity);

  const auto offsetMap = HostFunction<bool(__cdecl*)(uint32_t, void*)>(
      context, host::kBasic3D, "?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z");
  const auto getProjection =
      HostFunction<void(__cdecl*)(int)>(context, host::kVectors, "?GetProjectionMatrix@@YAXH@Z");

  Table table("The stand-in host's own functions, each timed alone",
              {"host function", "ns per call", "called by"});
  HostCosts costs;
  const auto row = [&](const char* function, const char* calledBy, auto call) {
    const double ns = Measure(call, context.plan).median * 1e9;
    table.Row({function, Fixed(ns, 1), calledBy});
    return ns;
  };
  uint32_t map[64] = {};
  costs.offsetMapNs = row("Basic3D GetFVFValueOffsetMap", "ZR INTERSECT LIMB, once per triangle",
                          [&] { offsetMap(0x002, map); });
  row("Vectors GetProjectionMatrix",
      "ZR INTERSECT LIMB once; each camera matrix capture (2 per conversion or pick)",
      [&] { getProjection(kProjection); });
  table.Print();
  return costs;
}

}  // namespace bench
