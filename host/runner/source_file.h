// Reading the text of a program or script: a file or standard input, at most kMostSourceBytes,
// as UTF-8 with or without a byte order mark, its line ends (CR LF, LF or CR alone) made LF.
// Anything that is not an ordinary file (a device, a pipe, a folder) is refused at once with
// its true reason, so that nothing is read without end.
#pragma once

#include <cstddef>
#include <string>

namespace runner {

constexpr size_t kMostSourceBytes = 8u << 20;

// The text of the file named `name` (UTF-8), or of standard input for "-"; false with the
// reason (without the name, which the caller puts in front).
bool ReadSourceFile(const std::string& name, std::string& text, std::string& why);

// The text with its byte order mark left out and every line end made LF.
std::string NormalisedText(const std::string& bytes);

}  // namespace runner
