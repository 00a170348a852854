// Windows reserves some file names for devices in every folder and with any extension: a
// script named nul.dba reads as empty, one named aux.dba waits on a serial port. The runner
// refuses such a name before it opens it.
#pragma once

#include <string>

namespace runner {

// The device the path's last component names (upper-cased: "NUL", "COM1"), or "" for none:
// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9 (and COM and LPT with a
// superscript 1, 2 or 3), in any case, with or without an extension, before any trailing spaces,
// dots or colons ("NUL:"); and any name after the device prefix \\.\ (or //./).
std::string DeviceNamed(const std::string& path);

}  // namespace runner
