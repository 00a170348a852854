// Each kernel runs one segment over the whole soup per operation, cycling through the segments;
// the three are timed one after another on the same data, and the 4-wide kernel must find what
// the scalar one finds (hits of a bare call, the triangle the nearest-hit rule keeps).
#include "bench/commands/soup_kernels.h"

#include <string>

#include "bench/soup_passes.h"

namespace bench {
namespace {

using ScalarPass = int (*)(const SoupSegment&, const Soup&);
using WidePass = int (*)(const SoupSegment&, const BatchedSoup&);

// Seconds per triangle of one pass over the soup, cycling through the segments.
template <class Pass>
double PerTriangle(Context& context, const std::vector<SoupSegment>& segments, size_t triangles,
                   Pass pass) {
  size_t next = 0;
  const Timing timing = Measure(
      [&] {
        sink = sink + pass(segments[next]);
        next = (next + 1) % segments.size();
      },
      context.plan);
  return timing.median / double(triangles);
}

}  // namespace

double BenchSoupKernels(Context& context) {
  const Soup& soup = TriangleSoup();
  const BatchedSoup batches = BatchesOf(soup);
  struct Loop {
    const char* name;
    ScalarPass scalar;
    WidePass wide;
    ScalarPass reference;
  };
  const Loop loops[] = {{"bare call", ScalarBareCall, X4BareCall, MollerTrumboreBareCall},
                        {"nearest hit", ScalarNearestHit, X4NearestHit, MollerTrumboreNearestHit}};
  struct Set {
    const char* name;
    const std::vector<SoupSegment>& segments;
  };
  const Set sets[] = {{"mostly miss", MostlyMissSegments()}, {"often hit", OftenHitSegments()}};

  Table table("Kernels on the soup of " + Count(long(soup.size())) +
                  " triangles (32-bit, DLL flags): ns per triangle",
              {"soup, loop", "scalar", "4-wide", "Moller-Trumbore", "scalar / MT", "4-wide / MT",
               "4-wide / scalar"});
  double worstWideToReference = 0.0;
  double lowestReferenceNs = 0.0;
  for (const Set& set : sets) {
    for (const Loop& loop : loops) {
      for (size_t s = 0; s < set.segments.size(); ++s) {
        if (loop.wide(set.segments[s], batches) != loop.scalar(set.segments[s], soup)) {
          context.WrongResult(std::string("4-wide kernel, ") + set.name + ", " + loop.name +
                              ", segment " + std::to_string(s));
        }
      }
      const auto scalar = [&](const SoupSegment& s) { return loop.scalar(s, soup); };
      const auto wide = [&](const SoupSegment& s) { return loop.wide(s, batches); };
      const auto reference = [&](const SoupSegment& s) { return loop.reference(s, soup); };
      const double scalarNs = PerTriangle(context, set.segments, soup.size(), scalar) * 1e9;
      const double wideNs = PerTriangle(context, set.segments, soup.size(), wide) * 1e9;
      const double referenceNs = PerTriangle(context, set.segments, soup.size(), reference) * 1e9;
      table.Row({std::string(set.name) + ", " + loop.name, Fixed(scalarNs, 2), Fixed(wideNs, 2),
                 Fixed(referenceNs, 2), Fixed(scalarNs / referenceNs, 2) + "x",
                 Fixed(wideNs / referenceNs, 2) + "x", Fixed(wideNs / scalarNs, 2) + "x"});
      if (wideNs / referenceNs > worstWideToReference) worstWideToReference = wideNs / referenceNs;
      if (lowestReferenceNs == 0.0 || referenceNs < lowestReferenceNs) {
        lowestReferenceNs = referenceNs;
      }
    }
  }
  table.Print();
  context.goals.push_back({"4-wide kernel at most 0.4x Moller-Trumbore per triangle (32-bit)",
                           worstWideToReference <= 0.4,
                           Fixed(worstWideToReference, 2) + "x at the most"});
  return lowestReferenceNs;
}

}  // namespace bench
