// The kernels and the Moller-Trumbore loop on the shapes users' meshes have, by the nearest-hit
// rule the intersection commands run, eight crossing segments per iteration: the wavy surface
// of plain triangles at three sizes (where most segments cross most triangles' planes), a fine
// fan (slivers), a finely divided cylinder with fan caps (thin triangles and slivers) and a CAD
// model's meshes (2CylinderEngine, its limbs one after another). Each reports how many of its
// triangles are slivers and thin ones.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/commands/limb_meshes.h"
#include "bench/commands/limb_shapes.h"
#include "bench/commands/surface.h"
#include "bench/fastest_run.h"
#include "bench/soup_passes.h"
#include "plugin/cpu_features.h"

namespace {

struct Shape {
  std::string name;
  Soup triangles;
  BatchedSoup batches;
  std::vector<SoupSegment> segments;
  bench::ShapeCounts counts;
};

Soup SoupOf(const std::vector<bench::Triangle>& triangles) {
  Soup soup;
  for (const bench::Triangle& t : triangles) soup.push_back({t.a, t.b, t.c});
  return soup;
}

std::vector<SoupSegment> SoupSegmentsOf(const std::vector<bench::Segment>& given) {
  std::vector<SoupSegment> segments;
  for (const bench::Segment& s : given) {
    segments.push_back({s.from, {s.to.x - s.from.x, s.to.y - s.from.y, s.to.z - s.from.z}});
  }
  return segments;
}

Shape ShapeOf(std::string name, const std::vector<bench::Triangle>& triangles,
              bool segmentsIntoBox) {
  Shape shape;
  shape.name = std::move(name);
  shape.triangles = SoupOf(triangles);
  shape.batches = BatchesOf(shape.triangles);
  shape.segments = SoupSegmentsOf(segmentsIntoBox ? bench::CrossingSegmentsInto(triangles)
                                                  : bench::CrossingSegments());
  shape.counts = bench::CountShapes(triangles);
  return shape;
}

std::vector<bench::Triangle> ModelTriangles() {
  std::vector<bench::LimbMesh> meshes;
  std::string why;
  if (!bench::ReadModelMeshes(MIRELO_BENCH_MODEL, &meshes, &why)) {
    std::fprintf(stderr, "ray_triangle_bench: %s\n", why.c_str());
    std::exit(3);
  }
  std::vector<bench::Triangle> triangles;
  for (const bench::LimbMesh& mesh : meshes) {
    const std::vector<bench::Triangle> limb = bench::TrianglesOf(mesh);
    triangles.insert(triangles.end(), limb.begin(), limb.end());
  }
  return triangles;
}

struct Recipe {
  const char* name;
  std::vector<bench::Triangle> (*triangles)();
  bool segmentsIntoBox;  // the crossing segments moved into the shape's box
};

std::vector<bench::Triangle> Surface(int size) {
  return TrianglesOf(MakeLimbMesh(bench::MeshForm::DirectList, size));
}

const Recipe kRecipes[] = {
    {"surface_10000", [] { return Surface(10000); }, false},
    {"surface_100000", [] { return Surface(100000); }, false},
    {"surface_1000000", [] { return Surface(1000000); }, false},
    {"fine_fan_65534", [] { return TrianglesOf(MakeLimbMesh(bench::MeshForm::Fan, 65534)); },
     false},
    {"cylinder_4000x12", [] { return TrianglesOf(bench::MakeCylinder(4000, 12)); }, false},
    {"2CylinderEngine", ModelTriangles, true},
};
constexpr size_t kShapeCount = sizeof kRecipes / sizeof kRecipes[0];

// Each shape made when a benchmark first needs it.
const Shape& ShapeNumber(size_t which) {
  static std::vector<Shape> shapes(kShapeCount);
  Shape& shape = shapes[which];
  if (shape.triangles.empty()) {
    const Recipe& recipe = kRecipes[which];
    shape = ShapeOf(recipe.name, recipe.triangles(), recipe.segmentsIntoBox);
  }
  return shape;
}

using Pass = int (*)(const SoupSegment&, const Shape&);

void BM_Shape(benchmark::State& state, Pass pass, size_t which) {
  const Shape& shape = ShapeNumber(which);
  for (auto _ : state) {
    int found = 0;
    for (const SoupSegment& s : shape.segments) found += pass(s, shape);
    benchmark::DoNotOptimize(found);
  }
  const double tests =
      double(state.iterations()) * double(shape.segments.size()) * double(shape.triangles.size());
  state.counters["per_triangle"] =
      benchmark::Counter(tests, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  const double size = double(shape.triangles.size());
  state.counters["slivers"] = double(shape.counts.slivers) / size;
  state.counters["thin"] = double(shape.counts.thin) / size;
}

// Named shape/<shape>/nearest_hit/<kernel>; the main program pairs the kernels by name.
const bool kRegistered = [] {
  struct Kernel {
    const char* name;
    Pass pass;
  };
  const Kernel kernels[] = {
      {"RayTriangleTest",
       [](const SoupSegment& s, const Shape& d) { return ScalarNearestHit(s, d.triangles); }},
      {"RayTriangleTestX4",
       [](const SoupSegment& s, const Shape& d) { return X4NearestHit(s, d.batches); }},
      {"RayTriangleTestX8",
       [](const SoupSegment& s, const Shape& d) { return X8NearestHit(s, d.batches); }},
      {"MollerTrumbore", [](const SoupSegment& s,
                            const Shape& d) { return MollerTrumboreNearestHit(s, d.triangles); }},
  };
  for (size_t which = 0; which < kShapeCount; ++which) {
    for (const Kernel& kernel : kernels) {
      if (std::string(kernel.name) == "RayTriangleTestX8" && !ProcessorHasAvx()) continue;
      const std::string name =
          std::string("shape/") + kRecipes[which].name + "/nearest_hit/" + kernel.name;
      benchmark::RegisterBenchmark(name.c_str(), BM_Shape, kernel.pass, which)
          ->Unit(benchmark::kMillisecond)
          ->Apply(ReportFastestRun);
    }
  }
  return true;
}();

}  // namespace
