// Reading the program options of the runner's command line.
#include "host/command_line/program_options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/runner/source_file.h"

namespace command_line {

// True means only that the option was recognised, so the caller must also check why, which is not
// cleared here and has to come in empty. On return i rests on the last argument used, for the
// caller's loop to step past.
bool TakeProgramOption(const std::vector<std::string>& argv, size_t& i, ProgramSwitches& switches,
                       std::string& why) {
  const std::string& option = argv[i];
  if (option == "--language") {
    switches.language = switches.given = true;
    return true;
  }
  if (option != "--mouse" && option != "--input" && option != "--frames") return false;
  switches.given = true;
  if (i + 1 == argv.size()) {
    why = option + " needs a value";
    return true;
  }
  const std::string& value = argv[++i];
  if (option == "--frames") {
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an older error would
    // reject a good count.
    errno = 0;
    const long frames = std::strtol(value.c_str(), &end, 10);
    // For 12x, end stops at the x, so the value is refused rather than read as 12.
    if (value.empty() || *end != '\0' || errno != 0 || frames < 1 || frames > INT_MAX) {
      why = "--frames takes a whole number of frames from 1, not " + value;
    } else {
      switches.options.frameLimit = static_cast<int>(frames);
    }
    return true;
  }
  std::string reason;
  if (option == "--mouse") {
    if (!language::ReadMouseList(value, switches.options.mouse, reason)) why = "--mouse: " + reason;
    return true;
  }
  std::string text;
  if (!runner::ReadSourceFile(value, text, reason)) {
    why = "--input: cannot read " + value + ": " + reason;
    return true;
  }
  if (!language::ReadMouseFile(text, switches.options.mouse, reason)) why = value + ": " + reason;
  return true;
}

bool IsProgram(const std::string& script, const ProgramSwitches& switches) {
  if (switches.language) return true;
  // Standard input, named -, stops here, so it is a program only with --language.
  if (script.size() < 4) return false;
  std::string extension = script.substr(script.size() - 4);
  // tolower is undefined for negative char values, which UTF-8 bytes can give.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".dba";
}

}  // namespace command_line
