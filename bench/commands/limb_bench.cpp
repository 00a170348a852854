// "ZR INTERSECT LIMB" per triangle on one limb in each mesh form and size, against the bare
// kernel over the same triangles; what one call costs besides its triangles; and "ZR PICK
// LIMB" over objects of 1, 4, 16 and 64 limbs.
#include "bench/commands/limb_bench.h"

#include <cstdio>

#include "bench/commands/floors.h"
#include "bench/commands/intersection_figures.h"
#include "bench/commands/screen_picks.h"

namespace bench {
namespace {

// Times the limb commands through their exported functions. BenchIntersectLimb makes one object
// with one limb, counts the host calls of a single command call, then times every mesh form and
// size against the kernel, and ends in BenchLimbFloor, which reuses the same limb. SetMesh swaps
// that limb's mesh before each measurement, so a mesh must be set before the command is timed on
// it. BenchPickLimb stands apart and builds its own sphere objects with MakeSphereGrid. Tables are
// printed as each part ends, while verdicts collect in the context's goals.
constexpr uint32_t kXyz = 0x002;
constexpr int kLimbObject = 1;  // at the origin, unturned: its limb's space is world space
// Ascending, because BenchIntersectLimb takes the last entry as the largest. At 400000 triangles
// the indexed list, the strip and the fan all repeat triangles; the fan already does at 100000,
// where the other two still fit.
constexpr int kSizes[] = {1000, 10000, 100000, 400000};
constexpr MeshForm kForms[] = {MeshForm::DirectList, MeshForm::IndexedList, MeshForm::Strip,
                               MeshForm::Fan};

// Callers add the returned value to sink, so the result of each timed call is used.
double Intersect(IntersectLimb command, int limb, const Segment& s) {
  return command(kLimbObject, limb, s.from.x, s.from.y, s.from.z, s.to.x, s.to.y, s.to.z);
}

// What one call costs besides its triangles, and the host calls it makes: counted on limbs of
// one and two triangles, and timed on the first.
struct CallCosts {
  // Includes the work on the limb's single triangle, which is not subtracted.
  double fixedMicroseconds;
  // What is left once the per-triangle calls are taken away.
  int basic3dCalls;  // each call
  int basic3dCallsPerTriangle;
  int vectorsCalls;
};

// Needs kLimbObject with limb 0 to exist already, and leaves the one-triangle mesh on it.
CallCosts MeasureCallCosts(Context& context, IntersectLimb intersect) {
  const Segment& s = CrossingSegments().front();
  int basic3dCalls[2] = {};
  CallCosts costs = {};
  // Two triangles first, so that the one-triangle mesh is the one still set when the timing below
  // runs. It also makes vectorsCalls the count from the one-triangle limb, since each pass
  // overwrites it.
  for (int triangles : {2, 1}) {
    SetMesh(context, kLimbObject, 0, MakeLimbMesh(MeshForm::DirectList, triangles));
    const int basic3dBefore = context.basic3d.callCount();
    const int vectorsBefore = context.vectors.callCount();
    Intersect(intersect, 0, s);
    basic3dCalls[triangles - 1] = context.basic3d.callCount() - basic3dBefore;
    costs.vectorsCalls = context.vectors.callCount() - vectorsBefore;
  }
  // Two counts separate the fixed part from the part per triangle. If one triangle took 9 calls
  // and two took 10, each triangle would cost 10 - 9 = 1 call and each command call 9 - 1 = 8
  // more.
  costs.basic3dCallsPerTriangle = basic3dCalls[1] - basic3dCalls[0];
  costs.basic3dCalls = basic3dCalls[0] - costs.basic3dCallsPerTriangle;
  costs.fixedMicroseconds =
      context.MeasureCommand("ZR INTERSECT LIMB", [&] { sink = sink + Intersect(intersect, 0, s); })
          .median *
      1e6;
  return costs;
}

// The command against its floor (the offset-map call and the three vertex reads of each
// triangle), timed in turns, in every form at the two largest sizes.
void BenchLimbFloor(Context& context, IntersectLimb intersect) {
  const auto offsetMap = context.runtime.ModuleExport<OffsetMapFunction>(
      host::kBasic3D, "?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z");
  Table table(
      "ZR INTERSECT LIMB against its floor: per triangle the offset-map host call and the three "
      "vertex reads through the map, timed in turns with the command, 8 segments",
      {"mesh", "triangles", "us per call", "floor us", "/ floor", "beyond floor ns/tri"});
  const std::vector<Segment>& segments = CrossingSegments();
  double worst = 0.0;
  std::string worstMesh;
  for (MeshForm form : kForms) {
    for (int size : {100000, 400000}) {
      const LimbMesh mesh = MakeLimbMesh(form, size);
      SetMesh(context, kLimbObject, 0, mesh);
      // Worked out before the timing, so the floor pays for reading vertices and not for decoding
      // lists, strips or fans.
      const std::vector<uint32_t> numbers = VertexNumbersOf(mesh);
      // Read after the mesh and its vertex numbers are built, so their allocations are not booked
      // to the command.
      const unsigned long before = host::AllocationCount();
      const PairTiming timing = MeasurePair(
          [&] {
            for (const Segment& s : segments) sink = sink + Intersect(intersect, 0, s);
          },
          [&] {
            // One pass over the whole mesh for each segment, so both sides go over the triangles
            // equally often and the ratio compares like with like. The segment itself plays no
            // part in the reads.
            for (size_t s = 0; s < segments.size(); ++s) {
              sink = sink + double(ReadLimbAsTheCommandDoes(offsetMap, mesh, numbers));
            }
          },
          context.plan);
      context.BookAllocations("ZR INTERSECT LIMB", host::AllocationCount() - before);
      const double perCall = timing.a.median / double(segments.size());
      const double perPass = timing.b.median / double(segments.size());
      const std::string label = std::string(NameOf(form)) + (mesh.repeats ? " *" : "");
      // The last cell spreads the difference over the triangles: 1200 us against a floor of 1000
      // us at 100000 triangles leaves 200000 ns, or 2.0 ns each.
      table.Row({label, Count(size), Fixed(perCall * 1e6, 0), Fixed(perPass * 1e6, 0),
                 Fixed(timing.ratio, 2) + "x", Fixed((perCall - perPass) * 1e9 / size, 1)});
      if (timing.ratio > worst) {
        worst = timing.ratio;
        worstMesh = label + " of " + Count(size);
      }
    }
  }
  context.basic3d.removeLimbMesh(kLimbObject, 0);
  table.Print();
  // One goal covers all eight meshes: it is judged on the highest ratio seen, so a single slow
  // form misses it, and the detail names that mesh.
  context.goals.push_back(
      {"ZR INTERSECT LIMB within 1.3x its floor (host call and vertex reads) in every form",
       worst <= 1.3,
       Fixed(worst, 2) + "x at the most (" + worstMesh + ")" +
           (worst <= 1.3 ? ""
                         : "; beyond the floor: the kernel, the stores into the batch and the "
                           "index and bound checks")});
}

}  // namespace

void SetMesh(const Context& context, int object, int limb, const LimbMesh& mesh) {
  // A list read directly has no indices, and the host is given a null pointer with a count of zero
  // for it.
  const uint16_t* indices = mesh.indices.empty() ? nullptr : mesh.indices.data();
  // Anything but 1 counts as a refusal. The process then ends with code 3, because later timings
  // would run on a limb without the intended mesh.
  if (context.basic3d.setLimbMesh(object, limb, kXyz, mesh.vertices.data(), mesh.vertexCount(),
                                  indices, uint32_t(mesh.indices.size()), mesh.primitiveType,
                                  mesh.primitiveCount) != 1) {
    std::fprintf(stderr, "command_bench: the host refused a mesh of %d triangles\n",
                 mesh.primitiveCount);
    std::exit(3);
  }
}

void MakeSphereGrid(const Context& context, int object, int side) {
  constexpr int kRings = 8, kSegments = 12;
  // Ties the constant in the header, which the tables print, to the rings and segments used here:
  // 2 * 8 * 12 = 192. Changing one without the others stops the build.
  static_assert(2 * kRings * kSegments == kSphereTriangles, "two triangles per ring segment");
  context.basic3d.makeObject(object);
  context.basic3d.positionObject(object, 0.0f, 0.0f, 40.0f);
  const float spacing = 40.0f / float(side);
  // Limbs are numbered row by row from 0, which lets BenchPickLimb pass 0 to side * side - 1 as
  // the range.
  for (int limb = 0; limb < side * side; ++limb) {
    context.basic3d.addLimb(object);
    // The radius stays under half the spacing, so neighbours never touch. With side 2 the spacing
    // is 20 and the radius 9, which leaves a gap of 2.
    context.basic3d.setLimbSphere(object, limb, 0.45f * spacing, kRings, kSegments);
    // The added half puts each sphere at the centre of its cell: with side 2, limb 3 is in column
    // 1 and row 1, at -20 + 20 * 1.5 = 10 both ways.
    context.basic3d.offsetLimb(object, limb, -20.0f + spacing * (float(limb % side) + 0.5f),
                               -20.0f + spacing * (float(limb / side) + 0.5f), 0.0f);
  }
}

void BenchIntersectLimb(Context& context, const HostCosts& host) {
  const auto intersect = context.Command<IntersectLimb>("ZR_Basic3D_IntersectLimb");
  // The new object's first limb must get number 0, since every later call here addresses limb 0.
  if (context.basic3d.makeObject(kLimbObject) != 1 || context.basic3d.addLimb(kLimbObject) != 0) {
    std::fprintf(stderr, "command_bench: cannot make object %d\n", kLimbObject);
    std::exit(3);
  }
  const CallCosts costs = MeasureCallCosts(context, intersect);

  Table table = IntersectionTable(
      "ZR INTERSECT LIMB: one limb, 8 segments across it, against the kernel it runs (the "
      "nearest-hit rule over the same triangles in batches of eight)");
  std::vector<std::string> overheads;
  bool anyRepeats = false;
  for (MeshForm form : kForms) {
    // Started afresh for each form, so the linear goal compares sizes of one form only.
    std::vector<IntersectionFigures> bySize;
    for (int size : kSizes) {
      const LimbMesh mesh = MakeLimbMesh(form, size);
      anyRepeats = anyRepeats || mesh.repeats;
      SetMesh(context, kLimbObject, 0, mesh);
      const std::string label = std::string(NameOf(form)) + (mesh.repeats ? " *" : "");
      // The kernel gets the triangles already unpacked by TrianglesOf, so index decoding counts as
      // the command's cost and not the kernel's.
      bySize.push_back(MeasureAgainstKernel(
          context, "ZR INTERSECT LIMB", label,
          [intersect](const Segment& s) { return Intersect(intersect, 0, s); }, TrianglesOf(mesh),
          InsideTest::SpatialEdgeTest));
      AddIntersectionRow(&table, label, bySize.back());
    }
    // The largest size, where the fixed cost of a call is spread thinnest and the difference comes
    // closest to the true cost per triangle.
    const IntersectionFigures& largest = bySize.back();
    const double overheadNs = largest.CommandNsPerTriangle() - largest.KernelNsPerTriangle();
    overheads.push_back(std::string(NameOf(form)) + ": " + Fixed(overheadNs, 1) +
                        " ns per triangle beyond the kernel at " + Count(largest.triangles) +
                        " triangles");
    AddLinearGoal(&context, std::string("ZR INTERSECT LIMB, ") + NameOf(form), bySize);
  }
  context.basic3d.removeLimbMesh(kLimbObject, 0);
  table.Print();
  if (anyRepeats) {
    std::printf("  * 16-bit indices reach 65536 vertices: this mesh repeats its triangles\n");
  }

  std::printf("\nWhat one ZR INTERSECT LIMB call costs besides the kernel\n");
  std::printf(
      "  each call: %s us on a one-triangle limb; %d Basic3D and %d Vectors host calls "
      "(the object, the limb's direction, its world matrix loaded and inverted, two "
      "points transformed)\n",
      Fixed(costs.fixedMicroseconds, 2).c_str(), costs.basic3dCalls, costs.vectorsCalls);
  std::printf(
      "  each triangle: %d Basic3D host call (the offset-map function, %s ns on its "
      "own) besides the kernel\n",
      costs.basic3dCallsPerTriangle, Fixed(host.offsetMapNs, 1).c_str());
  for (const std::string& line : overheads) std::printf("  %s\n", line.c_str());
  BenchLimbFloor(context, intersect);
}

void BenchPickLimb(Context& context) {
  const auto pick = context.Command<PickLimb>("ZR_Basic3D_PickLimb");
  constexpr int kPointsPerSide = 8;
  Table table("ZR PICK LIMB: camera 0 (640 x 480) on spheres of " + Count(kSphereTriangles) +
                  " triangles in a square, " + Count(kPointsPerSide * kPointsPerSide) +
                  " screen points",
              {"limbs", "triangles", "picks hit", "us per pick", "us per limb", "allocations"});
  // Raised before use, so the four grids become objects 11 to 14, clear of kLimbObject.
  int object = 10;
  for (int side : {1, 2, 4, 8}) {
    ++object;
    const int limbs = side * side;
    MakeSphereGrid(context, object, side);
    const PickFigures figures =
        MeasurePicks(context, "ZR PICK LIMB", kPointsPerSide,
                     [&](int x, int y) { return pick(0, x, y, object, 0, limbs - 1) >= 0; });
    const double perPick = figures.secondsPerPick * 1e6;
    table.Row({Count(limbs), Count(limbs * kSphereTriangles), figures.HitCell(), Fixed(perPick, 1),
               Fixed(perPick / limbs, 2), Count(figures.allocations)});
  }
  table.Print();
}

}  // namespace bench
