// The intersection table's rows and the goals drawn from them.
#include "bench/commands/intersection_figures.h"

namespace bench {

// One timed run covers all the segments, and each segment is tested against the whole mesh, so the
// run is divided by both counts: 4 ms over 10 segments and 100 000 triangles is 4e6 / 1e6 = 4 ns.
// The counts are made double before multiplying so that a large product cannot overflow an int.
double IntersectionFigures::CommandNsPerTriangle() const {
  return timing.a.median * 1e9 / (double(segments) * double(triangles));
}

double IntersectionFigures::KernelNsPerTriangle() const {
  return timing.b.median * 1e9 / (double(segments) * double(triangles));
}

// The headings must stay in the order and number of the cells that AddIntersectionRow writes.
Table IntersectionTable(const std::string& title) {
  return Table(title, {"mesh", "triangles", "segments hit", "us per call", "ns per triangle",
                       "kernel ns", "beyond kernel ns", "ratio", "allocations"});
}

void AddIntersectionRow(Table* table, const std::string& mesh, const IntersectionFigures& f) {
  table->Row({mesh, Count(f.triangles), Count(f.segmentsHit) + " of " + Count(f.segments),
              Fixed(f.timing.a.median * 1e6 / f.segments, 1), Fixed(f.CommandNsPerTriangle(), 1),
              Fixed(f.KernelNsPerTriangle(), 1), Fixed(f.BeyondKernelNsPerTriangle(), 1),
              Fixed(f.Ratio(), 2) + "x", Count(f.allocations)});
}

void AddLinearGoal(Context* context, const std::string& what,
                   const std::vector<IntersectionFigures>& bySize) {
  // Growth needs two sizes to compare; with fewer, no goal is recorded at all.
  if (bySize.size() < 2) return;
  const IntersectionFigures& largest = bySize.back();
  // Expects the figures in growing order of size, as only the last two entries are judged.
  const IntersectionFigures& before = bySize[bySize.size() - 2];
  // Judged on the ratio to the bare kernel, timed in turns with the command, so that the
  // machine changing speed between the two sizes does not count.
  const double growth = largest.Ratio() / before.Ratio();
  // If the ratio goes from 1.20x to 1.38x, growth is 1.15 and the goal is met; from 1.20x to 1.56x
  // it is 1.30 and missed.
  const bool linear = growth <= kLinearGoal;
  context->goals.push_back({what + ": cost linear in triangles (per triangle at " +
                                Count(largest.triangles) + " within " + Fixed(kLinearGoal, 2) +
                                "x of " + Count(before.triangles) + ", against the bare kernel)",
                            linear,
                            Fixed(largest.Ratio(), 2) + "x the kernel against " +
                                Fixed(before.Ratio(), 2) + "x (" + Fixed(growth, 2) + "x); " +
                                Fixed(largest.CommandNsPerTriangle(), 1) + " ns against " +
                                Fixed(before.CommandNsPerTriangle(), 1) + " ns per triangle"});
}

}  // namespace bench
