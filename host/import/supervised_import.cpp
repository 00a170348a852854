// The supervised import: the child imports and writes the mesh file, and sends its reason
// through a pipe when it fails; the parent reads it and tells how the child ended.
#include "host/import/supervised_import.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/import/model_import.h"

namespace import {
namespace {

// Keeps a crash or a runaway import away from the caller by doing the work in a forked child.
// RunChild sets the limits, imports, writes the file and exits with 0 or 1, sending its reason
// through the pipe on failure. ImportSupervised reads the pipe to its end, then waits for the
// child and turns exit code, signal and text into its result. WriteFile fills a .part file and
// renames it last, so the output path receives only a complete file.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& why) {
  const std::string part = path + ".part";
  FILE* out = std::fopen(part.c_str(), "wb");
  bool ok = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Buffered bytes may be written only at the close, so its result counts too; it stands left of
  // && so that the file is closed even after a failed write.
  if (out != nullptr) ok = std::fclose(out) == 0 && ok;
  ok = ok && std::rename(part.c_str(), path.c_str()) == 0;
  if (!ok) {
    why = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(part.c_str());
  }
  return ok;
}

void Limit(int resource, rlim_t most) {
  struct rlimit limit = {most, most};
  setrlimit(resource, &limit);
}

[[noreturn]] void RunChild(const std::string& model, const std::string& output, int reasons) {
  Limit(RLIMIT_CPU, kMostSeconds);
  Limit(RLIMIT_AS, kMostBytes);
  Limit(RLIMIT_CORE, 0);
  std::string why;
  bool ok = false;
  try {
    std::vector<meshfile::Mesh> meshes;
    ok = ImportModel(model, meshes, why) && WriteFile(output, meshfile::Write(meshes), why);
  } catch (const std::bad_alloc&) {
    why = "it needs more than " + std::to_string(kMostBytes >> 30) + " GiB of memory";
  } catch (const std::exception& e) {
    why = std::string("the import library failed: ") + e.what();
  }
  if (!ok && write(reasons, why.data(), why.size()) < 0) why.clear();
  // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
  // otherwise run or be flushed a second time.
  _exit(ok ? 0 : 1);
}

}  // namespace

bool ImportSupervised(const std::string& model, const std::string& output, std::string& why) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    why = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  const pid_t child = fork();
  if (child < 0) {
    why = std::string("cannot start the import: ") + std::strerror(errno);
    return false;
  }
  if (child == 0) {
    close(pipeEnds[0]);
    RunChild(model, output, pipeEnds[1]);
  }
  // The read below sees the end only once every write end is closed, so the parent must close its
  // own first.
  close(pipeEnds[1]);
  std::string reason;
  char buffer[512];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) reason.append(buffer, size_t(n));
    if (n < 0 && errno != EINTR) break;
  }
  close(pipeEnds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  if (WIFEXITED(status)) {
    why = reason.empty() ? "the import failed" : reason;
  } else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
    why = "it takes more than " + std::to_string(kMostSeconds) + " seconds to import";
  } else {
    why = "the import library crashed on it (signal " +
          std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0) + ")";
  }
  std::remove(output.c_str());
  return false;
}

}  // namespace import
