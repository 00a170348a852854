// How a call of the language chooses among the forms that share its words (the plug-in's rows
// of one command, the forms of a stand-in scene statement): the one chooser of the runner
// (host/runner/overload.h), given the call's values as its arguments.
#pragma once

#include <string>
#include <vector>

#include "host/language/vocabulary.h"
#include "host/runner/argument.h"

namespace language {

// The call's values as the forms' arguments (runner::IntegerArgument, FloatArgument,
// StringArgument); a record fits no letter.
std::vector<runner::Argument> ArgumentsOf(const Call& call);

// The index of the form, by its parameter letters, that the call's arguments choose; the
// call's error when none fits.
size_t ChooseForm(const Call& call, const std::vector<std::string>& forms);

}  // namespace language
