// File names as programs and scripts give them: UTF-8 text, turned into the full UTF-16 path
// that the Windows file functions take, or refused with the true reason before anything is
// opened (a device's name, a character Windows forbids, bytes that are not UTF-8).
#pragma once

#include <string>

namespace runner {

// The full path of `name` (relative names from the current folder); paths longer than
// MAX_PATH get the \\?\ prefix, so that they open too. False with the reason.
bool WindowsPath(const std::string& name, std::wstring& path, std::string& why);

// UTF-16 of UTF-8 text, and back; bytes that are not UTF-8 become U+FFFD.
std::wstring WideOfUtf8(const std::string& text);
std::string Utf8OfWide(const std::wstring& text);

// Windows's own text for an error code, with the code: "The device is not ready (Windows
// error 21)".
std::string WindowsErrorText(unsigned long error);

// The reason a file the Windows file functions could not find or open, from GetLastError.
std::string OpenFailure(unsigned long error);

}  // namespace runner
