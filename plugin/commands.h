// Every function Mirelo.dll exports, declared from the rows of resources/commands.def. All are
// cdecl; a result of letter O in the command table is a double on the x87 stack, letter L a
// 32-bit integer.
#pragma once

extern "C" {

#define MIRELO_ENTRY_POINT(decoratedName, function, parameters) void __cdecl function parameters;
#define MIRELO_COMMAND(id, words, result, exportName, parameters, help, checks) \
  result __cdecl exportName parameters;
#include "resources/commands.def"

}  // extern "C"
