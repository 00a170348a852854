// Text, frames, the mouse, and the math and string functions. Angles are degrees, as the
// runtime's trigonometry takes them.
#include "host/language/core_builtins.h"

#include <cmath>
#include <cstdlib>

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
  // There is no keyboard: the key is taken as pressed at once.
  Statement(v, "WAIT KEY", {0}, Nothing);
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
  Function(v, "STR$", {1}, [](const Call& c) {
    if (!c.arguments[0].IsNumber()) c.Float(0);
    return Value::String(Format(c.arguments[0]));
  });
  Function(v, "LEN", {1},
           [](const Call& c) { return Value::Integer(static_cast<int32_t>(c.String(0).size())); });
}

}  // namespace language
