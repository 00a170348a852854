// Mirelo.dll cannot be told which kernel to run, so this part runs the plug-in's own objects,
// linked into the benchmark with the DLL's flags and bound to the same stand-in runtime: each
// command is timed in turns with the 4-wide kernel selected and with the scalar one, and must
// give the same distance and polygon with both.
#include "bench/commands/kernel_choice.h"

#include <cstdio>
#include <string>
#include <vector>

#include "bench/commands/limb_bench.h"
#include "bench/commands/limb_meshes.h"
#include "bench/commands/surface.h"
#include "bench/commands/terrain_bench.h"
#include "picking/triangle_batch.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"

namespace bench {
namespace {

constexpr int kLimbObject = 30;
constexpr int kSphereObject = 31;
constexpr int kTerrain = 40;
constexpr int kMeshTriangles = 100000;
constexpr int kTerrainTiles = 256;

// One run of the command over all its segments or screen points: the sum of its results, and
// what it found, to compare the kernels by.
struct Outcome {
  double sum = 0.0;
  std::vector<int> found;  // polygon numbers for an intersection, winners for a pick
};

template <class Run>
Outcome With(TriangleKernel kernel, Run& run) {
  SelectTriangleKernel(kernel);
  Outcome outcome = run();
  SelectTriangleKernel(TriangleKernel::Sse2);
  return outcome;
}

struct Choice {
  PairTiming timing;  // a: 4-wide, b: scalar
  int units = 0;      // segments or screen points per run
};

template <class Run>
Choice MeasureChoice(Context& context, const std::string& what, int units, Run run) {
  const Outcome wide = With(TriangleKernel::Sse2, run);
  const Outcome scalar = With(TriangleKernel::Scalar, run);
  if (wide.sum != scalar.sum || wide.found != scalar.found) {
    context.WrongResult(what + ": the 4-wide and the scalar kernel disagree");
  }
  Choice choice;
  choice.units = units;
  choice.timing =
      MeasurePair([&] { sink = sink + With(TriangleKernel::Sse2, run).sum; },
                  [&] { sink = sink + With(TriangleKernel::Scalar, run).sum; }, context.plan);
  return choice;
}

// Moller-Trumbore's nearest-hit rule over the same triangles and segments, ns per triangle.
double ReferenceNs(Context& context, const std::vector<Triangle>& triangles) {
  const std::vector<Segment>& segments = CrossingSegments();
  const Timing timing = Measure(
      [&] {
        for (const Segment& s : segments) {
          const Vec3f vector = {s.to.x - s.from.x, s.to.y - s.from.y, s.to.z - s.from.z};
          sink = sink + MollerTrumboreOver(triangles.data(), triangles.size(), s.from, vector);
        }
      },
      context.plan);
  return timing.median * 1e9 / (double(segments.size()) * double(triangles.size()));
}

template <class Intersect>
Outcome OverSegments(Intersect intersect) {
  Outcome outcome;
  for (const Segment& s : CrossingSegments()) {
    outcome.sum += intersect(s);
    outcome.found.push_back(ZR_GetPickPoly());
  }
  return outcome;
}

template <class Pick>
Outcome OverScreen(int side, Pick pick) {
  Outcome outcome;
  for (int i = 0; i < side; ++i) {
    for (int j = 0; j < side; ++j) {
      const int winner = pick((2 * i + 1) * 320 / side, (2 * j + 1) * 240 / side);
      outcome.sum += winner;
      outcome.found.push_back(winner);
    }
  }
  return outcome;
}

double PerUnitUs(const Timing& t, int units) { return t.median * 1e6 / units; }

}  // namespace

void BenchKernelChoice(Context& context, const HostCosts& host, double soupReferenceNs) {
  BindHost(&context.runtime.coreData());
  const int segments = int(CrossingSegments().size());
  Table table(
      "The commands with each kernel, in this process: the plug-in's objects linked in, "
      "the same scenes, timed in turns",
      {"command", "scene", "4-wide us", "scalar us", "4-wide / scalar", "4-wide ns/tri",
       "/ soup MT", "same-tri MT ns", "/ same-tri MT"});

  const auto intersectLimb = [](int object, const Segment& s) {
    return ZR_Basic3D_IntersectLimb(object, 0, s.from.x, s.from.y, s.from.z, s.to.x, s.to.y,
                                    s.to.z);
  };
  context.basic3d.makeObject(kLimbObject);
  context.basic3d.addLimb(kLimbObject);
  double worstLimbBeyondHost = 0.0;
  for (MeshForm form :
       {MeshForm::DirectList, MeshForm::IndexedList, MeshForm::Strip, MeshForm::Fan}) {
    const LimbMesh mesh = MakeLimbMesh(form, kMeshTriangles);
    SetMesh(context, kLimbObject, 0, mesh);
    const Choice choice =
        MeasureChoice(context, std::string("ZR INTERSECT LIMB, ") + NameOf(form), segments, [&] {
          return OverSegments([&](const Segment& s) { return intersectLimb(kLimbObject, s); });
        });
    const double wideNs = choice.timing.a.median * 1e9 / (double(segments) * kMeshTriangles);
    const double referenceNs = ReferenceNs(context, TrianglesOf(mesh));
    const double beyondHost = (wideNs - host.offsetMapNs) / soupReferenceNs;
    if (beyondHost > worstLimbBeyondHost) worstLimbBeyondHost = beyondHost;
    table.Row({"ZR INTERSECT LIMB", std::string(NameOf(form)) + (mesh.repeats ? " *" : ""),
               Fixed(PerUnitUs(choice.timing.a, segments), 0),
               Fixed(PerUnitUs(choice.timing.b, segments), 0), Fixed(choice.timing.ratio, 2) + "x",
               Fixed(wideNs, 1), Fixed(wideNs / soupReferenceNs, 2) + "x", Fixed(referenceNs, 1),
               Fixed(wideNs / referenceNs, 2) + "x"});
  }
  context.basic3d.removeLimbMesh(kLimbObject, 0);

  MakeTerrain(context, kTerrain, kTerrainTiles);
  const std::string terrainScene = Count(kTerrainTiles) + " x " + Count(kTerrainTiles) + " tiles";
  const int terrainTriangles = 2 * kTerrainTiles * kTerrainTiles;
  const Choice terrain = MeasureChoice(context, "ZR INTERSECT MATRIX", segments, [&] {
    return OverSegments([](const Segment& s) {
      return ZR_Matrix_IntersectMatrix(kTerrain, s.from.x, s.from.y, s.from.z, s.to.x, s.to.y,
                                       s.to.z);
    });
  });
  const double terrainWideNs =
      terrain.timing.a.median * 1e9 / (double(segments) * terrainTriangles);
  const double terrainReferenceNs =
      ReferenceNs(context, TerrainTriangles(context.runtime, kTerrain));
  table.Row({"ZR INTERSECT MATRIX", terrainScene, Fixed(PerUnitUs(terrain.timing.a, segments), 0),
             Fixed(PerUnitUs(terrain.timing.b, segments), 0), Fixed(terrain.timing.ratio, 2) + "x",
             Fixed(terrainWideNs, 1), Fixed(terrainWideNs / soupReferenceNs, 2) + "x",
             Fixed(terrainReferenceNs, 1), Fixed(terrainWideNs / terrainReferenceNs, 2) + "x"});

  constexpr int kTerrainPointsPerSide = 4;
  const Choice terrainPick =
      MeasureChoice(context, "ZR PICK MATRIX", kTerrainPointsPerSide * kTerrainPointsPerSide, [&] {
        return OverScreen(kTerrainPointsPerSide, [](int x, int y) {
          return ZR_Matrix_PickMatrix(kPickCamera, x, y, kTerrain, kTerrain);
        });
      });
  table.Row({"ZR PICK MATRIX", terrainScene + ", camera " + Count(kPickCamera),
             Fixed(PerUnitUs(terrainPick.timing.a, terrainPick.units), 0),
             Fixed(PerUnitUs(terrainPick.timing.b, terrainPick.units), 0),
             Fixed(terrainPick.timing.ratio, 2) + "x", "", "", "", ""});
  context.matrix.remove(kTerrain);

  constexpr int kSpheresPerSide = 8;
  constexpr int kLimbPointsPerSide = 8;
  MakeSphereGrid(context, kSphereObject, kSpheresPerSide);
  const int limbs = kSpheresPerSide * kSpheresPerSide;
  const Choice limbPick =
      MeasureChoice(context, "ZR PICK LIMB", kLimbPointsPerSide * kLimbPointsPerSide, [&] {
        return OverScreen(kLimbPointsPerSide, [&](int x, int y) {
          return ZR_Basic3D_PickLimb(0, x, y, kSphereObject, 0, limbs - 1);
        });
      });
  table.Row({"ZR PICK LIMB",
             Count(limbs) + " limbs of " + Count(kSphereTriangles) + " triangles, camera 0",
             Fixed(PerUnitUs(limbPick.timing.a, limbPick.units), 1),
             Fixed(PerUnitUs(limbPick.timing.b, limbPick.units), 1),
             Fixed(limbPick.timing.ratio, 2) + "x", "", "", "", ""});
  table.Print();
  std::printf(
      "  us per call or per pick; soup MT: Moller-Trumbore per triangle on the soup above (%s ns, "
      "its lowest figure); same-tri MT: its nearest-hit rule over the same triangles and "
      "segments; * the mesh repeats its triangles\n",
      Fixed(soupReferenceNs, 1).c_str());
  UnbindHost();

  context.goals.push_back(
      {"ZR INTERSECT MATRIX at most 0.5x Moller-Trumbore per triangle (on the soup)",
       terrainWideNs <= 0.5 * soupReferenceNs,
       Fixed(terrainWideNs / soupReferenceNs, 2) + "x at " + terrainScene + "; " +
           Fixed(terrainWideNs / terrainReferenceNs, 2) +
           "x Moller-Trumbore over the same triangles"});
  context.goals.push_back(
      {"ZR INTERSECT LIMB beyond its offset-map host call at most 0.5x Moller-Trumbore per "
       "triangle (on the soup)",
       worstLimbBeyondHost <= 0.5,
       Fixed(worstLimbBeyondHost, 2) + "x at the most, the host call counted at " +
           Fixed(host.offsetMapNs, 1) + " ns"});
  context.goals.push_back(
      {"ZR PICK MATRIX on " + terrainScene + " at most a third of the scalar path's time",
       terrainPick.timing.ratio <= 1.0 / 3.0, Fixed(terrainPick.timing.ratio, 2) + "x"});
}

}  // namespace bench
