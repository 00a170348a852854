// What the sweep is calling right now, for the report that a fault or a hang inside the plug-in
// gets: a fault, or a call still running after kHangSeconds, prints the call with its replay
// line and ends the program with a failure.
#pragma once

#include <string>

constexpr unsigned kHangSeconds = 5;

// Installs the fault filter and starts the hang watch, once per program.
void InstallFaultReport();

// Marks the start and the end of one call into the plug-in; `what` says which call it is.
void BeginCall(const std::string& what);
void EndCall();
