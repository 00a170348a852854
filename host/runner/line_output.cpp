// The run's output and its bound.
#include "host/runner/line_output.h"

namespace runner {
namespace {

// One run per process: the count is the process's.
unsigned long long mostBytes = kDefaultMostOutputBytes;
unsigned long long written = 0;

}  // namespace

void SetMostOutputBytes(unsigned long long bytes) { mostBytes = bytes; }

void WriteLine(FILE* out, const std::string& line) {
  if (out == nullptr) return;
  const unsigned long long bytes = line.size() + 1;
  if (bytes > mostBytes - written) throw OutputBoundPassed{mostBytes};
  written += bytes;
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

std::string OutputBoundReason(const OutputBoundPassed& passed) {
  return "the run's output would pass its bound of " + std::to_string(passed.bound) +
         " bytes (--max-output raises it)";
}

}  // namespace runner
