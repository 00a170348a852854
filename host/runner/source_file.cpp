// Reading programs and scripts through the Windows file functions, so that names in UTF-8,
// long paths and the type of what a name opens are all known.
#include "host/runner/source_file.h"

#include <windows.h>

#include <cstdio>

#include "host/runner/file_names.h"

namespace runner {
namespace {

const std::string kTooLarge = "larger than " + std::to_string(kMostSourceBytes) +
                              " bytes, the most a program or script may be";

// What GetFileType says a handle is, when it is not an ordinary file.
std::string NotAFile(HANDLE file) {
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
      return "";
    case FILE_TYPE_CHAR:
      return "a device, not a file";
    case FILE_TYPE_PIPE:
      return "a pipe, not a file";
    default:
      return "not a file";
  }
}

// Reads at most kMostSourceBytes + 1 bytes: one more says the file is too large.
bool ReadAll(HANDLE file, std::string& bytes, std::string& why) {
  bytes.clear();
  char chunk[1 << 16];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return true;
      why = "cannot read it: " + WindowsErrorText(error);
      return false;
    }
    if (got == 0) return true;
    if (bytes.size() + got > kMostSourceBytes) {
      why = kTooLarge;
      return false;
    }
    bytes.append(chunk, got);
  }
}

}  // namespace

std::string NormalisedText(const std::string& bytes) {
  const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::string text;
  text.reserve(bytes.size() - start);
  for (size_t k = start; k < bytes.size(); ++k) {
    if (bytes[k] != '\r') {
      text += bytes[k];
    } else if (k + 1 == bytes.size() || bytes[k + 1] != '\n') {
      text += '\n';
    }
  }
  return text;
}

bool ReadSourceFile(const std::string& name, std::string& text, std::string& why) {
  std::string bytes;
  if (name == "-") {
    if (!ReadAll(GetStdHandle(STD_INPUT_HANDLE), bytes, why)) return false;
    text = NormalisedText(bytes);
    return true;
  }
  std::wstring path;
  if (!WindowsPath(name, path, why)) return false;
  // Opened before anything else is asked: Wine answers GetFileAttributes for a device or a
  // pipe with an error, but opens it and tells its type. Backup semantics open folders too.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    why = OpenFailure(GetLastError());
    return false;
  }
  why = NotAFile(file);
  BY_HANDLE_FILE_INFORMATION information = {};
  if (why.empty() && GetFileInformationByHandle(file, &information) &&
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    why = "a folder, not a file";
  }
  LARGE_INTEGER size = {};
  if (why.empty() && GetFileSizeEx(file, &size) && size.QuadPart > LONGLONG(kMostSourceBytes)) {
    why = kTooLarge;
  }
  const bool read = why.empty() && ReadAll(file, bytes, why);
  CloseHandle(file);
  if (!read) return false;
  text = NormalisedText(bytes);
  return true;
}

}  // namespace runner
