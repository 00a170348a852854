// Import-table patching of MessageBoxA: the plug-in's USER32 MessageBoxA slot is pointed at a
// recorder that keeps every box and answers IDOK.
#include "host/runtime/message_box_capture.h"

#include "host/runtime/import_slot.h"

namespace host {
namespace {

std::vector<MessageBoxCall> shown;

int WINAPI RecordMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  shown.push_back({owner, text != nullptr ? text : "", caption != nullptr ? caption : "", style});
  return IDOK;
}

}  // namespace

bool CaptureMessageBoxes(HMODULE module) {
  return RedirectImport(module, "user32.dll", "MessageBoxA",
                        reinterpret_cast<void*>(&RecordMessageBox)) != nullptr;
}

std::vector<MessageBoxCall> TakeMessageBoxes() {
  std::vector<MessageBoxCall> taken;
  taken.swap(shown);
  return taken;
}

}  // namespace host
