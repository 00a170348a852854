// The kernels run the soup's segments one after another over the whole soup, each pass timed in
// turns with the other kernels' passes over the same segments and reported by its fastest run, as
// the native benchmark reports them; the vector kernels must find what the scalar one finds (hits
// of a bare call, the triangle the nearest-hit rule keeps).
#include "bench/commands/soup_kernels.h"

#include <functional>
#include <string>

#include "bench/soup_passes.h"
#include "plugin/cpu_features.h"

namespace bench {
namespace {

using ScalarPass = int (*)(const SoupSegment&, const Soup&);
using WidePass = int (*)(const SoupSegment&, const BatchedSoup&);

// With present false the number is ignored, so the 0.0 that stands in for an unmeasured 8-wide
// time is shown as a dash and cannot be read as a result.
std::string NsOrDash(double ns, bool present) { return present ? Fixed(ns, 2) : "-"; }

}  // namespace

double BenchSoupKernels(Context& context) {
  const Soup& soup = TriangleSoup();
  const BatchedSoup batches = BatchesOf(soup);
  // Every call of an 8-wide kernel below depends on this flag, in the check of the results as well
  // as in the timing; a processor without AVX faults on its instructions.
  const bool avx = ProcessorHasAvx();
  struct Loop {
    const char* name;
    ScalarPass scalar;
    WidePass wide;
    WidePass wider;
    ScalarPass reference;
  };
  // The fields are filled by position: scalar, 4-wide, 8-wide, reference. The wrong-result check
  // takes the scalar pass as the truth for its row, so all the functions of a row must answer the
  // same question.
  const Loop loops[] = {
      {"bare call", ScalarBareCall, X4BareCall, X8BareCall, MollerTrumboreBareCall},
      {"nearest hit", ScalarNearestHit, X4NearestHit, X8NearestHit, MollerTrumboreNearestHit}};
  struct Set {
    const char* name;
    const std::vector<SoupSegment>& segments;
  };
  const Set sets[] = {{"mostly miss", MostlyMissSegments()}, {"often hit", OftenHitSegments()}};

  Table table("Kernels on the soup of " + Count(long(soup.size())) +
                  " triangles (32-bit, DLL flags): ns per triangle, each the fastest of " +
                  Count(context.plan.runs) + " passes over its segments, timed in turns",
              {"soup, loop", "scalar", "4-wide", "8-wide", "Moller-Trumbore", "scalar / MT",
               "4-wide / MT", "4-wide / scalar", "8-wide / 4-wide"});
  double worstWideToReference = 0.0;
  double worstWiderToWide = 0.0;
  double lowestReferenceNs = 0.0;
  for (const Set& set : sets) {
    for (const Loop& loop : loops) {
      // Results are compared segment by segment before anything is timed, so a failure names the
      // segment. The Moller-Trumbore count is left out of the comparison and is used for its time
      // alone.
      for (size_t s = 0; s < set.segments.size(); ++s) {
        const int scalar = loop.scalar(set.segments[s], soup);
        if (loop.wide(set.segments[s], batches) != scalar ||
            (avx && loop.wider(set.segments[s], batches) != scalar)) {
          context.WrongResult(std::string("vector kernel, ") + set.name + ", " + loop.name +
                              ", segment " + std::to_string(s));
        }
      }
      // Turns a pass over one segment into an operation over the whole set. The pass is captured
      // by value because the lambda handed in is a temporary; set is captured by reference and
      // outlives the timing. Adding to sink keeps the results in use.
      const auto overSegments = [&](auto pass) {
        return std::function<void()>([&set, pass] {
          for (const SoupSegment& s : set.segments) sink = sink + pass(s);
        });
      };
      // The order here fixes the indices into timings: 0 scalar, 1 4-wide, 2 reference. The 8-wide
      // pass is appended last, so that its absence without AVX does not shift the others.
      std::vector<std::function<void()>> passes = {
          overSegments([&](const SoupSegment& s) { return loop.scalar(s, soup); }),
          overSegments([&](const SoupSegment& s) { return loop.wide(s, batches); }),
          overSegments([&](const SoupSegment& s) { return loop.reference(s, soup); })};
      if (avx)
        passes.push_back(
            overSegments([&](const SoupSegment& s) { return loop.wider(s, batches); }));
      const std::vector<Timing> timings = MeasureTurns(passes, context.plan);
      // One timed operation covers every segment and every triangle. With 10 segments and
      // 1,000,000 triangles the factor is 1e9 / 1e7 = 100, so a pass of 0.02 s comes to 2 ns per
      // triangle.
      const double perTriangle = 1e9 / (double(set.segments.size()) * double(soup.size()));
      const double scalarNs = timings[0].best * perTriangle;
      const double wideNs = timings[1].best * perTriangle;
      const double referenceNs = timings[2].best * perTriangle;
      const double widerNs = avx ? timings[3].best * perTriangle : 0.0;
      table.Row({std::string(set.name) + ", " + loop.name, Fixed(scalarNs, 2), Fixed(wideNs, 2),
                 NsOrDash(widerNs, avx), Fixed(referenceNs, 2),
                 Fixed(scalarNs / referenceNs, 2) + "x", Fixed(wideNs / referenceNs, 2) + "x",
                 Fixed(wideNs / scalarNs, 2) + "x", avx ? Fixed(widerNs / wideNs, 2) + "x" : "-"});
      // The goals are judged on the worst ratio over all pairs of set and loop, so one slow pair
      // is enough to miss them.
      if (wideNs / referenceNs > worstWideToReference) worstWideToReference = wideNs / referenceNs;
      if (avx && widerNs / wideNs > worstWiderToWide) worstWiderToWide = widerNs / wideNs;
      // Zero means that no figure has been taken yet; without that test the minimum would stay at
      // 0.0.
      if (lowestReferenceNs == 0.0 || referenceNs < lowestReferenceNs) {
        lowestReferenceNs = referenceNs;
      }
    }
  }
  table.Print();
  context.goals.push_back({"4-wide kernel at most 0.4x Moller-Trumbore per triangle (32-bit)",
                           worstWideToReference <= 0.4,
                           Fixed(worstWideToReference, 2) + "x at the most"});
  // Without AVX the ratio is still 0.0, which would count as a goal met, so no goal is entered.
  if (avx) {
    context.goals.push_back({"8-wide kernel at most 0.65x the 4-wide per triangle (32-bit)",
                             worstWiderToWide <= 0.65,
                             Fixed(worstWiderToWide, 2) + "x at the most"});
  }
  return lowestReferenceNs;
}

}  // namespace bench
