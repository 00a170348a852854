// An intersection command against the bare kernel it runs: both run over the same triangles and
// the same crossing segments, their results must agree exactly (distance and polygon number), and
// both are timed in turns. Shared by the limb and the terrain benchmarks, with their table and
// goal.
#pragma once

#include <string>
#include <vector>

#include "bench/commands/bare_kernel.h"
#include "bench/commands/bench_context.h"
#include "bench/commands/surface.h"

namespace bench {

struct IntersectionFigures {
  int triangles = 0;
  int segments = 0;
  int segmentsHit = 0;
  PairTiming timing;  // a: the command, b: the bare kernel
  unsigned long allocations = 0;

  double CommandNsPerTriangle() const;
  double KernelNsPerTriangle() const;
  double BeyondKernelNsPerTriangle() const {
    return CommandNsPerTriangle() - KernelNsPerTriangle();
  }
  double Ratio() const { return timing.ratio; }
};

// intersect(segment) runs the command and returns its distance.
template <class Intersect>
IntersectionFigures MeasureAgainstKernel(Context& context, const std::string& command,
                                         const std::string& mesh, Intersect intersect,
                                         const std::vector<Triangle>& triangles, InsideTest form) {
  const std::vector<Segment>& segments = CrossingSegments();
  const auto getPickPoly = context.Command<GetPickPoly>("ZR_GetPickPoly");
  const BareTriangles bare = BareTrianglesOf(triangles);
  const auto kernel = [&](const Segment& s) {
    const Vec3f vector = {s.to.x - s.from.x, s.to.y - s.from.y, s.to.z - s.from.z};
    return NearestHitAsCommandsDo(bare, s.from, vector, form);
  };

  IntersectionFigures figures;
  figures.triangles = int(triangles.size());
  figures.segments = int(segments.size());
  for (size_t s = 0; s < segments.size(); ++s) {
    const double distance = intersect(segments[s]);
    const int polyNumber = getPickPoly();
    const NearestHit expected = kernel(segments[s]);
    if (distance != double(NearestHitDistance(expected)) || polyNumber != expected.polyNumber) {
      context.WrongResult(command + " on " + mesh + ", segment " + std::to_string(s) + ": " +
                          Fixed(distance, 6) + " polygon " + std::to_string(polyNumber) +
                          ", the bare kernel " + Fixed(NearestHitDistance(expected), 6) +
                          " polygon " + std::to_string(expected.polyNumber));
    }
    if (distance > 0.0) ++figures.segmentsHit;
  }
  const unsigned long before = host::AllocationCount();
  figures.timing = MeasurePair(
      [&] {
        for (const Segment& s : segments) sink = sink + intersect(s);
      },
      [&] {
        for (const Segment& s : segments) sink = sink + double(kernel(s).nearest);
      },
      context.plan);
  figures.allocations = host::AllocationCount() - before;
  context.BookAllocations(command, figures.allocations);
  return figures;
}

Table IntersectionTable(const std::string& title);
void AddIntersectionRow(Table* table, const std::string& mesh, const IntersectionFigures& f);

// The goal for one mesh form measured at growing sizes, each about four times the one before:
// linear from the second largest to the largest.
constexpr double kLinearGoal = 1.25;
void AddLinearGoal(Context* context, const std::string& what,
                   const std::vector<IntersectionFigures>& bySize);

}  // namespace bench
