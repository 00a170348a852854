// Text, frames, the mouse, and the math and string functions. Angles are degrees, as the
// runtime's trigonometry takes them.
#include "host/language/core_builtins.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "host/language/keys.h"

namespace language {
namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

Value Nothing(const Call&) { return Value(); }

void Statement(Vocabulary& v, const char* name, std::vector<int> counts,
               std::function<Value(const Call&)> run) {
  v.Add(Builtin{name, std::move(counts), false, true, std::move(run), {}});
}

void Function(Vocabulary& v, const char* name, std::vector<int> counts,
              std::function<Value(const Call&)> run) {
  v.Add(Builtin{name, std::move(counts), true, false, std::move(run), {}});
}

// A function of one float giving a float.
void FloatFunction(Vocabulary& v, const char* name, double (*f)(double)) {
  Function(v, name, {1}, [f](const Call& c) {
    return Value::Float(static_cast<float>(f(static_cast<double>(c.Float(0)))));
  });
}

double Degrees(double radians) { return radians / kRadiansPerDegree; }
double SinDegrees(double a) { return std::sin(a * kRadiansPerDegree); }
double CosDegrees(double a) { return std::cos(a * kRadiansPerDegree); }
double TanDegrees(double a) { return std::tan(a * kRadiansPerDegree); }
double Sqrt(double a) { return std::sqrt(a); }

}  // namespace

void AddCoreBuiltins(Vocabulary& v, Session& session) {
  Session* s = &session;
  // Frames: the runner draws nothing, so only SYNC itself does anything.
  Statement(v, "SYNC", {0}, [s](const Call& c) {
    s->EndFrame(c.place);
    return Value();
  });
  Statement(v, "SYNC ON", {0}, Nothing);
  Statement(v, "SYNC OFF", {0}, Nothing);
  Statement(v, "SYNC RATE", {1}, [](const Call& c) {
    c.Int(0);
    return Value();
  });
  Statement(v, "CLS", {0}, Nothing);
  Statement(v, "HIDE MOUSE", {0}, Nothing);
  Statement(v, "SHOW MOUSE", {0}, Nothing);
  // There is no keyboard to wait for: the key is taken as pressed at once.
  Statement(v, "WAIT KEY", {0}, Nothing);
  Statement(v, "SUSPEND FOR KEY", {0}, Nothing);
  // The keys held in this frame, as the input gives them.
  const struct {
    const char* name;
    int scancode;
  } kKeyFunctions[] = {{"UPKEY", kScancodeUp},          {"DOWNKEY", kScancodeDown},
                       {"LEFTKEY", kScancodeLeft},      {"RIGHTKEY", kScancodeRight},
                       {"SPACEKEY", kScancodeSpace},    {"RETURNKEY", kScancodeReturn},
                       {"ESCAPEKEY", kScancodeEscape},  {"SHIFTKEY", kScancodeShift},
                       {"CONTROLKEY", kScancodeControl}};
  for (const auto& key : kKeyFunctions) {
    const int scancode = key.scancode;
    Function(v, key.name, {0},
             [s, scancode](const Call&) { return Value::Integer(s->KeyHeld(scancode) ? 1 : 0); });
  }
  Function(v, "KEYSTATE", {1},
           [s](const Call& c) { return Value::Integer(s->KeyHeld(c.Int(0)) ? 1 : 0); });
  Function(v, "SCANCODE", {0}, [s](const Call&) {
    const std::vector<int>& keys = s->Keys();
    return Value::Integer(keys.empty() ? 0 : keys.front());
  });
  Function(v, "INKEY$", {0}, [s](const Call&) { return Value::String(s->KeyText()); });
  Statement(v, "TEXT", {3}, [s](const Call& c) {
    s->output().Text(c.place, c.Int(0), c.Int(1), c.String(2), false);
    return Value();
  });
  Statement(v, "CENTER TEXT", {3}, [s](const Call& c) {
    s->output().Text(c.place, c.Int(0), c.Int(1), c.String(2), true);
    return Value();
  });

  Function(v, "MOUSEX", {0}, [s](const Call&) { return Value::Integer(s->Mouse().x); });
  Function(v, "MOUSEY", {0}, [s](const Call&) { return Value::Integer(s->Mouse().y); });
  Function(v, "MOUSECLICK", {0}, [s](const Call&) { return Value::Integer(s->Mouse().buttons); });

  Function(v, "ABS", {1}, [](const Call& c) {
    const Value& a = c.arguments[0];
    if (a.type == Type::kFloat) return Value::Float(std::fabs(a.real));
    const int32_t n = c.Int(0);
    return Value::Integer(n < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(n)) : n);
  });
  // The integer part: the fraction dropped, toward zero.
  Function(v, "INT", {1}, [](const Call& c) { return Value::Integer(c.Int(0)); });
  FloatFunction(v, "SQRT", Sqrt);
  FloatFunction(v, "SIN", SinDegrees);
  FloatFunction(v, "COS", CosDegrees);
  FloatFunction(v, "TAN", TanDegrees);
  // The angle in [0, 360).
  Function(v, "WRAPVALUE", {1}, [](const Call& c) {
    const double a = std::fmod(static_cast<double>(c.Float(0)), 360.0);
    const float wrapped = static_cast<float>(a < 0.0 ? a + 360.0 : a);
    // A tiny negative angle rounds up to 360, and a whole turn back leaves -0: both are 0.
    return Value::Float(wrapped >= 360.0f || wrapped == 0.0f ? 0.0f : wrapped);
  });
  // current + (destination - current) / speed; a speed below 1 counts as 1.
  Function(v, "CURVEVALUE", {3}, [](const Call& c) {
    const float destination = c.Float(0);
    const float current = c.Float(1);
    const float speed = std::max(c.Float(2), 1.0f);
    return Value::Float(current + (destination - current) / speed);
  });
  // A step along an angle: x + sin(ay) step, y - sin(ax) step, z + cos(ay) step, as the
  // runtime moves an object along its y (or x) angle.
  Function(v, "NEWXVALUE", {3}, [](const Call& c) {
    return Value::Float(c.Float(0) + static_cast<float>(SinDegrees(c.Float(1))) * c.Float(2));
  });
  Function(v, "NEWYVALUE", {3}, [](const Call& c) {
    return Value::Float(c.Float(0) - static_cast<float>(SinDegrees(c.Float(1))) * c.Float(2));
  });
  Function(v, "NEWZVALUE", {3}, [](const Call& c) {
    return Value::Float(c.Float(0) + static_cast<float>(CosDegrees(c.Float(1))) * c.Float(2));
  });
  // The angle of (x, z) from the z axis toward the x axis, -180 to 180.
  Function(v, "ATANFULL", {2}, [](const Call& c) {
    return Value::Float(static_cast<float>(
        Degrees(std::atan2(static_cast<double>(c.Float(0)), static_cast<double>(c.Float(1))))));
  });
  Statement(v, "RANDOMIZE", {1}, [s](const Call& c) {
    s->Randomize(static_cast<uint32_t>(c.Int(0)));
    return Value();
  });
  Function(v, "RND", {1}, [s](const Call& c) {
    const int32_t most = c.Int(0);
    if (most < 0) c.Fail("RND takes 0 or more, not " + std::to_string(most));
    return Value::Integer(s->Random(most));
  });
  Function(v, "STR$", {1}, [](const Call& c) {
    if (!c.arguments[0].IsNumber()) c.Float(0);
    return Value::String(Format(c.arguments[0]));
  });
  Function(v, "LEN", {1},
           [](const Call& c) { return Value::Integer(static_cast<int32_t>(c.String(0).size())); });
}

}  // namespace language
