// The text of the message box that reports a missing host module, as the tests expect it. The
// plug-in keeps its own texts private to its report; these are what its tests check them against.
#pragma once

#include <string>

#include "host/runtime/host_runtime.h"

inline std::string MissingModuleText(host::ModuleBit module) {
  switch (module) {
    case host::kBasic3D:
      return "DBProBasic3DDedug.dll not found";
    case host::kCamera:
      return "DBProCameraDedug.dll not found";
    case host::kVectors:
      return "DBProVectorsDedug.dll not found";
    case host::kSetup:
      return "DBProSetupDedug.dll not found";
    case host::kMatrix:
      return "DBProMatrixDedug.dll not found";
    default:
      return "";
  }
}
