// The nineteen commands of Mirelo.dll as the tests, the runner tests and the benchmarks name
// them: each row of the command table with its ID, command words, result and parameter letters,
// export and help text, the host modules the command checks, and the row text the DLL's string
// table holds for it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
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

// One command a row: its ID, words, letters and export, then its help and the modules it checks.
// clang-format off
inline constexpr Command kCommands[] = {
    {2, "ZR PICK LIMB", 'L', "LLLLLL", "ZR_Basic3D_PickLimb",
     "Camera Number, X, Y, Object Number, Limb Start, Limb End",
     {host::kBasic3D, host::kVectors, host::kCamera}},
    {7, "ZR GET PICK POLY", 'L', "", "ZR_GetPickPoly",
     "", {}},
    {8, "ZR GET CAMERA FOV", 'O', "L", "ZR_Camera_GetCameraFOV",
     "Camera Number", {host::kCamera}},
    {9, "ZR GET CAMERA NEAR", 'O', "L", "ZR_Camera_GetCameraNear",
     "Camera Number", {host::kCamera}},
    {10, "ZR GET CAMERA FAR", 'O', "L", "ZR_Camera_GetCameraFar",
     "Camera Number", {host::kCamera}},
    {11, "ZR GET CAMERA VIEW X", 'L', "L", "ZR_Camera_GetCameraViewX",
     "Camera Number", {host::kCamera}},
    {12, "ZR GET CAMERA VIEW Y", 'L', "L", "ZR_Camera_GetCameraViewY",
     "Camera Number", {host::kCamera}},
    {13, "ZR GET CAMERA VIEW WIDTH", 'L', "L", "ZR_Camera_GetCameraWidth",
     "Camera Number", {host::kCamera}},
    {14, "ZR GET CAMERA VIEW HEIGHT", 'L', "L", "ZR_Camera_GetCameraHeight",
     "Camera Number", {host::kCamera}},
    {15, "ZR GET CAMERA ASPECT", 'O', "L", "ZR_Camera_GetCameraAspect",
     "Camera Number", {host::kCamera}},
    {16, "ZR CONVERT 3D TO 2D", 0, "LFFF", "ZR_Camera_Convert3DTo2D",
     "Camera Number, X, Y, Z", {host::kCamera, host::kVectors, host::kSetup}},
    {17, "ZR CONVERT 3D TO 2D", 0, "LL", "ZR_Camera_Convert3DTo2DVector",
     "Camera Number, Vector3Source", {host::kCamera, host::kVectors, host::kSetup}},
    {18, "ZR CONVERT 2D TO 3D", 0, "LLLF", "ZR_Camera_Convert2DTo3D",
     "Camera Number, X, Y, Distance", {host::kCamera, host::kVectors}},
    {19, "ZR INTERSECT MATRIX", 'O', "LFFFFFF", "ZR_Matrix_IntersectMatrix",
     "Matrix Number, X, Y, Z, ToX, ToY, ToZ", {host::kMatrix}},
    {20, "ZR PICK MATRIX", 'L', "LLLLL", "ZR_Matrix_PickMatrix",
     "Camera Number, X, Y, Matrix Start, Matrix End",
     {host::kCamera, host::kMatrix, host::kVectors}},
    {21, "ZR GET MATRIX4 ELEMENT", 'O', "LL", "ZR_Vectors_GetMatrixElement",
     "Matrix4Source, Element Number", {host::kVectors}},
    {22, "ZR SET MATRIX4 ELEMENT", 0, "LLF", "ZR_Vectors_SetMatrixElement",
     "Matrix4Result, Element Number, Value", {host::kVectors}},
    {23, "ZR SET PROJECTION MATRIX4", 0, "LL", "ZR_Vectors_SetProjectionMatrix",
     "Camera Number, Matrix4Source", {host::kVectors}},
    {24, "ZR INTERSECT LIMB", 'O', "LLFFFFFF", "ZR_Basic3D_IntersectLimb",
     "Object Number, Limb Number, X, Y, Z, ToX, ToY, ToZ",
     {host::kBasic3D, host::kVectors, host::kCamera}},
};
// clang-format on

// The DLL's exports besides the commands.
inline constexpr const char* kEntryPointExports[] = {
    "?Constructor@@YAXXZ",
    "?Destructor@@YAXXZ",
    "?ReceiveCoreDataPtr@@YAXPAX@Z",
};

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

// The command with this export; a name that is none of the nineteen is a fault of the calling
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
