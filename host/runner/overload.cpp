// Fitting arguments to parameter letters and choosing among the forms of a statement.
#include "host/runner/overload.h"

#include <algorithm>
#include <cmath>

#include "host/common/excerpt.h"

namespace runner {
namespace {

// Only a count of 1 is singular: "1 argument", but "0 arguments".
std::string Plural(size_t count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Why one argument does not fit its letter.
std::string Misfit(const std::string& words, size_t index, const Argument& argument, char letter) {
  const std::string which = "argument " + std::to_string(index + 1) + " of " + words + " (" +
                            host::Excerpt(argument.text) + ")";
  // The order matters: each later reason assumes the earlier tests passed, so a string given for a
  // number is not called out of range.
  if (letter == 'S') return which + " must be a string";
  if (argument.isString) return which + " must be a number";
  if (!argument.fitsFloat) return which + " must be a finite number";
  return which + " is out of the 32-bit integer range";  // every other number fits F
}

}  // namespace

Argument IntegerArgument(int32_t value) {
  Argument a;
  a.text = std::to_string(value);
  a.integer = a.fitsInt = a.fitsFloat = true;
  a.intValue = value;
  // A float holds 24 significant bits, so 16777217 becomes 16777216 here, while intValue stays
  // exact.
  a.floatValue = static_cast<float>(value);
  return a;
}

Argument FloatArgument(float value, const std::string& text) {
  Argument a;
  a.text = text;
  a.fitsFloat = std::isfinite(value);
  a.floatValue = value;
  const float whole = std::trunc(value);
  // The upper bound is strict because 2147483648 is one past the largest 32-bit integer, while the
  // lower bound is itself valid. The cast below depends on this test, since converting a value out
  // of range is undefined. 2.7 gives 2 and -2.7 gives -2.
  a.fitsInt = a.fitsFloat && whole >= -2147483648.0f && whole < 2147483648.0f;
  a.intValue = a.fitsInt ? static_cast<int32_t>(whole) : 0;
  return a;
}

// The caller must pass a finite value, as fitsFloat is set without a test. Neither fitsInt nor
// intValue is set here.
Argument WideIntegerArgument(float value, const std::string& text) {
  Argument a;
  a.text = text;
  a.integer = true;
  a.fitsFloat = true;
  a.floatValue = value;
  return a;
}

Argument StringArgument(const std::string& text) {
  Argument a;
  a.text = text;
  a.isString = true;
  return a;
}

// The integer 3 is exact for L and converted for F; the float 2.7 is converted for L and exact for
// F. A letter other than S, L and F fits nothing.
Fit FitOf(const Argument& argument, char letter) {
  if (letter == 'S') return argument.isString ? Fit::kExact : Fit::kNone;
  if (letter == 'L' && argument.fitsInt) return argument.integer ? Fit::kExact : Fit::kConverted;
  if (letter == 'L') return Fit::kNone;
  if (letter == 'F' && argument.fitsFloat) return argument.integer ? Fit::kConverted : Fit::kExact;
  return Fit::kNone;
}

// For the arguments 1 and 2.5, the form LF has two exact fits and LL one, so LF is chosen wherever
// it stands in the list.
int ChooseForm(const std::string& words, const std::vector<std::string>& forms,
               const std::vector<Argument>& arguments, std::string& why) {
  int chosen = -1;
  size_t chosenExact = 0;
  std::vector<size_t> sameCount;
  for (size_t f = 0; f < forms.size(); ++f) {
    if (forms[f].size() != arguments.size()) continue;
    sameCount.push_back(f);
    size_t exact = 0;
    bool fits = true;
    for (size_t a = 0; a < arguments.size() && fits; ++a) {
      const Fit fit = FitOf(arguments[a], forms[f][a]);
      fits = fit != Fit::kNone;
      if (fit == Fit::kExact) ++exact;
    }
    // The strict comparison keeps the earlier form on a tie, so the order of the forms is part of
    // the rule.
    if (fits && (chosen < 0 || exact > chosenExact)) {
      chosen = static_cast<int>(f);
      chosenExact = exact;
    }
  }
  if (chosen >= 0) return chosen;

  if (sameCount.empty()) {
    std::vector<size_t> counts;
    for (const std::string& form : forms) counts.push_back(form.size());
    std::sort(counts.begin(), counts.end());
    // Unique drops only neighbouring repeats, hence the sort before it. Lengths 4, 2, 2 give "2 or
    // 4"; 5, 2, 3 give "2, 3 or 5".
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
    std::string takes;
    for (size_t i = 0; i < counts.size(); ++i) {
      if (i > 0) takes += i + 1 == counts.size() ? " or " : ", ";
      takes += std::to_string(counts[i]);
    }
    why = words + " takes " + takes +
          (counts.size() == 1 && counts[0] == 1 ? " argument" : " arguments") + ", not " +
          std::to_string(arguments.size());
    return -1;
  }
  // With a single candidate, the first argument that misfits can be named. With several, each may
  // fail on a different argument, so their letters are listed instead.
  if (sameCount.size() == 1) {
    const std::string& form = forms[sameCount[0]];
    for (size_t a = 0; a < arguments.size(); ++a) {
      if (FitOf(arguments[a], form[a]) == Fit::kNone) {
        why = Misfit(words, a, arguments[a], form[a]);
        return -1;
      }
    }
  }
  why = "the " + Plural(arguments.size(), "argument") + " fit no form of " + words + " (";
  for (size_t i = 0; i < sameCount.size(); ++i) {
    if (i > 0) why += ", ";
    why += forms[sameCount[i]];
  }
  why += ")";
  return -1;
}

}  // namespace runner
