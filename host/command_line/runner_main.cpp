// mirelo-host: runs a script of scene and plug-in statements against Mirelo.dll in the
// stand-in runtime and writes one JSON line per plug-in call to standard output.
// Exit codes: 0 done, 1 bad command line, 2 script error, 3 cannot load the runtime or the
// plug-in, 4 the plug-in faulted during a call, 5 any other fatal error (out of memory, an
// abort, a fault outside a plug-in call). Every failure writes one line to standard error.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "host/command_line/program_options.h"
#include "host/runner/file_names.h"
#include "host/runner/line_output.h"
#include "host/runner/plugin_scene.h"
#include "host/runner/source_file.h"

namespace {

constexpr int kDone = 0;
constexpr int kUsage = 1;
constexpr int kScriptError = 2;
constexpr int kCannotLoad = 3;
constexpr int kPluginFault = 4;
constexpr int kFatal = 5;

const char kUsageText[] =
    "usage: mirelo-host [--without MODULE[,MODULE...]] [--plugin PATH]\n"
    "                   [--language] [--mouse X,Y[,BUTTONS][;...]] [--input FILE] [--frames N]\n"
    "                   [--max-output BYTES] [--max-work UNITS] [SCRIPT | -]\n"
    "  Runs SCRIPT (standard input when it is - or missing) and writes one JSON line per\n"
    "  plug-in call. MODULE: basic3d, camera, vectors, setup, matrix: the plug-in does not get\n"
    "  that module (camera and setup are not loaded; the others stay loaded for the scene but\n"
    "  are left out of the core data).\n"
    "  A SCRIPT ending in .dba, or any with --language, is a program in the language; it also\n"
    "  writes a line for each PRINT, TEXT and SYNC. --mouse or --input (one X, Y[, BUTTONS] a\n"
    "  line) give the mouse of each frame; the run ends after N frames (--frames; by default\n"
    "  one per mouse entry, at least one).\n"
    "  A run ends with an error when its output would pass BYTES (--max-output, 67108864\n"
    "  unless given) or its work passes UNITS (--max-work, 500000000 unless given).\n"
    "  SCRIPT is read as UTF-8 and may hold at most 8388608 bytes.\n";

// Ends the run with one line on standard error, written without allocating: it may be that
// memory has run out.
[[noreturn]] void Fatal(const char* what) {
  std::fputs("mirelo-host: fatal error: ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
  ExitProcess(kFatal);
}

// A fault inside a plug-in call ends the run with its location instead of a crash dialog; any
// other fault is the runner's own or the stand-in modules'.
LONG WINAPI ReportFault(EXCEPTION_POINTERS* info) {
  const runner::PluginScene::Location& where = runner::PluginScene::Current();
  const unsigned long code = info->ExceptionRecord->ExceptionCode;
  if (!where.inPluginCall) {
    static char text[64];
    std::snprintf(text, sizeof text, "exception 0x%08lx outside a plug-in call", code);
    Fatal(text);
  }
  std::fprintf(stderr, "%s:%d: error: the plug-in faulted in %s (exception 0x%08lx)\n",
               where.file.c_str(), where.line, where.words.c_str(), code);
  std::fflush(stderr);
  ExitProcess(kPluginFault);
}

// An exception nothing caught, such as running out of memory.
[[noreturn]] void ReportUncaught() {
  if (std::current_exception() != nullptr) {
    try {
      std::rethrow_exception(std::current_exception());
    } catch (const std::bad_alloc&) {
      Fatal("out of memory");
    } catch (const std::exception& e) {
      Fatal(e.what());
    } catch (...) {
    }
  }
  Fatal("an exception nothing caught");
}

// abort() in the runner or in a module, as a module's own uncaught exception ends; named with
// the statement when it comes during a plug-in call.
void ReportAbort(int) {
  const runner::PluginScene::Location& where = runner::PluginScene::Current();
  if (!where.inPluginCall) Fatal("aborted");
  static char text[128];
  std::snprintf(text, sizeof text, "aborted during %.64s at line %d", where.words.c_str(),
                where.line);
  Fatal(text);
}

// Takes the modules of a comma-separated list away from the plug-in.
bool Without(const std::string& list, host::RuntimeOptions& options) {
  const std::map<std::string, unsigned> kBits = {{"basic3d", host::kBasic3D},
                                                 {"camera", host::kCamera},
                                                 {"vectors", host::kVectors},
                                                 {"setup", host::kSetup},
                                                 {"matrix", host::kMatrix}};
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    const auto named = kBits.find(list.substr(start, comma - start));
    if (named == kBits.end()) return false;
    const unsigned bit = named->second;
    options.coreDataModules &= ~bit;
    if (bit == host::kCamera || bit == host::kSetup) options.loadedModules &= ~bit;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// The command line as UTF-8, whatever the ANSI code page: file names keep every character.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr || count != argc) {
    arguments.assign(argv, argv + argc);
  } else {
    for (int i = 0; i < count; ++i) arguments.push_back(runner::Utf8OfWide(wide[i]));
  }
  if (wide != nullptr) LocalFree(wide);
  return arguments;
}

// A bound's value: a whole number from 1.
bool ReadBound(const std::string& text, unsigned long long& value) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text.c_str(), &end, 10);
  return errno == 0 && value >= 1 && value <= 1000000000000000000ull;
}

// Writes the problem and how to use the runner; false, for the caller to stop.
bool Usage(const char* problem) {
  std::fprintf(stderr, "mirelo-host: %s\n%s", problem, kUsageText);
  return false;
}

// What the command line asks for.
struct Invocation {
  host::RuntimeOptions options;
  std::string script = "-";
  command_line::ProgramSwitches program;
};

// Reads the command line into run; false when the run ends here, with its exit code.
bool ReadArguments(const std::vector<std::string>& argv, Invocation& run, int& exitCode) {
  bool haveScript = false;
  exitCode = kUsage;
  for (size_t i = 1; i < argv.size(); ++i) {
    std::string optionWhy;
    if (command_line::TakeProgramOption(argv, i, run.program, optionWhy)) {
      if (!optionWhy.empty()) return Usage(optionWhy.c_str());
      continue;
    }
    const std::string& arg = argv[i];
    if (arg == "--help") {
      std::fputs(kUsageText, stdout);
      exitCode = kDone;
      return false;
    }
    if (arg == "--max-output" || arg == "--max-work") {
      unsigned long long value = 0;
      if (i + 1 == argv.size() || !ReadBound(argv[i + 1], value)) {
        return Usage((arg + " takes a whole number from 1").c_str());
      }
      ++i;
      if (arg == "--max-output") {
        runner::SetMostOutputBytes(value);
      } else {
        run.program.options.mostWork = static_cast<long long>(value);
      }
    } else if (arg == "--without" || arg == "--plugin") {
      if (i + 1 == argv.size()) return Usage((arg + " needs a value").c_str());
      const std::string value = argv[++i];
      if (arg == "--plugin") {
        run.options.pluginPath = value;
      } else if (!Without(value, run.options)) {
        return Usage(("unknown module in " + value).c_str());
      }
    } else if (!haveScript && (arg == "-" || arg.rfind("--", 0) != 0)) {
      run.script = arg;
      haveScript = true;
    } else {
      return Usage(("unexpected argument " + arg).c_str());
    }
  }
  if (run.program.given && !command_line::IsProgram(run.script, run.program)) {
    return Usage("--mouse, --input and --frames are for programs (.dba, or --language)");
  }
  return true;
}

}  // namespace

int main(int argc, char** ansiArgv) {
  std::set_terminate(ReportUncaught);
  std::signal(SIGABRT, ReportAbort);
  SetUnhandledExceptionFilter(ReportFault);
  _setmode(_fileno(stdout), _O_BINARY);
  Invocation run;
  int exitCode = kDone;
  if (!ReadArguments(Utf8Arguments(argc, ansiArgv), run, exitCode)) return exitCode;
  const bool isProgram = command_line::IsProgram(run.script, run.program);

  std::string text;
  std::string unread;
  const std::string name = run.script == "-" ? "<stdin>" : run.script;
  if (!runner::ReadSourceFile(run.script, text, unread)) {
    std::fprintf(stderr, "%s: error: cannot read the %s: %s\n", name.c_str(),
                 isProgram ? "program" : "script", unread.c_str());
    return kScriptError;
  }

  host::Runtime runtime(run.options);
  if (runtime.plugin() == nullptr || !runtime.error().empty()) {
    std::fprintf(stderr, "mirelo-host: cannot load the plug-in: %s", runtime.error().c_str());
    return kCannotLoad;
  }
  runner::PluginScene runner(runtime);
  std::string why;
  if (!runner.Load(why)) {
    std::fprintf(stderr, "mirelo-host: cannot use the plug-in: %s\n", why.c_str());
    return kCannotLoad;
  }
  runner.SetOutput(stdout);
  language::ProgramOptions& options = run.program.options;
  if (!isProgram) {
    options.scales = language::Scales::kFactors;
    options.dialect = language::Dialect::kScript;
  }
  std::string message;
  if (!language::RunProgram(runner, name, text, options, stdout, message)) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kScriptError;
  }
  return kDone;
}
