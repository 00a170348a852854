// Text, frames, the mouse, and the math and string functions. Angles are degrees, as the
// runtime's trigonometry takes them.
#include "host/language/core_builtins.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "host/language/keys.h"

namespace language {
namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// A function of one float giving a float.
void FloatFunction(Vocabulary& v, const char* name, double (*f)(double)) {
  v.AddFunction(name, {1}, [f](const Call& c) {
    return Value::Float(static_cast<float>(f(static_cast<double>(c.Float(0)))));
  });
}

double Degrees(double radians) { return radians / kRadiansPerDegree; }
double SinDegrees(double a) { return std::sin(a * kRadiansPerDegree); }
double CosDegrees(double a) { return std::cos(a * kRadiansPerDegree); }
double TanDegrees(double a) { return std::tan(a * kRadiansPerDegree); }
double Sqrt(double a) { return std::sqrt(a); }

// Frames, text, the keys and the mouse. The runner draws nothing, so only SYNC itself does
// anything of the frame statements.
void AddFramesAndInput(Vocabulary& v, Session* s) {
  v.AddStatement("SYNC", {0}, [s](const Call& c) {
    s->EndFrame(c.place);
    return Value();
  });
  // There is no keyboard to wait for: WAIT KEY and SUSPEND FOR KEY take the key as pressed
  // at once.
  for (const char* name :
       {"SYNC ON", "SYNC OFF", "CLS", "HIDE MOUSE", "SHOW MOUSE", "WAIT KEY", "SUSPEND FOR KEY"}) {
    v.AddStatement(name, {0}, [](const Call&) { return Value(); });
  }
  v.AddStatement("SYNC RATE", {1}, [](const Call& c) {
    c.Int(0);
    return Value();
  });
  // The keys held in this frame, as the input gives them: UPKEY() to CONTROLKEY().
  for (const NamedKey& key : kNamedKeys) {
    const int scancode = key.scancode;
    std::string name = key.name;
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    v.AddFunction(name + "KEY", {0}, [s, scancode](const Call&) {
      return Value::Integer(s->KeyHeld(scancode) ? 1 : 0);
    });
  }
  v.AddFunction("KEYSTATE", {1},
                [s](const Call& c) { return Value::Integer(s->KeyHeld(c.Int(0)) ? 1 : 0); });
  v.AddFunction("SCANCODE", {0}, [s](const Call&) {
    const std::vector<int>& keys = s->Keys();
    return Value::Integer(keys.empty() ? 0 : keys.front());
  });
  v.AddFunction("INKEY$", {0}, [s](const Call&) { return Value::String(s->KeyText()); });
  for (const bool centred : {false, true}) {
    v.AddStatement(centred ? "CENTER TEXT" : "TEXT", {3}, [s, centred](const Call& c) {
      s->output().Text(c.place, c.Int(0), c.Int(1), c.String(2), centred);
      return Value();
    });
  }

  v.AddFunction("MOUSEX", {0}, [s](const Call&) { return Value::Integer(s->Mouse().x); });
  v.AddFunction("MOUSEY", {0}, [s](const Call&) { return Value::Integer(s->Mouse().y); });
  v.AddFunction("MOUSECLICK", {0}, [s](const Call&) { return Value::Integer(s->Mouse().buttons); });
}

// The math and string functions, and the random numbers.
void AddMathAndStrings(Vocabulary& v, Session* s) {
  v.AddFunction("ABS", {1}, [](const Call& c) {
    const Value& a = c.arguments[0];
    if (a.type == Type::kFloat) return Value::Float(std::fabs(a.real));
    const int32_t n = c.Int(0);
    return Value::Integer(n < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(n)) : n);
  });
  // The integer part: the fraction dropped, toward zero.
  v.AddFunction("INT", {1}, [](const Call& c) { return Value::Integer(c.Int(0)); });
  FloatFunction(v, "SQRT", Sqrt);
  FloatFunction(v, "SIN", SinDegrees);
  FloatFunction(v, "COS", CosDegrees);
  FloatFunction(v, "TAN", TanDegrees);
  // The angle in [0, 360).
  v.AddFunction("WRAPVALUE", {1}, [](const Call& c) {
    const double a = std::fmod(static_cast<double>(c.Float(0)), 360.0);
    const float wrapped = static_cast<float>(a < 0.0 ? a + 360.0 : a);
    // A tiny negative angle rounds up to 360, and a whole turn back leaves -0: both are 0.
    return Value::Float(wrapped >= 360.0f || wrapped == 0.0f ? 0.0f : wrapped);
  });
  // current + (destination - current) / speed; a speed below 1 counts as 1.
  v.AddFunction("CURVEVALUE", {3}, [](const Call& c) {
    const float destination = c.Float(0);
    const float current = c.Float(1);
    const float speed = std::max(c.Float(2), 1.0f);
    return Value::Float(current + (destination - current) / speed);
  });
  // A step along an angle: x + sin(ay) step, y - sin(ax) step, z + cos(ay) step, as the
  // runtime moves an object along its y (or x) angle.
  v.AddFunction("NEWXVALUE", {3}, [](const Call& c) {
    return Value::Float(c.Float(0) + static_cast<float>(SinDegrees(c.Float(1))) * c.Float(2));
  });
  v.AddFunction("NEWYVALUE", {3}, [](const Call& c) {
    return Value::Float(c.Float(0) - static_cast<float>(SinDegrees(c.Float(1))) * c.Float(2));
  });
  v.AddFunction("NEWZVALUE", {3}, [](const Call& c) {
    return Value::Float(c.Float(0) + static_cast<float>(CosDegrees(c.Float(1))) * c.Float(2));
  });
  // The angle of (x, z) from the z axis toward the x axis, -180 to 180.
  v.AddFunction("ATANFULL", {2}, [](const Call& c) {
    return Value::Float(static_cast<float>(
        Degrees(std::atan2(static_cast<double>(c.Float(0)), static_cast<double>(c.Float(1))))));
  });
  v.AddStatement("RANDOMIZE", {1}, [s](const Call& c) {
    s->Randomize(static_cast<uint32_t>(c.Int(0)));
    return Value();
  });
  v.AddFunction("RND", {1}, [s](const Call& c) {
    const int32_t most = c.Int(0);
    if (most < 0) c.Fail("RND takes 0 or more, not " + std::to_string(most));
    return Value::Integer(s->Random(most));
  });
  v.AddFunction("STR$", {1}, [](const Call& c) {
    if (!c.arguments[0].IsNumber()) c.Float(0);
    return Value::String(Format(c.arguments[0]));
  });
  v.AddFunction("LEN", {1}, [](const Call& c) {
    return Value::Integer(static_cast<int32_t>(c.String(0).size()));
  });
}

}  // namespace

void AddCoreBuiltins(Vocabulary& v, Session& session) {
  AddFramesAndInput(v, &session);
  AddMathAndStrings(v, &session);
}

}  // namespace language
