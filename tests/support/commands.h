// The commands of Mirelo.dll as the tests, the runner tests and the benchmarks name them, made
// from the rows of resources/commands.def: each row of the command table with its ID, command
// words, result and parameter letters, export and help text, the host modules the command
// checks, and the row text the DLL's string table holds for it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "host/runtime/host_runtime.h"

namespace support {

struct Command {
  unsigned id;
  const char* words;       // "ZR GET CAMERA FOV"
  char result;             // 'L' or 'O' when the command returns a value, else 0
  const char* parameters;  // one letter per parameter, 'L' or 'F'
  const char* exportName;
  const char* help;  // empty for a command without parameters
  // The host modules the command checks before it does anything, in its order; 0 past the last.
  host::ModuleBit checks[3];
};

// The type letters of a C signature, as the command table gives them: a result of double is
// O, of int L, void none; an int parameter is L, a float F. Any other type does not compile.
template <class Type>
constexpr char ResultLetter() {
  if constexpr (std::is_same_v<Type, double>) return 'O';
  if constexpr (std::is_same_v<Type, int>) return 'L';
  static_assert(std::is_same_v<Type, double> || std::is_same_v<Type, int> || std::is_void_v<Type>,
                "a command returns double, int or nothing");
  return 0;
}

template <class Type>
constexpr char ParameterLetter() {
  static_assert(std::is_same_v<Type, int> || std::is_same_v<Type, float>,
                "a command takes int and float parameters");
  return std::is_same_v<Type, int> ? 'L' : 'F';
}

template <class Signature>
struct Letters;
template <class Result, class... Parameters>
struct Letters<Result(Parameters...)> {
  static constexpr char result = ResultLetter<Result>();
  static constexpr char parameters[] = {ParameterLetter<Parameters>()..., '\0'};
};

namespace rows {

// The module names of the rows' checks.
inline constexpr host::ModuleBit Basic3D = host::kBasic3D;
inline constexpr host::ModuleBit Camera = host::kCamera;
inline constexpr host::ModuleBit Vectors = host::kVectors;
inline constexpr host::ModuleBit Setup = host::kSetup;
inline constexpr host::ModuleBit Matrix = host::kMatrix;

#define MIRELO_CHECKS(...) \
  { __VA_ARGS__ }
#define MIRELO_COMMAND(id, words, resultType, exportName, parameterList, help, checks) \
  {id,                                                                                 \
   words,                                                                              \
   Letters<resultType parameterList>::result,                                          \
   Letters<resultType parameterList>::parameters,                                      \
   #exportName,                                                                        \
   help,                                                                               \
   MIRELO_CHECKS checks},
inline constexpr Command kCommands[] = {
#include "resources/commands.def"
};

#define MIRELO_ENTRY_POINT(decoratedName, function, parameters) decoratedName,
inline constexpr const char* kEntryPointExports[] = {
#include "resources/commands.def"
};
#undef MIRELO_CHECKS

}  // namespace rows

// The commands in string ID order.
using rows::kCommands;
// The DLL's exports besides the commands.
using rows::kEntryPointExports;

// The row as the string table holds it: "WORDS[%LETTERS%EXPORT%HELP", where "[" marks a command
// that returns a value and "%HELP" is left out for a command without parameters.
inline std::string RowText(const Command& command) {
  std::string text = command.words;
  if (command.result != 0)
    text += std::string("[%") + command.result;
  else
    text += "%";
  text += std::string(command.parameters) + "%" + command.exportName;
  if (*command.help != '\0') text += std::string("%") + command.help;
  return text;
}

// The command with this export; a name that is none of the commands is a fault of the calling
// test and stops the program.
inline const Command& CommandOf(const std::string& exportName) {
  for (const Command& command : kCommands) {
    if (exportName == command.exportName) return command;
  }
  std::fprintf(stderr, "no command exports %s\n", exportName.c_str());
  std::abort();
}

// The modules the command checks, in its order.
inline std::vector<host::ModuleBit> ChecksOf(const Command& command) {
  std::vector<host::ModuleBit> modules;
  for (host::ModuleBit module : command.checks) {
    if (module != 0) modules.push_back(module);
  }
  return modules;
}

}  // namespace support
