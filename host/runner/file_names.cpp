// Checking and converting the file names of programs, scripts and models.
#include "host/runner/file_names.h"

#include <windows.h>

#include <cctype>

#include "host/runner/device_name.h"

namespace runner {
namespace {

// Empty text is answered first because MultiByteToWideChar fails on a length of 0. With no output
// buffer the call only measures, and MB_ERR_INVALID_CHARS makes it return 0 at a malformed
// sequence.
bool IsUtf8(const std::string& text) {
  return text.empty() || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                             int(text.size()), nullptr, 0) > 0;
}

// The first character Windows does not allow in a file name, or 0. A colon is allowed only
// after a drive letter; a Linux file may hold any of them, but Windows cannot open it.
char Forbidden(const std::string& name) {
  const bool drive = name.size() >= 2 && name[1] == ':' && std::isalpha((unsigned char)name[0]);
  const bool prefixed = name.compare(0, 4, "\\\\?\\") == 0;
  for (size_t k = prefixed ? 4 : 0; k < name.size(); ++k) {
    const char c = name[k];
    // The drive's colon is at index 1 in C:\a and at index 5 in \\?\C:\a; a colon anywhere else is
    // refused.
    if (c == ':' && ((drive && k == 1) || (prefixed && k == 5))) continue;
    if (std::string("<>:\"|?*").find(c) != std::string::npos) return c;
    // Without the cast, UTF-8 bytes from 0x80 would be negative where char is signed and would
    // count as control characters.
    if (static_cast<unsigned char>(c) < 0x20) return c;
  }
  return 0;
}

std::string Shown(char c) {
  if (static_cast<unsigned char>(c) >= 0x20) return std::string("\"") + c + "\"";
  return "a control character (" + std::to_string(static_cast<int>(c)) + ")";
}

}  // namespace

std::wstring WideOfUtf8(const std::string& text) {
  // The first call measures and the second fills. The length is passed explicitly, so no
  // terminator is counted, and empty text gives an empty string.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(length), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], length);
  return wide;
}

std::string Utf8OfWide(const std::wstring& text) {
  // The last two arguments have to be null for CP_UTF8, or the call fails.
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(size_t(length), '\0');
  if (length > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &narrow[0], length, nullptr,
                        nullptr);
  }
  return narrow;
}

// The checks run from the name's bytes to the path Windows makes of it, and the first failure sets
// the reason. `path` is assigned only on success.
bool WindowsPath(const std::string& name, std::wstring& path, std::string& why) {
  if (name.empty()) {
    why = "an empty file name";
    return false;
  }
  if (!IsUtf8(name)) {
    why = "the name is not UTF-8 text (programs, scripts and their file names are read as UTF-8)";
    return false;
  }
  // This comes before the character check so that "NUL:" is reported as a device and not as a
  // misplaced colon.
  const std::string device = DeviceNamed(name);
  if (!device.empty()) {
    why = device + " names a device, not a file";
    return false;
  }
  const char bad = Forbidden(name);
  if (bad != 0) {
    why = "the name holds " + Shown(bad) + ", which Windows does not allow in a file name";
    return false;
  }
  const std::wstring wide = WideOfUtf8(name);
  // Given no buffer, GetFullPathNameW returns the size with the terminator; when it succeeds it
  // returns the length without it. For C:\s\a.dba that is 11, then 10.
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  const DWORD written = length == 0 ? 0 : GetFullPathNameW(wide.c_str(), length, &full[0], nullptr);
  // A result not below the buffer size means the path no longer fitted, as when the current folder
  // changed between the two calls.
  if (written == 0 || written >= length) {
    why = "Windows takes it for no path (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  full.resize(written);
  // MAX_PATH counts the terminator, so a path of exactly that many characters is already too long.
  if (full.size() >= MAX_PATH && full.compare(0, 4, L"\\\\?\\") != 0) {
    // A network path \\server\share\x becomes \\?\UNC\server\share\x, losing its two leading
    // backslashes. Windows does not normalise prefixed paths, so the prefix goes on only after the
    // full path is made.
    full = full.compare(0, 2, L"\\\\") == 0 ? L"\\\\?\\UNC\\" + full.substr(2) : L"\\\\?\\" + full;
  }
  path = full;
  return true;
}

std::string WindowsErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the function store a pointer to its own buffer in `text`,
  // hence the cast and the LocalFree after copying. IGNORE_INSERTS leaves placeholders such as %1
  // alone, as no arguments are given for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string said = length > 0 ? Utf8OfWide(std::wstring(text, length)) : "";
  if (text != nullptr) LocalFree(text);
  // System messages usually end in a full stop and a line break, which would sit badly before the
  // bracketed code.
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.')) {
    said.pop_back();
  }
  const std::string code = "Windows error " + std::to_string(error);
  return said.empty() ? code : said + " (" + code + ")";
}

std::string OpenFailure(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return "no such file";
    case ERROR_PATH_NOT_FOUND:
      return "no such file (a folder of its path does not exist)";
    case ERROR_ACCESS_DENIED:
      return "permission denied";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "another program holds it locked";
    case ERROR_FILENAME_EXCED_RANGE:
      return "its path is longer than Windows takes";
    case ERROR_INVALID_NAME:
      return "Windows does not take it as a file name";
    default:
      return "Windows cannot open it: " + WindowsErrorText(error);
  }
}

}  // namespace runner
