// Missing-module reports: a message box per host module that a command needs and the host
// does not have. Commands test their modules first, in their own order, and stop when any is
// missing.
#pragma once

#include <initializer_list>

enum class HostModule : int {
  Basic3D = 1001,
  Camera = 1002,
  Vectors = 1003,
  Setup = 1004,
  Matrix = 1005,
};

// Shows the message box of a HostModule code; codes outside 1001..1005 show nothing.
void ReportMissingModule(int code);

// Tests each module in the given order, reports every missing one, and tells whether all
// are present.
bool ModulesPresent(std::initializer_list<HostModule> modules);

// Whether binding found the module (no report).
bool ModuleBound(HostModule module);
