// The stand-in Setup module's exports: the host's display-size getters (decorated names in
// setup.def) and the scene call that sets the size.
#pragma once

extern "C" {
int __cdecl SetupGetDisplayWidth();
int __cdecl SetupGetDisplayHeight();
void __cdecl HostSetup_SetDisplaySize(int width, int height);
}
