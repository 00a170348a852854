// Stand-in Setup module: the display size, 640 by 480 until a scene sets another.
#include "host/setup/setup_api.h"

namespace {
int displayWidth = 640;
int displayHeight = 480;
}  // namespace

extern "C" int __cdecl SetupGetDisplayWidth() { return displayWidth; }
extern "C" int __cdecl SetupGetDisplayHeight() { return displayHeight; }

extern "C" void __cdecl HostSetup_SetDisplaySize(int width, int height) {
  displayWidth = width;
  displayHeight = height;
}
