// A recorder of the plug-in's calls into the host, for tests that run the plug-in's own
// objects: Record puts a wrapper in place of an entry of hostBinding that logs the call as
// "Name(argument, argument)" into recordedCalls and passes it on to the entry it replaced.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "host/common/float_bits.h"

namespace support {

inline std::vector<std::string> recordedCalls;

// "name(a, b)", with floats to nine digits so that each reads back as the float it was.
template <class... Args>
std::string CallText(const char* name, Args... args) {
  std::ostringstream text;
  text.precision(9);
  text << name << "(";
  [[maybe_unused]] const char* separator = "";
  ((text << separator << args, separator = ", "), ...);
  text << ")";
  return text.str();
}

// A call's text and the float its 32-bit result carries: "name(a) = 1.5".
inline std::string WithFloatResult(const std::string& call, float value) {
  std::ostringstream text;
  text.precision(9);
  text << call << " = " << value;
  return text.str();
}

// CallAndFloatResult is for the getters whose 32-bit result is a float's bits.
enum class Logged { Call, CallAndFloatResult };

// One wrapper per recorded entry point; `Tag` keeps entries of the same type apart.
template <int Tag, class R, class... Params>
struct Recorder {
  static inline R(__cdecl* original)(Params...) = nullptr;
  static inline const char* name = nullptr;
  static inline Logged logged = Logged::Call;

  static R __cdecl Call(Params... args) {
    const std::string call = CallText(name, args...);
    if constexpr (std::is_void_v<R>) {
      recordedCalls.push_back(call);
      original(args...);
    } else {
      const R result = original(args...);
      if constexpr (std::is_integral_v<R>) {
        if (logged == Logged::CallAndFloatResult) {
          recordedCalls.push_back(WithFloatResult(call, FloatOf(static_cast<uint32_t>(result))));
          return result;
        }
      }
      recordedCalls.push_back(call);
      return result;
    }
  }
};

template <int Tag, class R, class... Params>
void Record(R(__cdecl*& entry)(Params...), const char* name, Logged logged = Logged::Call) {
  using Wrapped = Recorder<Tag, R, Params...>;
  ASSERT_NE(entry, nullptr) << name;
  Wrapped::original = entry;
  Wrapped::name = name;
  Wrapped::logged = logged;
  entry = &Wrapped::Call;
}

}  // namespace support
