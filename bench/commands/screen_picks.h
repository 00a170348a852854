// A pick command timed over a grid of screen points: the centres of side x side equal cells of
// the 640 x 480 display, how many of them hit, the time per pick and the allocator calls.
#pragma once

#include <string>

#include "bench/commands/bench_context.h"

namespace bench {

struct PickFigures {
  int points = 0;
  int hits = 0;
  double secondsPerPick = 0.0;
  unsigned long allocations = 0;

  std::string HitCell() const { return Count(hits) + " of " + Count(points); }
};

// pick(x, y) runs the command at that screen point and says whether it hit; how many hit.
template <class Pick>
int CountPicks(int side, const Pick& pick) {
  int hits = 0;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      if (pick((2 * i + 1) * 320 / side, (2 * j + 1) * 240 / side)) ++hits;
    }
  }
  return hits;
}

template <class Pick>
PickFigures MeasurePicks(Context& context, const std::string& command, int side, Pick pick) {
  const auto pickAll = [&] { return CountPicks(side, pick); };
  PickFigures figures;
  figures.points = side * side;
  figures.hits = pickAll();
  const Timing timing = context.MeasureCommand(
      command, [&] { sink = sink + pickAll(); }, &figures.allocations);
  figures.secondsPerPick = timing.median / figures.points;
  return figures;
}

}  // namespace bench
