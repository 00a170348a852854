// Mirelo.dll cannot be told which kernel to run, so this part runs the plug-in's own objects,
// linked into the benchmark with the DLL's flags and bound to the same stand-in runtime: each
// command is timed in turns with each kernel selected (the intersections also without their
// early-outs),
// and must give the same distance and polygon with all.
#include "bench/commands/kernel_choice.h"

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/commands/limb_bench.h"
#include "bench/commands/limb_meshes.h"
#include "bench/commands/surface.h"
#include "bench/commands/terrain_bench.h"
#include "picking/crossing_box.h"
#include "picking/segment_box.h"
#include "picking/triangle_batch.h"
#include "plugin/commands.h"
#include "plugin/cpu_features.h"
#include "plugin/host_binding.h"

namespace bench {
namespace {

// Both limb objects and the terrain live in the same host scene as the other parts' objects. The
// limb mesh and the terrain are taken out again before the next scene is built.
constexpr int kLimbObject = 30;
constexpr int kSphereObject = 31;
constexpr int kTerrain = 40;
// Asked of MakeLimbMesh for each of the four forms, and also the divisor that turns a time per
// segment into a time per triangle, so the two must stay the same number.
constexpr int kMeshTriangles = 100000;
constexpr int kTerrainTiles = 256;

// One run of the command over all its segments or screen points: the sum of its results, and
// what it found, to compare the kernels by.
struct Outcome {
  // Compared exactly, with no tolerance, and fed to the sink in the timed runs so that the work is
  // not optimised away.
  double sum = 0.0;
  // Kept in the order of the run, as the comparison goes element by element: the same numbers in
  // another order count as a disagreement.
  std::vector<int> found;  // polygon numbers for an intersection, winners for a pick
};

// A kernel together with the early-out setting it runs under; earlyOut is false for at most one
// entry of a list, the last.
struct Variant {
  const char* name;
  TriangleKernel kernel;
  bool earlyOut;
};

// The kernels this processor runs, widest first, the scalar one last; for the intersections
// also the widest without the early-outs.
std::vector<Variant> Variants(bool withoutEarlyOut) {
  // The order is relied on elsewhere: front() is the reference for agreement and the numerator of
  // the ratios, and AddChoiceRow finds its columns by counting back from the end. With AVX the
  // full list is AVX, SSE2, scalar, AVX without early-out; without AVX it is SSE2, scalar, SSE2
  // without early-out.
  std::vector<Variant> variants;
  if (ProcessorHasAvx()) variants.push_back({"AVX", TriangleKernel::Avx, true});
  variants.push_back({"SSE2", TriangleKernel::Sse2, true});
  variants.push_back({"scalar", TriangleKernel::Scalar, true});
  if (withoutEarlyOut) {
    variants.push_back({variants.front().name, variants.front().kernel, false});
  }
  return variants;
}

// Runs one pass under a variant. The kernel and the early-outs are settings shared by the whole
// process, so they are set before the pass and put back after it: the kernel to the one found on
// entry, the early-outs to on, whatever they were before.
template <class Run>
Outcome With(const Variant& variant, Run& run) {
  const TriangleKernel atLoad = SelectedTriangleKernel();
  SelectTriangleKernel(variant.kernel);
  UseTerrainEarlyOut(variant.earlyOut);
  UseLimbEarlyOut(variant.earlyOut);
  Outcome outcome = run();
  UseTerrainEarlyOut(true);
  UseLimbEarlyOut(true);
  SelectTriangleKernel(atLoad);
  return outcome;
}

// timings[i] belongs to variants[i], because MeasureChoice queues the operations in the order of
// the variants.
struct Choice {
  std::vector<Variant> variants;
  std::vector<Timing> timings;  // per variant
  int units = 0;                // segments or screen points per run
  // The median is in seconds for a whole pass, hence the division: 0.002 s over 64 screen points
  // gives 31.25 us per point.
  double UsPerUnit(size_t variant) const { return timings[variant].median * 1e6 / units; }
};

// Checks agreement first and times afterwards, so that the comparison stays out of the figures. A
// disagreement is booked in the context and the timing still goes ahead.
template <class Run>
Choice MeasureChoice(Context& context, const std::string& what, int units, bool withoutEarlyOut,
                     Run run) {
  Choice choice;
  choice.variants = Variants(withoutEarlyOut);
  choice.units = units;
  // The loop below runs this variant a second time, so the widest kernel is also checked against
  // itself: a command whose result changed from pass to pass would be reported too.
  const Outcome first = With(choice.variants.front(), run);
  std::vector<std::function<void()>> operations;
  for (const Variant& variant : choice.variants) {
    const Outcome outcome = With(variant, run);
    if (outcome.sum != first.sum || outcome.found != first.found) {
      context.WrongResult(what + ": the " + variant.name + " kernel disagrees with the " +
                          choice.variants.front().name + " one");
    }
    // The operations take turns, so each must select its own variant on every call; the switching
    // is therefore timed as well, alike for all. The variant is copied into the closure, while run
    // is held by reference and outlives the MeasureTurns call below.
    operations.push_back([&run, variant] { sink = sink + With(variant, run).sum; });
  }
  choice.timings = MeasureTurns(operations, context.plan);
  return choice;
}

template <class Intersect>
Outcome OverSegments(const std::vector<Segment>& segments, Intersect intersect) {
  Outcome outcome;
  for (const Segment& s : segments) {
    outcome.sum += intersect(s);
    // Reads the polygon left by the intersection just made, so it has to come before the next one.
    outcome.found.push_back(ZR_GetPickPoly());
  }
  return outcome;
}

template <class Pick>
Outcome OverScreen(int side, Pick pick) {
  Outcome outcome;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      // The centres of side x side equal cells on a 640 x 480 screen. With side 4, x takes 80,
      // 240, 400 and 560 and y takes 60, 180, 300 and 420. Multiplying before dividing keeps the
      // integer result exact for the sides used here, 4 and 8.
      const int winner = pick((2 * i + 1) * 320 / side, (2 * j + 1) * 240 / side);
      outcome.sum += winner;
      outcome.found.push_back(winner);
    }
  }
  return outcome;
}

std::string VariantName(const Variant& v) {
  return std::string(v.name) + (v.earlyOut ? "" : " without early-out");
}

// us per unit for each variant of the terrain's columns, blank where the row has no such variant.
void AddChoiceRow(Table* table, const std::string& command, const std::string& scene,
                  const Choice& choice, double widestNsPerTriangle, double soupReferenceNs) {
  // The full list, even for a row measured without the last variant, so that every row has as many
  // cells as the table has headings.
  const std::vector<Variant> columns = Variants(true);
  std::vector<std::string> cells = {command, scene};
  for (size_t c = 0; c < columns.size(); ++c) {
    cells.push_back(c < choice.timings.size() ? Fixed(choice.UsPerUnit(c), 1) : "");
  }
  // With four columns this is 1 and the scalar one 2; with three, on a processor without AVX, it
  // is 0 and the scalar one 1.
  const size_t sse2 = columns.size() - 3;  // the SSE2 column, next to last of the kernels
  const size_t scalar = columns.size() - 2;
  // Blank where SSE2 is itself the widest kernel, as the ratio would be 1 by construction.
  cells.push_back(sse2 > 0 ? Fixed(choice.UsPerUnit(0) / choice.UsPerUnit(sse2), 2) + "x" : "");
  cells.push_back(Fixed(choice.UsPerUnit(sse2) / choice.UsPerUnit(scalar), 2) + "x");
  // The first and last variants share a kernel and differ in the early-out, so a figure below 1
  // means the early-out saves time.
  cells.push_back(choice.timings.size() == columns.size()
                      ? Fixed(choice.UsPerUnit(0) / choice.UsPerUnit(columns.size() - 1), 2) + "x"
                      : "");
  // A width of 0 is the caller's mark for a row with no time per triangle; it blanks this cell and
  // the next.
  cells.push_back(widestNsPerTriangle > 0 ? Fixed(widestNsPerTriangle, 2) : "");
  cells.push_back(widestNsPerTriangle > 0 ? Fixed(widestNsPerTriangle / soupReferenceNs, 2) + "x"
                                          : "");
  table->Row(cells);
}

}  // namespace

void BenchKernelChoice(Context& context, const HostCosts& host, double soupReferenceNs) {
  // The linked-in commands work through this binding, so it comes before the first of them and
  // UnbindHost after the last.
  BindHost(&context.runtime.coreData());
  const std::vector<Variant> columns = Variants(true);
  const std::string widest = columns.front().name;
  std::vector<std::string> headings = {"command", "scene"};
  // The headings follow the order in which AddChoiceRow fills its cells; a column added here needs
  // its cell there.
  for (const Variant& v : columns) headings.push_back(VariantName(v) + " us");
  headings.push_back(widest + " / SSE2");
  headings.push_back("SSE2 / scalar");
  headings.push_back("with / without early-out");
  headings.push_back(widest + " ns/tri");
  headings.push_back("/ soup MT");
  Table table(
      "The commands with each kernel, in this process: the plug-in's objects linked in, the same "
      "scenes, timed in turns; us per call or per pick",
      headings);

  const std::vector<Segment>& crossing = CrossingSegments();
  const int segments = int(crossing.size());
  const auto intersectLimb = [](int object, const Segment& s) {
    return ZR_Basic3D_IntersectLimb(object, 0, s.from.x, s.from.y, s.from.z, s.to.x, s.to.y,
                                    s.to.z);
  };
  context.basic3d.makeObject(kLimbObject);
  context.basic3d.addLimb(kLimbObject);
  // Starts at 0, so a form whose time falls below the host call's leaves it unchanged.
  double worstLimbBeyondHost = 0.0;
  for (MeshForm form :
       {MeshForm::DirectList, MeshForm::IndexedList, MeshForm::Strip, MeshForm::Fan}) {
    const LimbMesh mesh = MakeLimbMesh(form, kMeshTriangles);
    // Limb 0 is given a new mesh for each form, so whatever is to be timed on a form must run
    // within its turn of the loop.
    SetMesh(context, kLimbObject, 0, mesh);
    const Choice choice = MeasureChoice(
        context, std::string("ZR INTERSECT LIMB, ") + NameOf(form), segments, true, [&] {
          return OverSegments(crossing,
                              [&](const Segment& s) { return intersectLimb(kLimbObject, s); });
        });
    // Microseconds per segment to nanoseconds per triangle: 500 us over 100 000 triangles is 5 ns.
    const double wideNs = choice.UsPerUnit(0) * 1e3 / kMeshTriangles;
    // Takes off one offset-map call per triangle, as timed alone, and states the rest in units of
    // the reference: 5 ns with a 2 ns call and a 10 ns reference gives 0.3.
    const double beyondHost = (wideNs - host.offsetMapNs) / soupReferenceNs;
    if (beyondHost > worstLimbBeyondHost) worstLimbBeyondHost = beyondHost;
    AddChoiceRow(&table, "ZR INTERSECT LIMB",
                 std::string(NameOf(form)) + (mesh.repeats ? " *" : "") + ", 100 000", choice,
                 wideNs, soupReferenceNs);
    // The bullets and pick rays below are run on the triangle list alone, while its mesh is still
    // in place.
    if (form != MeshForm::DirectList) continue;
    // Bullets, far shorter than the mesh, whose box rules most batches out; and pick rays from
    // a camera above, whose boxes hold much of the mesh.
    const std::pair<const char*, const std::vector<Segment>*> shortAndLong[] = {
        {"bullets", &BulletSegments()}, {"pick rays", &PickRaySegments()}};
    for (const auto& entry : shortAndLong) {
      const char* kind = entry.first;
      const std::vector<Segment>& kindSegments = *entry.second;
      const Choice kindChoice = MeasureChoice(
          context, std::string("ZR INTERSECT LIMB, triangle list, ") + kind,
          int(kindSegments.size()), true, [&] {
            return OverSegments(kindSegments,
                                [&](const Segment& s) { return intersectLimb(kLimbObject, s); });
          });
      AddChoiceRow(&table, "ZR INTERSECT LIMB", std::string("triangle list, 100 000, ") + kind,
                   kindChoice, 0.0, soupReferenceNs);
    }
  }
  context.basic3d.removeLimbMesh(kLimbObject, 0);

  MakeTerrain(context, kTerrain, kTerrainTiles);
  const std::string terrainScene = Count(kTerrainTiles) + " x " + Count(kTerrainTiles) + " tiles";
  // Two triangles to a tile: 2 x 256 x 256 = 131 072.
  const int terrainTriangles = 2 * kTerrainTiles * kTerrainTiles;
  // Holds a reference to the segments and not a copy, which the address comparison in the loop
  // below depends on.
  struct Kind {
    const char* name;
    const std::vector<Segment>& segments;
  };
  const Kind kinds[] = {{"crossing", crossing},
                        {"feet", FeetSegments()},
                        {"pick ray", PickRaySegments()},
                        {"bullet", BulletSegments()}};
  double terrainWideNs = 0.0;
  for (const Kind& kind : kinds) {
    const Choice terrain =
        MeasureChoice(context, std::string("ZR INTERSECT MATRIX, ") + kind.name,
                      int(kind.segments.size()), true, [&] {
                        return OverSegments(kind.segments, [](const Segment& s) {
                          return ZR_Matrix_IntersectMatrix(kTerrain, s.from.x, s.from.y, s.from.z,
                                                           s.to.x, s.to.y, s.to.z);
                        });
                      });
    const double wideNs = terrain.UsPerUnit(0) * 1e3 / terrainTriangles;
    // The goal is judged on the crossing segments, recognised by their storage; the other kinds
    // appear in the table without counting towards it.
    if (kind.segments.data() == crossing.data()) terrainWideNs = wideNs;
    AddChoiceRow(&table, "ZR INTERSECT MATRIX", terrainScene + ", " + kind.name, terrain, wideNs,
                 soupReferenceNs);
  }

  constexpr int kTerrainPointsPerSide = 4;
  // Sixteen picks per pass, with the terrain as both ends of the range searched.
  const Choice terrainPick = MeasureChoice(
      context, "ZR PICK MATRIX", kTerrainPointsPerSide * kTerrainPointsPerSide, true, [&] {
        return OverScreen(kTerrainPointsPerSide, [](int x, int y) {
          return ZR_Matrix_PickMatrix(kPickCamera, x, y, kTerrain, kTerrain);
        });
      });
  AddChoiceRow(&table, "ZR PICK MATRIX", terrainScene + ", camera " + Count(kPickCamera),
               terrainPick, 0.0, soupReferenceNs);
  context.matrix.remove(kTerrain);

  constexpr int kSpheresPerSide = 8;
  constexpr int kLimbPointsPerSide = 8;
  MakeSphereGrid(context, kSphereObject, kSpheresPerSide);
  const int limbs = kSpheresPerSide * kSpheresPerSide;
  // Measured without the extra variant, so the row has one timing fewer than the table has kernel
  // columns and its early-out cells stay blank.
  const Choice limbPick =
      MeasureChoice(context, "ZR PICK LIMB", kLimbPointsPerSide * kLimbPointsPerSide, false, [&] {
        return OverScreen(kLimbPointsPerSide, [&](int x, int y) {
          return ZR_Basic3D_PickLimb(0, x, y, kSphereObject, 0, limbs - 1);
        });
      });
  AddChoiceRow(&table, "ZR PICK LIMB",
               Count(limbs) + " limbs of " + Count(kSphereTriangles) + " triangles, camera 0",
               limbPick, 0.0, soupReferenceNs);
  table.Print();
  std::printf(
      "  soup MT: Moller-Trumbore per triangle on the soup above (%s ns, its lowest figure); "
      "* the mesh repeats its triangles\n",
      Fixed(soupReferenceNs, 1).c_str());
  UnbindHost();

  // terrainPick was measured with the full list, so the same count back from the end finds its
  // scalar timing.
  const size_t scalarColumn = columns.size() - 2;
  const double pickRatio = terrainPick.UsPerUnit(0) / terrainPick.UsPerUnit(scalarColumn);
  context.goals.push_back(
      {"ZR INTERSECT MATRIX at most 0.5x Moller-Trumbore per triangle (on the soup)",
       terrainWideNs <= 0.5 * soupReferenceNs,
       Fixed(terrainWideNs / soupReferenceNs, 2) + "x at " + terrainScene +
           " on the crossing segments"});
  // Judged on the worst of the four mesh forms with the crossing segments; the bullets and pick
  // rays do not enter into it.
  context.goals.push_back(
      {"ZR INTERSECT LIMB beyond its offset-map host call at most 0.5x Moller-Trumbore per "
       "triangle (on the soup)",
       worstLimbBeyondHost <= 0.5,
       Fixed(worstLimbBeyondHost, 2) + "x at the most, the host call counted at " +
           Fixed(host.offsetMapNs, 1) + " ns"});
  context.goals.push_back(
      {"ZR PICK MATRIX on " + terrainScene + " at most a third of the scalar path's time",
       pickRatio <= 1.0 / 3.0, Fixed(pickRatio, 2) + "x"});
}

}  // namespace bench
