// The three triangle tests on the million-triangle soup in the 32-bit build: the scalar kernel,
// the 4-wide kernel and the Moller-Trumbore reference, compiled with the DLL's flags.
#pragma once

#include "bench/commands/bench_context.h"

namespace bench {

// Returns the reference's time per triangle: the lowest of its four figures on the soup.
double BenchSoupKernels(Context& context);

}  // namespace bench
