// How much of the running thread's stack is still free, so that the evaluator can stop a deep
// recursion of the program's own with an error before the stack runs out.
#pragma once

#include <cstddef>

namespace language {

// The bytes between the caller's frame and the low end of the thread's stack; a large number
// when the system does not say where the stack ends.
std::ptrdiff_t StackRoom();

}  // namespace language
