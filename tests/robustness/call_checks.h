// The promises every call keeps, whatever the command: a message box for each missing module
// in the command's order and none otherwise; after a missing module the neutral result with
// nothing written and no call into any module; with the modules present no call into a module
// the plug-in was not given; every camera's record as it was, but for what the command writes;
// every Vector3 and Matrix4 of the program as it was; no terrain matrix left locked; the
// floating-point control words as they were.
#pragma once

#include <vector>

#include "host/runtime/message_box_capture.h"
#include "tests/robustness/sweep_commands.h"

// Whether the plug-in was given every module the command checks.
bool ModulesPresent(const CommandSweep& command, ModuleSet modules);

void ExpectSharedPromises(const CommandSweep& command, const CallCheck& check,
                          const std::vector<host::MessageBoxCall>& boxes, int currentCamera);
