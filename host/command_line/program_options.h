// The runner's command-line options for programs in the language: --language (read the input
// as a program whatever its name), --mouse X,Y[,BUTTONS][;...], --input FILE (the same, one
// entry a line) and --frames N. A file whose name ends in .dba is a program too.
#pragma once

#include <string>
#include <vector>

#include "host/language/program_runner.h"

namespace command_line {

struct ProgramSwitches {
  bool language = false;
  bool given = false;  // any of the options appeared
  language::ProgramOptions options;
};

// Takes argv[i] and its value when it is one of the options, advancing i past the value.
// Returns false when it is not one; sets why (and returns true) when its value is bad.
bool TakeProgramOption(const std::vector<std::string>& argv, size_t& i, ProgramSwitches& switches,
                       std::string& why);

// Whether the script is to be read as a program.
bool IsProgram(const std::string& script, const ProgramSwitches& switches);

}  // namespace command_line
