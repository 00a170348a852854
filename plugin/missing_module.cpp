// Missing-module message boxes and the per-command module test.
#include "plugin/missing_module.h"

#include <windows.h>

#include "plugin/host_binding.h"

namespace {

// Turns module codes into message boxes and a list of modules into one yes or no. The HostModule
// values double as message codes, so a new module needs a case here and in ModuleBound.
const char* MissingModuleText(int code) {
  switch (code) {
    case 1001:
      return "DBProBasic3DDedug.dll not found";
    case 1002:
      return "DBProCameraDedug.dll not found";
    case 1003:
      return "DBProVectorsDedug.dll not found";
    case 1004:
      return "DBProSetupDedug.dll not found";
    case 1005:
      return "DBProMatrixDedug.dll not found";
    default:
      return nullptr;
  }
}

}  // namespace

void ReportMissingModule(int code) {
  const char* text = MissingModuleText(code);
  if (text == nullptr) return;
  MessageBoxA(nullptr, text, "MIRELO", MB_OK | MB_ICONERROR);
}

bool ModuleBound(HostModule module) {
  switch (module) {
    case HostModule::Basic3D:
      return hostBinding.basic3dModule != nullptr;
    case HostModule::Camera:
      return hostBinding.cameraModule != nullptr;
    case HostModule::Vectors:
      return hostBinding.vectorsModule != nullptr;
    case HostModule::Setup:
      return hostBinding.setupModule != nullptr;
    case HostModule::Matrix:
      return hostBinding.matrixModule != nullptr;
  }
  // Reached only by a value outside the enumeration, which counts as not bound.
  return false;
}

bool ModulesPresent(std::initializer_list<HostModule> modules) {
  bool allPresent = true;
  for (HostModule module : modules) {
    if (!ModuleBound(module)) {
      ReportMissingModule(static_cast<int>(module));
      // The loop goes on after a miss, so each absent module gets its own box; an empty list
      // yields true.
      allPresent = false;
    }
  }
  return allPresent;
}
