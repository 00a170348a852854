// Each shape's limbs go on one object, a triangle list of as many triangles on another; the
// command over all the shape's limbs, the list, and the shape's floor (the offset-map call and
// the vertex reads of each triangle) are timed in turns, 8 crossing segments each. Every
// limb's result must be the bare kernel's.
#include "bench/commands/shape_bench.h"

#include <cstdio>
#include <functional>

#include "bench/commands/bare_kernel.h"
#include "bench/commands/floors.h"
#include "bench/commands/limb_bench.h"
#include "bench/commands/limb_shapes.h"

namespace bench {
namespace {

// Checks the limb intersection command on awkward triangle shapes, then times it. For each shape
// the meshes go on one object and an equally large direct list on another; after the check, three
// operations run in turns and are divided by the same number of triangle tests, which makes their
// figures comparable. Both objects are deleted before the next shape takes their numbers again.
// The worst ratio to the list and the worst to the floor, over all the shapes, decide the two
// goals added at the end.
constexpr int kShapeObject = 50;
constexpr int kListObject = 51;

struct Shape {
  std::string name;
  std::vector<LimbMesh> limbs;
  bool segmentsIntoBox;  // the crossing segments moved into the shape's box
};

// Joins the limbs in order for the shared box, the shape counts and the total size. The limbs' own
// polygon numbers are lost here, which is why CheckAgainstKernel expands each limb separately.
std::vector<Triangle> AllTriangles(const std::vector<LimbMesh>& limbs) {
  std::vector<Triangle> all;
  for (const LimbMesh& limb : limbs) {
    const std::vector<Triangle> triangles = TrianglesOf(limb);
    all.insert(all.end(), triangles.begin(), triangles.end());
  }
  return all;
}

double Intersect(IntersectLimb command, int object, int limb, const Segment& s) {
  return command(object, limb, s.from.x, s.from.y, s.from.z, s.to.x, s.to.y, s.to.z);
}

// The command's distance and polygon on every limb against the bare kernel's.
void CheckAgainstKernel(Context& context, IntersectLimb intersect, const Shape& shape,
                        const std::vector<Segment>& segments) {
  const auto getPickPoly = context.Command<GetPickPoly>("ZR_GetPickPoly");
  for (size_t limb = 0; limb < shape.limbs.size(); ++limb) {
    const BareTriangles bare = BareTrianglesOf(TrianglesOf(shape.limbs[limb]));
    for (size_t s = 0; s < segments.size(); ++s) {
      const Segment& g = segments[s];
      const double distance = Intersect(intersect, kShapeObject, int(limb), g);
      // The query names no object or limb, so it has to follow its intersection directly for the
      // polygon to belong to this segment.
      const int polygon = getPickPoly();
      // The kernel takes a start and a vector where the command takes two end points.
      const Vec3f vector = {g.to.x - g.from.x, g.to.y - g.from.y, g.to.z - g.from.z};
      const NearestHit expected =
          NearestHitAsCommandsDo(bare, g.from, vector, InsideTest::SpatialEdgeTest);
      // Compared exactly, with no tolerance: widening the kernel's distance to double loses
      // nothing. Misses are held to the same rule, so the command must also report a miss as the
      // kernel does.
      if (distance != double(NearestHitDistance(expected)) || polygon != expected.polyNumber) {
        context.WrongResult("ZR INTERSECT LIMB on " + shape.name + ", limb " +
                            std::to_string(limb) + ", segment " + std::to_string(s) + ": " +
                            Fixed(distance, 6) + " polygon " + std::to_string(polygon) +
                            ", the bare kernel " + Fixed(NearestHitDistance(expected), 6) +
                            " polygon " + std::to_string(expected.polyNumber));
      }
    }
  }
}

std::vector<Shape> Shapes(const char* modelPath) {
  std::vector<Shape> shapes;
  // The largest fan without repeats: 65534 triangles need a rim of 65535 vertices, and with the
  // centre that makes 65536, as many as 16-bit indices can name.
  shapes.push_back({"fine fan", {MakeLimbMesh(MeshForm::Fan, 65534)}, false});
  // 13 circles of 4000 make 52000 vertices, within 16 bits. The side has 2 * 12 * 4000 = 96000
  // triangles and the two caps 2 * 3998 = 7996, so 103996 in all.
  shapes.push_back({"cylinder, fan caps", {MakeCylinder(4000, 12)}, false});
  std::vector<LimbMesh> model;
  std::string why;
  // An unreadable model only drops its own shape; the other two are still measured.
  if (ReadModelMeshes(modelPath, &model, &why)) {
    shapes.push_back({"2CylinderEngine", model, true});
  } else {
    std::printf("  the CAD model is left out: %s\n", why.c_str());
  }
  return shapes;
}

}  // namespace

void BenchLimbShapes(Context& context) {
  const auto intersect = context.Command<IntersectLimb>("ZR_Basic3D_IntersectLimb");
  const auto offsetMap = context.runtime.ModuleExport<OffsetMapFunction>(
      host::kBasic3D, "?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z");
  Table table(
      "ZR INTERSECT LIMB on the shapes of users' limbs, per triangle: against a triangle list "
      "of as many triangles and against the shape's floor, timed in turns, 8 segments",
      {"shape", "limbs", "triangles", "slivers", "thin", "us per pass", "ns/tri", "list ns/tri",
       "/ list", "floor ns/tri", "/ floor"});
  double worstList = 0.0, worstFloor = 0.0;
  std::string worstListShape, worstFloorShape;
  for (const Shape& shape : Shapes(MIRELO_BENCH_MODEL)) {
    const std::vector<Triangle> all = AllTriangles(shape.limbs);
    // The fan and the cylinder already lie inside the surface's square, with radii of 48 and 40,
    // so they take the segments as they are. A model may have any size and place, so the segments
    // are moved to it.
    const std::vector<Segment> segments =
        shape.segmentsIntoBox ? CrossingSegmentsInto(all) : CrossingSegments();
    context.basic3d.makeObject(kShapeObject);
    // Counts on addLimb numbering the limbs from 0 in the order they are added, so that limb i of
    // the object is shape.limbs[i] in the check and in the floor.
    for (size_t limb = 0; limb < shape.limbs.size(); ++limb) {
      context.basic3d.addLimb(kShapeObject);
      SetMesh(context, kShapeObject, int(limb), shape.limbs[limb]);
    }
    // As many triangles as all the limbs together, so that one divisor serves both.
    const LimbMesh list = MakeLimbMesh(MeshForm::DirectList, int(all.size()));
    context.basic3d.makeObject(kListObject);
    context.basic3d.addLimb(kListObject);
    SetMesh(context, kListObject, 0, list);
    // Done before the allocation count is read and the turns begin, so the kernel's copies of the
    // triangles enter no figure.
    CheckAgainstKernel(context, intersect, shape, segments);

    // Worked out beforehand, so that the floor's time holds the reads and not the numbering of the
    // vertices.
    std::vector<std::vector<uint32_t>> numbers;
    for (const LimbMesh& limb : shape.limbs) numbers.push_back(VertexNumbersOf(limb));
    const int limbs = int(shape.limbs.size());
    // The order matters: timings[0], [1] and [2] below are the shape, the list and the floor. The
    // lambdas refer to the locals above, which must outlive the measurement.
    std::vector<std::function<void()>> operations = {
        [&] {
          for (const Segment& s : segments) {
            for (int limb = 0; limb < limbs; ++limb) {
              sink = sink + Intersect(intersect, kShapeObject, limb, s);
            }
          }
        },
        [&] {
          for (const Segment& s : segments) sink = sink + Intersect(intersect, kListObject, 0, s);
        },
        [&] {
          // The floor does not depend on the segment; it is repeated once per segment so that it
          // makes as many passes over the triangles as the commands do.
          for (size_t s = 0; s < segments.size(); ++s) {
            for (int limb = 0; limb < limbs; ++limb) {
              sink = sink + double(ReadLimbAsTheCommandDoes(offsetMap, shape.limbs[size_t(limb)],
                                                            numbers[size_t(limb)]));
            }
          }
        }};
    // Read after the operations are built, so their own storage is left out. The difference covers
    // all three operations and is booked under the command's name.
    const unsigned long before = host::AllocationCount();
    const std::vector<Timing> timings = MeasureTurns(operations, context.plan);
    context.BookAllocations("ZR INTERSECT LIMB", host::AllocationCount() - before);
    // One timed run tests every triangle once per segment. For the cylinder, 8 segments make 8 *
    // 103996 = 831968 tests, so a run of 8.32 ms is about 10 ns per triangle.
    const double tests = double(segments.size()) * double(all.size());
    const double shapeNs = timings[0].median * 1e9 / tests;
    const double listNs = timings[1].median * 1e9 / tests;
    const double floorNs = timings[2].median * 1e9 / tests;
    const ShapeCounts counts = CountShapes(all);
    table.Row({shape.name, Count(limbs), Count(long(all.size())), Count(counts.slivers),
               Count(counts.thin), Fixed(timings[0].median * 1e6, 0), Fixed(shapeNs, 1),
               Fixed(listNs, 1), Fixed(shapeNs / listNs, 2) + "x", Fixed(floorNs, 1),
               Fixed(shapeNs / floorNs, 2) + "x"});
    // Starting from 0, the first positive ratio is taken whatever its size, and a shape's name
    // goes with it.
    if (shapeNs / listNs > worstList) {
      worstList = shapeNs / listNs;
      worstListShape = shape.name;
    }
    if (shapeNs / floorNs > worstFloor) {
      worstFloor = shapeNs / floorNs;
      worstFloorShape = shape.name;
    }
    // The next shape makes objects with these same two numbers.
    context.basic3d.deleteObject(kShapeObject);
    context.basic3d.deleteObject(kListObject);
  }
  table.Print();
  context.goals.push_back(
      {"ZR INTERSECT LIMB per triangle on every shape within 1.1x of a "
       "triangle list of the same size",
       worstList <= 1.1, Fixed(worstList, 2) + "x at the most (" + worstListShape + ")"});
  context.goals.push_back({"ZR INTERSECT LIMB within 1.3x its floor on every shape",
                           worstFloor <= 1.3,
                           Fixed(worstFloor, 2) + "x at the most (" + worstFloorShape + ")"});
}

}  // namespace bench
