// The runtime's commands and functions that need no scene: text output, frames and the
// mouse, and arithmetic and string functions.
#pragma once

#include "host/language/session.h"
#include "host/language/vocabulary.h"

namespace language {

void AddCoreBuiltins(Vocabulary& vocabulary, Session& session);

}  // namespace language
