// Captures the message boxes a loaded plug-in shows, by pointing the MessageBoxA slot of its
// import table at a recorder. The plug-in itself has no test hook.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace host {

struct MessageBoxCall {
  HWND owner;
  std::string text;
  std::string caption;
  UINT style;
};

// Redirects the module's imported MessageBoxA; false when it imports none.
bool CaptureMessageBoxes(HMODULE module);

// The boxes shown since the last call, oldest first; the record is emptied.
std::vector<MessageBoxCall> TakeMessageBoxes();

}  // namespace host
