// The runner's output: one JSON line per plug-in call. Floats are written with the fewest
// digits that read back to the same 32-bit value, but whole digits below a billion in full
// (640, not 6.4e+02); non-finite values as the strings "nan", "inf" and "-inf".
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "host/runner/command_table.h"
#include "host/runner/plugin_call.h"
#include "host/runtime/host_runtime.h"

namespace runner {

std::string JsonFloat(float value);
// A double result: as a float when it holds a float's value exactly, else with the fewest
// digits that read back to the same double.
std::string JsonDouble(double value);
// A JSON string in UTF-8 whatever the text holds: each byte that is not part of a well-formed
// UTF-8 sequence becomes U+FFFD, and control characters are escaped.
std::string JsonString(const std::string& text);

struct CallRecord {
  int line = 0;
  const CommandRow* row = nullptr;
  const uint32_t* slots = nullptr;  // one per parameter letter of the row
  CallValue result;
  host::PickResult pick = {};
  std::vector<host::MessageBoxCall> messages;
};

// {"line":…,"command":…,"export":…,"letters":…,"args":[…],"result":…,
//  "pick":{"x":…,"y":…,"z":…,"distance":…},"messages":[{"text":…,"caption":…,"style":…,
//  "owner":null}]}
std::string CallLine(const CallRecord& call);

}  // namespace runner
