// Each terrain matrix covers the surface's square; its triangles for the bare kernel are read
// from the host's vertex data in world space, two to a tile as the host lays them out.
#include "bench/commands/terrain_bench.h"

#include <cstdio>

#include "bench/commands/intersection_figures.h"
#include "bench/commands/screen_picks.h"
#include "host/common/float_bits.h"
#include "host/matrix/matrix_data.h"

namespace bench {
namespace {

constexpr int kPointsPerSide = 4;

struct MatrixReader {
  uint32_t(__cdecl* positionX)(int);
  uint32_t(__cdecl* positionY)(int);
  uint32_t(__cdecl* positionZ)(int);
  bool(__cdecl* lock)(int);
  void*(__cdecl* vertexData)(int);
  int(__cdecl* vertexCount)(int);
  bool(__cdecl* unlock)(int);
};

MatrixReader ReaderOf(const host::Runtime& runtime) {
  return {runtime.ModuleExport<uint32_t(__cdecl*)(int)>(host::kMatrix, "?GetPositionXEx@@YAKH@Z"),
          runtime.ModuleExport<uint32_t(__cdecl*)(int)>(host::kMatrix, "?GetPositionYEx@@YAKH@Z"),
          runtime.ModuleExport<uint32_t(__cdecl*)(int)>(host::kMatrix, "?GetPositionZEx@@YAKH@Z"),
          runtime.ModuleExport<bool(__cdecl*)(int)>(host::kMatrix, "?LockVertexData@@YA_NH@Z"),
          runtime.ModuleExport<void*(__cdecl*)(int)>(host::kMatrix, "?GetVertexData@@YAPAXH@Z"),
          runtime.ModuleExport<int(__cdecl*)(int)>(host::kMatrix, "?GetNumVertices@@YAHH@Z"),
          runtime.ModuleExport<bool(__cdecl*)(int)>(host::kMatrix, "?UnlockVertexData@@YA_NH@Z")};
}

}  // namespace

// Tile j's records 4j to 4j + 3 make triangles (4j, 4j + 1, 4j + 2) and (4j + 2, 4j + 3, 4j).
std::vector<Triangle> TerrainTriangles(const host::Runtime& runtime, int matrix) {
  const MatrixReader reader = ReaderOf(runtime);
  const Vec3f p = {FloatOf(reader.positionX(matrix)), FloatOf(reader.positionY(matrix)),
                   FloatOf(reader.positionZ(matrix))};
  reader.lock(matrix);
  const auto* records = static_cast<const HostMatrixVertex*>(reader.vertexData(matrix));
  const int tiles = reader.vertexCount(matrix) / 4;
  const auto world = [&](int k) {
    const HostMatrixVertex& v = records[k];
    return Vec3f{p.x + v.x, p.y - v.negatedHeight, p.z + v.z};
  };
  std::vector<Triangle> triangles;
  for (int j = 0; j < tiles; ++j) {
    triangles.push_back({world(4 * j), world(4 * j + 1), world(4 * j + 2)});
    triangles.push_back({world(4 * j + 2), world(4 * j + 3), world(4 * j)});
  }
  reader.unlock(matrix);
  return triangles;
}

void MakeTerrainCamera(const Context& context) {
  context.camera.make(kPickCamera);
  context.camera.position(kPickCamera, 0.0f, 60.0f, -90.0f);
  context.camera.pointAt(kPickCamera, 0.0f, 0.0f, 0.0f);
  context.camera.setRange(kPickCamera, 1.0f, 500.0f);
}

void MakeTerrain(const Context& context, int matrix, int tiles) {
  const float width = 2.0f * kSurfaceHalfWidth;
  if (context.matrix.make(matrix, width, width, tiles, tiles) != 1) {
    std::fprintf(stderr, "command_bench: cannot make terrain matrix %d\n", matrix);
    std::exit(3);
  }
  context.matrix.position(matrix, -kSurfaceHalfWidth, 0.0f, -kSurfaceHalfWidth);
  const float step = width / float(tiles);
  for (int gz = 0; gz <= tiles; ++gz) {
    for (int gx = 0; gx <= tiles; ++gx) {
      context.matrix.setHeight(matrix, gx, gz,
                               SurfaceHeight(-kSurfaceHalfWidth + step * float(gx),
                                             -kSurfaceHalfWidth + step * float(gz)));
    }
  }
}

void BenchTerrain(Context& context) {
  const auto intersect = context.Command<IntersectMatrix>("ZR_Matrix_IntersectMatrix");
  const auto pick = context.Command<PickMatrix>("ZR_Matrix_PickMatrix");
  MakeTerrainCamera(context);

  Table intersections = IntersectionTable(
      "ZR INTERSECT MATRIX: one terrain matrix, the same 8 segments, against the bare kernel");
  Table picks("ZR PICK MATRIX: camera " + Count(kPickCamera) +
                  " above the terrain looking down on it, " +
                  Count(kPointsPerSide * kPointsPerSide) + " screen points over 640 x 480",
              {"tiles", "triangles", "picks hit", "us per pick", "ns per triangle", "allocations"});
  std::vector<IntersectionFigures> bySize;
  int matrix = 0;
  for (int tiles : {32, 64, 128, 256}) {
    ++matrix;
    MakeTerrain(context, matrix, tiles);
    const std::string label = Count(tiles) + " x " + Count(tiles) + " tiles";
    bySize.push_back(MeasureAgainstKernel(
        context, "ZR INTERSECT MATRIX", label,
        [intersect, matrix](const Segment& s) {
          return intersect(matrix, s.from.x, s.from.y, s.from.z, s.to.x, s.to.y, s.to.z);
        },
        TerrainTriangles(context.runtime, matrix), InsideTest::HorizontalEdgeTest));
    AddIntersectionRow(&intersections, label, bySize.back());

    const PickFigures figures =
        MeasurePicks(context, "ZR PICK MATRIX", kPointsPerSide,
                     [&](int x, int y) { return pick(kPickCamera, x, y, matrix, matrix) != 0; });
    picks.Row({label, Count(2 * tiles * tiles), figures.HitCell(),
               Fixed(figures.secondsPerPick * 1e6, 1),
               Fixed(figures.secondsPerPick * 1e9 / (2.0 * tiles * tiles), 1),
               Count(figures.allocations)});
    context.matrix.remove(matrix);
  }
  intersections.Print();
  picks.Print();
  AddKernelGoals(&context, "ZR INTERSECT MATRIX", bySize,
                 "no host call per triangle; beyond the kernel each triangle reads three of the "
                 "host's 36-byte records and adds the matrix's position to them");
}

}  // namespace bench
