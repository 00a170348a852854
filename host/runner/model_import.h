// LOAD OBJECT's import of a model file: the native tool mirelo-import, a Linux program that the
// environment variable MIRELO_IMPORT names by its Linux path, started through Wine on the
// model, and the mesh file it writes read back. The tool is started with its arguments quoted
// as a Windows command line, never through a shell, and gives its answer in a file, since Wine
// neither waits for a Linux program nor passes it standard handles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runner {

// How long the runner waits for the tool's answer, beyond the tool's own limit of 60 seconds.
constexpr unsigned kImportWaitSeconds = 120;

// The mesh file of the model at `path` (absolute, or relative to the current folder); false
// with the reason.
bool ImportModelFile(const std::string& path, std::vector<uint8_t>& meshFile, std::string& why);

// `text` as one argument of a Windows command line, so that the program's argv holds it as is.
std::wstring QuotedArgument(const std::wstring& text);

}  // namespace runner
