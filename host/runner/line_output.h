// Every JSON line the runner writes goes through WriteLine, which counts the bytes of the run's
// output: a run that loops printing stops at its bound instead of filling the disk.
#pragma once

#include <cstdio>
#include <string>

namespace runner {

constexpr unsigned long long kDefaultMostOutputBytes = 64ull << 20;

// Thrown, with nothing written, by the line that would take the output past its bound.
struct OutputBoundPassed {
  unsigned long long bound;
};

// The bound of the whole run, newlines included (--max-output).
void SetMostOutputBytes(unsigned long long bytes);

// Writes the line and a newline to `out` and flushes it; nothing for a null `out`.
void WriteLine(FILE* out, const std::string& line);

// "the run's output would pass its bound of N bytes (--max-output raises it)"
std::string OutputBoundReason(const OutputBoundPassed& passed);

}  // namespace runner
