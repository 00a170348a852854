// Which form of a statement the arguments fit, for statements that share their command words
// (the two "ZR CONVERT 3D TO 2D" rows, or the runner's own forms with optional values).
//
// An argument fits the letter L when it is an integer within the 32-bit signed range (or, from
// a program, a float whose integer part is one, which converts as an assignment converts it),
// and the letter F when it reads as a finite 32-bit float. It fits exactly when an integer
// meets L or a number with a decimal point or exponent (a float) meets F. Among the forms with
// as many parameters as there are arguments, all of which fit, the one with the most exact fits
// wins; a remaining tie goes to the form listed first.
#pragma once

#include <string>
#include <vector>

#include "host/runner/argument.h"

namespace runner {

enum class Fit { kNone, kConverted, kExact };

Fit FitOf(const Argument& argument, char letter);

// The index of the chosen form among the parameter letters of each form, or -1 with the reason
// (naming the statement by its words) when no form fits.
int ChooseForm(const std::string& words, const std::vector<std::string>& forms,
               const std::vector<Argument>& arguments, std::string& why);

}  // namespace runner
