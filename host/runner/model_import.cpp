// Running mirelo-import under Wine: Wine's own functions turn Windows paths into Linux ones
// and back, the tool writes the mesh file and then its answer into files beside a reserved
// temporary name, and the runner waits for the answer.
#include "host/runner/model_import.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "host/basic3d/mesh_file.h"
#include "host/common/module_export.h"
#include "host/runner/file_names.h"

namespace runner {
namespace {

using UnixNameFunction = char*(CDECL*)(const WCHAR*);
using DosNameFunction = WCHAR*(CDECL*)(const char*);

// The pause between two looks for the answer file; at 5 ms, the 120 seconds of kImportWaitSeconds
// allow 24000 looks.
constexpr DWORD kPollMilliseconds = 5;

// FindWine must have succeeded before Unix or Dos is called, as neither tests its function
// pointer.
struct WineNames {
  UnixNameFunction unixName = nullptr;
  DosNameFunction dosName = nullptr;

  // The Linux path of a Windows path, as UTF-16; false when there is none.
  bool Unix(const std::wstring& path, std::wstring& out) const {
    char* name = unixName(path.c_str());
    if (name == nullptr) return false;
    out = WideOfUtf8(name);
    // Wine allocates the returned name on the process heap and leaves it to the caller, so it is
    // freed here once it has been copied.
    HeapFree(GetProcessHeap(), 0, name);
    return true;
  }
  bool Dos(const std::wstring& path, std::wstring& out) const {
    // This direction takes a byte string, so the path goes in as UTF-8; the temporary holding it
    // lives until the call returns.
    WCHAR* name = dosName(Utf8OfWide(path).c_str());
    if (name == nullptr) return false;
    out = name;
    HeapFree(GetProcessHeap(), 0, name);
    return true;
  }
};

// Wine's kernel32 has these two exports and Windows' own does not, so a failed lookup means the
// runner is not under Wine. Both are needed, since paths are converted in both directions.
bool FindWine(WineNames& wine) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return false;
  wine.unixName = ExportOf<UnixNameFunction>(kernel, "wine_get_unix_file_name");
  wine.dosName = ExportOf<DosNameFunction>(kernel, "wine_get_dos_file_name");
  return wine.unixName != nullptr && wine.dosName != nullptr;
}

// False for a folder as well as for a path whose attributes cannot be read.
bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A reserved temporary name and the files the tool writes beside it, removed at the end.
class TemporaryFiles {
 public:
  bool Reserve() {
    WCHAR folder[MAX_PATH + 1];
    WCHAR name[MAX_PATH + 1];
    // With 0 as its number, GetTempFileNameW picks an unused name and creates an empty file there,
    // which holds the name for this run.
    if (GetTempPathW(MAX_PATH + 1, folder) == 0 || GetTempFileNameW(folder, L"mir", 0, name) == 0)
      return false;
    base_ = name;
    return true;
  }
  std::wstring Mesh() const { return base_ + L".mesh"; }
  std::wstring Answer() const { return base_ + L".answer"; }
  ~TemporaryFiles() {
    // base_ is set only when Reserve succeeds, so after a failure there is nothing to delete.
    if (base_.empty()) return;
    // Some of these may not exist, depending on how far the import came; DeleteFileW then just
    // fails, and its result is ignored.
    for (const std::wstring& path : {Mesh(), Answer(), Mesh() + L".part", Answer() + L".part"})
      DeleteFileW(path.c_str());
    DeleteFileW(base_.c_str());
  }

 private:
  std::wstring base_;
};

bool ReadFileBytes(const std::wstring& path, std::vector<uint8_t>& bytes, size_t most) {
  // Opening at the end makes tellg give the size, so a file over the bound is refused before
  // memory is taken for it. An empty file reads successfully as no bytes.
  std::ifstream in(path.c_str(), std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<unsigned long long>(size) > most) return false;
  bytes.resize(size_t(size));
  in.seekg(0);
  return bool(in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)));
}

bool Start(const std::wstring& tool, const std::wstring& commandLine, std::string& why) {
  // CreateProcessW may write into the command line it is given, so it gets a copy of its own.
  std::wstring line = commandLine;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(tool.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    why = "cannot start the import tool (Windows error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // Closing the handles does not end the process; it only gives up the runner's hold on it. The
  // outcome is learned from the answer file.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// The file's presence is the whole signal, and its content is left to the caller. Time is counted
// as the sum of the pauses.
bool WaitForAnswer(const std::wstring& answer) {
  for (DWORD waited = 0; waited < kImportWaitSeconds * 1000; waited += kPollMilliseconds) {
    if (IsFile(answer)) return true;
    Sleep(kPollMilliseconds);
  }
  return false;
}

// The tool's Windows path from MIRELO_IMPORT; false with the reason.
bool FindTool(const WineNames& wine, std::wstring& tool, std::string& why) {
  WCHAR value[4096];
  const DWORD length = GetEnvironmentVariableW(L"MIRELO_IMPORT", value, 4096);
  // The length is 0 when the variable is unset or empty. When the value does not fit, it is the
  // size needed including the terminator, hence at least 4096.
  if (length == 0 || length >= 4096) {
    why =
        "MIRELO_IMPORT names no import tool (bin/mirelo-host sets it to the native build's "
        "mirelo-import)";
    return false;
  }
  // The variable holds a Linux path, while the file test and CreateProcessW take a Windows one.
  if (!wine.Dos(value, tool) || !IsFile(tool)) {
    why = "the import tool is not built: no file " + std::string(value, value + length) +
          " (make build builds it)";
    return false;
  }
  return true;
}

}  // namespace

// A quote inside the text gets a backslash: a"b becomes "a\"b". With one backslash already before
// the quote, 2 * 1 + 1 = 3 are written, which the program reads as one backslash and a quote.
std::wstring QuotedArgument(const std::wstring& text) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : text) {
    // Backslashes are held back and counted, since how many to write depends on the character
    // after them.
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them; then each is doubled.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, L'\\');
  return out + L"\"";
}

// The content of meshFile counts only when the result is true; a read that fails halfway may
// already have resized it.
bool ImportModelFile(const std::string& path, std::vector<uint8_t>& meshFile, std::string& why) {
  WineNames wine;
  if (!FindWine(wine)) {
    why = "models are imported by a Linux tool, which needs Wine";
    return false;
  }
  std::wstring full;
  if (!WindowsPath(path, full, why)) return false;
  // Wine answers a device or a pipe with ERROR_INVALID_PARAMETER; the tool, which sees the
  // Linux file, tells what it is.
  const DWORD attributes = GetFileAttributesW(full.c_str());
  // The error is read at once, before another call can replace it; 0 stands for attributes that
  // were read.
  const DWORD error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
    why = OpenFailure(error);
    return false;
  }
  // INVALID_FILE_ATTRIBUTES has every bit set, the folder bit too, so the bit means something only
  // when error is 0.
  if (error == 0 && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    why = "a folder, not a file";
    return false;
  }
  std::wstring model;
  if (!wine.Unix(full, model)) {
    why = "Wine finds no Linux path for it";
    return false;
  }
  std::wstring tool;
  if (!FindTool(wine, tool, why)) return false;
  // Declared before the tool starts, so every return below, a timeout included, removes the files.
  TemporaryFiles files;
  std::wstring mesh, answer;
  // Reserve comes first because both names are built on the reserved one. The tool gets the Linux
  // forms, while the runner goes on using the Windows ones.
  if (!files.Reserve() || !wine.Unix(files.Mesh(), mesh) || !wine.Unix(files.Answer(), answer)) {
    why = "cannot make a temporary file";
    return false;
  }
  const std::wstring commandLine = QuotedArgument(tool) + L" --answer " + QuotedArgument(answer) +
                                   L" " + QuotedArgument(model) + L" " + QuotedArgument(mesh);
  if (!Start(tool, commandLine, why)) return false;
  if (!WaitForAnswer(files.Answer())) {
    why = "the import tool gave no answer in " + std::to_string(kImportWaitSeconds) + " seconds";
    return false;
  }
  std::vector<uint8_t> text;
  // The result can be ignored: an answer that is missing or over 4096 bytes leaves text empty,
  // which is not "ok" and so ends as a failure below.
  ReadFileBytes(files.Answer(), text, 4096);
  std::string reply(text.begin(), text.end());
  while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r')) reply.pop_back();
  if (reply != "ok") {
    // The 7 is the length of "error: ", so "error: no meshes" gives the reason "no meshes".
    // Another answer gets the general reason.
    why = reply.compare(0, 7, "error: ") == 0 ? reply.substr(7) : "the import tool failed";
    return false;
  }
  if (!ReadFileBytes(files.Mesh(), meshFile, size_t(meshfile::kMostFileBytes))) {
    why = "cannot read the mesh file the import tool wrote";
    return false;
  }
  return true;
}

}  // namespace runner
