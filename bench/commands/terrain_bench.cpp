// Each terrain matrix covers the surface's square; its triangles for the bare kernel are read
// from the host's vertex data in world space, two to a tile as the host lays them out.
#include "bench/commands/terrain_bench.h"

#include <cstdio>

#include "bench/commands/floors.h"
#include "bench/commands/intersection_figures.h"
#include "bench/commands/screen_picks.h"
#include "host/common/float_bits.h"
#include "host/matrix/matrix_data.h"

namespace bench {
namespace {

// Times the terrain intersection and pick commands on grids of growing size, in two stages.
// BenchTerrain first sets 32 to 256 tiles a side against the bare kernel over copied triangles,
// then 64 to 2048 tiles against a floor that only streams the vertex records in place. In the
// second stage BenchAgainstFloor checks each segment's answer with a scalar search before
// AgainstFloor times the command. The picks share one camera, made at the start and left in place
// at the end, while each terrain is removed before the next is made.
constexpr int kPointsPerSide = 4;
// The grids timed against the floor: the sizes games keep under their characters, all in the
// cache, to the largest ones, which are not.
constexpr int kFloorTiles[] = {64, 128, 256, 512, 1024, 2048};

// The host's access to one matrix, by matrix number. The positions come back as a float's bits in
// an integer and must pass through FloatOf before use. The vertex data and count are asked for
// between lock and unlock.
struct MatrixReader {
  uint32_t(__cdecl* positionX)(int);
  uint32_t(__cdecl* positionY)(int);
  uint32_t(__cdecl* positionZ)(int);
  bool(__cdecl* lock)(int);
  void*(__cdecl* vertexData)(int);
  int(__cdecl* vertexCount)(int);
  bool(__cdecl* unlock)(int);
};

// The initialisers must keep the order of the fields: the three position functions have the same
// type, as lock and unlock do, so the compiler would not notice a swap.
MatrixReader ReaderOf(const host::Runtime& runtime) {
  return {runtime.ModuleExport<uint32_t(__cdecl*)(int)>(host::kMatrix, "?GetPositionXEx@@YAKH@Z"),
          runtime.ModuleExport<uint32_t(__cdecl*)(int)>(host::kMatrix, "?GetPositionYEx@@YAKH@Z"),
          runtime.ModuleExport<uint32_t(__cdecl*)(int)>(host::kMatrix, "?GetPositionZEx@@YAKH@Z"),
          runtime.ModuleExport<bool(__cdecl*)(int)>(host::kMatrix, "?LockVertexData@@YA_NH@Z"),
          runtime.ModuleExport<void*(__cdecl*)(int)>(host::kMatrix, "?GetVertexData@@YAPAXH@Z"),
          runtime.ModuleExport<int(__cdecl*)(int)>(host::kMatrix, "?GetNumVertices@@YAHH@Z"),
          runtime.ModuleExport<bool(__cdecl*)(int)>(host::kMatrix, "?UnlockVertexData@@YA_NH@Z")};
}

// The matrix's vertex records, locked for the length of the reader's life.
class LockedRecords {
 public:
  LockedRecords(const host::Runtime& runtime, int matrix)
      : reader_(ReaderOf(runtime)), matrix_(matrix) {
    // The lock comes before the pointer and the count are fetched, and the destructor gives it
    // back, so the pointer from records() must not be used after this object is gone.
    reader_.lock(matrix);
    records_ = reader_.vertexData(matrix);
    count_ = reader_.vertexCount(matrix);
  }
  ~LockedRecords() { reader_.unlock(matrix_); }
  // A copy would unlock the same matrix a second time.
  LockedRecords(const LockedRecords&) = delete;
  LockedRecords& operator=(const LockedRecords&) = delete;
  const void* records() const { return records_; }
  int count() const { return count_; }

 private:
  MatrixReader reader_;
  int matrix_;
  const void* records_ = nullptr;
  int count_ = 0;
};

struct SegmentKind {
  const char* name;
  // A function rather than the list itself, so the table can be set up without the segments; they
  // are fetched when the kind is measured.
  const std::vector<Segment>& (*segments)();
  double goal;  // at most this many times the streaming floor
};

const SegmentKind kSegmentKinds[] = {{"feet (vertical)", FeetSegments, 1.5},
                                     {"mouse-pick ray", PickRaySegments, 3.0},
                                     {"bullet", BulletSegments, 2.0}};
constexpr double kPickGoal = 3.0;

// The scalar search over the matrix's records as the command reads them, one triangle at a
// time: what every kernel, with or without the early-out, must give bit for bit. Read in place,
// so that the largest grids need no copy of their triangles.
NearestHit ScalarSearchOverRecords(const LockedRecords& records, const Vec3f& position,
                                   const Vec3f& start, const Vec3f& segment) {
  const auto* r = static_cast<const HostMatrixVertex*>(records.records());
  // The host stores heights with their sign turned, so y is subtracted where x and z are added:
  // with the matrix at y = 0, a stored -5 stands for a height of 5.
  const auto world = [&](int k) {
    return Vec3f{position.x + r[k].x, position.y - r[k].negatedHeight, position.z + r[k].z};
  };
  NearestHit search = BeginNearestHit(segment);
  // Four records make a tile and each tile two polygons, so tile 3 reads records 12 to 15 and
  // offers polygons 6 and 7. These numbers are compared with the command's, so they must follow
  // the host's order.
  for (int j = 0; j < records.count() / 4; ++j) {
    OfferTriangle(&search, 2 * j, start, segment, world(4 * j), world(4 * j + 1), world(4 * j + 2),
                  InsideTest::HorizontalEdgeTest);
    OfferTriangle(&search, 2 * j + 1, start, segment, world(4 * j + 2), world(4 * j + 3),
                  world(4 * j), InsideTest::HorizontalEdgeTest);
  }
  return search;
}

// A terrain command's run over units (segments or screen points) against one pass of the
// streaming floor per unit, timed in turns, as a row of the floors table: label's cells, then
// the command's and the floor's us per unit, their ratio and the command's ns per triangle.
struct FloorFigures {
  double perUnit;  // seconds, the command
  double floorPerUnit;
  // Taken as MeasurePair reports it, not divided here from the two medians.
  double ratio;
};

// A goal's verdict: the ratio, and the times it comes from.
std::string FloorVerdict(const FloorFigures& figures) {
  return Fixed(figures.ratio, 2) + "x (" + Fixed(figures.perUnit * 1e6, 1) + " us against " +
         Fixed(figures.floorPerUnit * 1e6, 1) + " us)";
}

// One run of the operation must cover all the units, because the floor makes one pass per unit and
// both times are divided by units. The label is taken by value, since the figures are appended to
// it to form the row.
template <class Operation>
FloorFigures AgainstFloor(Context& context, const std::string& command, Operation operation,
                          int units, int matrix, int triangles, std::vector<std::string> label,
                          Table* table) {
  // Locked once around the whole measurement, the command's runs included, so the floor's time
  // holds no locking.
  const LockedRecords records(context.runtime, matrix);
  const unsigned long before = host::AllocationCount();
  const PairTiming timing = MeasurePair(
      operation,
      [&] {
        for (int unit = 0; unit < units; ++unit) {
          sink = sink + double(StreamRecords(records.records(), records.count()));
        }
      },
      context.plan);
  // The count spans both sides of the pair, and what it finds is booked to the command.
  context.BookAllocations(command, host::AllocationCount() - before);
  const FloorFigures figures = {timing.a.median / units, timing.b.median / units, timing.ratio};
  // Times are in seconds per unit. A run of 0.8 ms over 8 segments is 100 us per unit; on 64 x 64
  // tiles, with 8192 triangles, that is 12.21 ns per triangle.
  for (const std::string& cell :
       {Fixed(figures.perUnit * 1e6, 1), Fixed(figures.floorPerUnit * 1e6, 1),
        Fixed(figures.ratio, 2) + "x", Fixed(figures.perUnit * 1e9 / triangles, 2)}) {
    label.push_back(cell);
  }
  table->Row(label);
  return figures;
}

// "ZR INTERSECT MATRIX" on each kind of segment against the streaming floor, and its results
// against the scalar search's; "ZR PICK MATRIX" at the screen points against the same floor.
void BenchAgainstFloor(Context& context, IntersectMatrix intersect, PickMatrix pick, int matrix,
                       int tiles, Table* table) {
  const MatrixReader reader = ReaderOf(context.runtime);
  const Vec3f position = {FloatOf(reader.positionX(matrix)), FloatOf(reader.positionY(matrix)),
                          FloatOf(reader.positionZ(matrix))};
  // Two triangles a tile: 2048 tiles a side give 8388608.
  const int triangles = 2 * tiles * tiles;
  const auto getPickPoly = context.Command<GetPickPoly>("ZR_GetPickPoly");
  const std::string scene = Count(tiles) + " x " + Count(tiles) + " tiles";
  for (const SegmentKind& kind : kSegmentKinds) {
    const std::vector<Segment>& segments = kind.segments();
    int hit = 0;
    for (size_t s = 0; s < segments.size(); ++s) {
      const Segment& g = segments[s];
      const double distance =
          intersect(matrix, g.from.x, g.from.y, g.from.z, g.to.x, g.to.y, g.to.z);
      // Asked before anything else runs, so that the polygon is the one this intersection found.
      const int polyNumber = getPickPoly();
      const Vec3f vector = {g.to.x - g.from.x, g.to.y - g.from.y, g.to.z - g.from.z};
      // The temporary lock lasts until the end of this statement: it is taken after the command
      // has returned and released before the next segment's call.
      const NearestHit expected =
          ScalarSearchOverRecords(LockedRecords(context.runtime, matrix), position, g.from, vector);
      // An exact comparison of distance and polygon, misses included; a wrong result is reported
      // and the loop goes on.
      if (distance != double(NearestHitDistance(expected)) || polyNumber != expected.polyNumber) {
        context.WrongResult("ZR INTERSECT MATRIX on " + scene + ", " + kind.name + " " +
                            std::to_string(s));
      }
      // A distance of 0 counts as a miss; the comparison adds 1 for a hit and 0 otherwise.
      hit += distance > 0.0;
    }
    // The operation runs through the whole list, and its size is passed as the units, so the
    // figures are per segment.
    const FloorFigures figures = AgainstFloor(
        context, "ZR INTERSECT MATRIX",
        [&] {
          for (const Segment& g : segments) {
            sink = sink + intersect(matrix, g.from.x, g.from.y, g.from.z, g.to.x, g.to.y, g.to.z);
          }
        },
        int(segments.size()), matrix, triangles,
        {scene, kind.name, Count(hit) + " of " + Count(long(segments.size()))}, table);
    context.goals.push_back({"ZR INTERSECT MATRIX on " + scene + ", " + kind.name + ": within " +
                                 Fixed(kind.goal, 1) + "x the streaming floor",
                             figures.ratio <= kind.goal, FloorVerdict(figures)});
  }
  // Any result other than 0 counts as a hit.
  const auto pickAt = [&](int x, int y) { return pick(kPickCamera, x, y, matrix, matrix) != 0; };
  const int points = kPointsPerSide * kPointsPerSide;
  // With 4 points a side the picks fall at x = 80, 240, 400, 560 and y = 60, 180, 300, 420. The
  // hits for the label are counted in a run of their own while the arguments are evaluated, before
  // the timing starts.
  const FloorFigures figures = AgainstFloor(
      context, "ZR PICK MATRIX", [&] { sink = sink + CountPicks(kPointsPerSide, pickAt); }, points,
      matrix, triangles,
      {scene, "ZR PICK MATRIX", Count(CountPicks(kPointsPerSide, pickAt)) + " of " + Count(points)},
      table);
  context.goals.push_back(
      {"ZR PICK MATRIX on " + scene + ": within " + Fixed(kPickGoal, 1) + "x the streaming floor",
       figures.ratio <= kPickGoal, FloorVerdict(figures)});
}

}  // namespace

// Tile j's records 4j to 4j + 3 make triangles (4j, 4j + 1, 4j + 2) and (4j + 2, 4j + 3, 4j).
std::vector<Triangle> TerrainTriangles(const host::Runtime& runtime, int matrix) {
  const MatrixReader reader = ReaderOf(runtime);
  const Vec3f p = {FloatOf(reader.positionX(matrix)), FloatOf(reader.positionY(matrix)),
                   FloatOf(reader.positionZ(matrix))};
  // The records are read through the host's pointer, so the triangles have to be copied out before
  // the unlock below.
  reader.lock(matrix);
  const auto* records = static_cast<const HostMatrixVertex*>(reader.vertexData(matrix));
  const int tiles = reader.vertexCount(matrix) / 4;
  const auto world = [&](int k) {
    const HostMatrixVertex& v = records[k];
    return Vec3f{p.x + v.x, p.y - v.negatedHeight, p.z + v.z};
  };
  std::vector<Triangle> triangles;
  // A triangle's place in the result is its polygon number, 2j or 2j + 1, in the order
  // ScalarSearchOverRecords uses. A grid of 32 x 32 tiles has 4096 records and gives 2048
  // triangles.
  for (int j = 0; j < tiles; ++j) {
    triangles.push_back({world(4 * j), world(4 * j + 1), world(4 * j + 2)});
    triangles.push_back({world(4 * j + 2), world(4 * j + 3), world(4 * j)});
  }
  reader.unlock(matrix);
  return triangles;
}

void MakeTerrainCamera(const Context& context) {
  context.camera.make(kPickCamera);
  // From here the origin is about 108 units away, and the square's far corners about 160 at height
  // 0, well inside the range of 1 to 500 set below.
  context.camera.position(kPickCamera, 0.0f, 60.0f, -90.0f);
  context.camera.pointAt(kPickCamera, 0.0f, 0.0f, 0.0f);
  context.camera.setRange(kPickCamera, 1.0f, 500.0f);
}

bool TryMakeTerrain(const Context& context, int matrix, int tiles) {
  const float width = 2.0f * kSurfaceHalfWidth;
  // A refusal is passed back before anything is positioned or raised, so the caller has nothing to
  // remove.
  if (context.matrix.make(matrix, width, width, tiles, tiles) != 1) return false;
  // Moves the grid by half its width, so that it spans -50 to 50 in x and z like the surface the
  // segments are laid out for.
  context.matrix.position(matrix, -kSurfaceHalfWidth, 0.0f, -kSurfaceHalfWidth);
  const float step = width / float(tiles);
  // A grid has one more height than tiles along each side, hence <=. With 64 tiles the step is
  // 1.5625 and the last point, 64, lands on x = 50; stopping earlier would leave the far edges
  // without the surface's heights.
  for (int gz = 0; gz <= tiles; ++gz) {
    for (int gx = 0; gx <= tiles; ++gx) {
      context.matrix.setHeight(matrix, gx, gz,
                               SurfaceHeight(-kSurfaceHalfWidth + step * float(gx),
                                             -kSurfaceHalfWidth + step * float(gz)));
    }
  }
  return true;
}

// For terrains the benchmark cannot go on without: a refusal ends the process with code 3. Where a
// size may be left out, TryMakeTerrain is called directly.
void MakeTerrain(const Context& context, int matrix, int tiles) {
  if (TryMakeTerrain(context, matrix, tiles)) return;
  std::fprintf(stderr, "command_bench: cannot make terrain matrix %d\n", matrix);
  std::exit(3);
}

void BenchTerrain(Context& context) {
  const auto intersect = context.Command<IntersectMatrix>("ZR_Matrix_IntersectMatrix");
  const auto pick = context.Command<PickMatrix>("ZR_Matrix_PickMatrix");
  // Must come before any pick, since all of them name this camera.
  MakeTerrainCamera(context);

  Table intersections = IntersectionTable(
      "ZR INTERSECT MATRIX: one terrain matrix, the same 8 segments, against the kernel it runs "
      "(with the early-out) over the same triangles");
  Table picks("ZR PICK MATRIX: camera " + Count(kPickCamera) +
                  " above the terrain looking down on it, " +
                  Count(kPointsPerSide * kPointsPerSide) + " screen points over 640 x 480",
              {"tiles", "triangles", "picks hit", "us per pick", "ns per triangle", "allocations"});
  // Filled from the smallest grid to the largest, for the goal on linear growth after the loop.
  std::vector<IntersectionFigures> bySize;
  // Counts on through both loops, so each grid has a number of its own: 1 to 4 here, then 5 to 10
  // against the floor.
  int matrix = 0;
  for (int tiles : {32, 64, 128, 256}) {
    ++matrix;
    MakeTerrain(context, matrix, tiles);
    const std::string label = Count(tiles) + " x " + Count(tiles) + " tiles";
    // The triangles are copied while the arguments are evaluated, so their lock is released before
    // the measuring begins. The kernel is given the horizontal edge test, the same one the scalar
    // search uses.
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
    // Removed before the next size, so the larger grids do not add to the memory of the smaller
    // ones.
    context.matrix.remove(matrix);
  }
  intersections.Print();
  picks.Print();
  AddLinearGoal(&context, "ZR INTERSECT MATRIX", bySize);

  Table floors(
      "ZR INTERSECT MATRIX and ZR PICK MATRIX (camera " + Count(kPickCamera) + ", " +
          Count(kPointsPerSide * kPointsPerSide) +
          " screen points) against their floor: streaming the vertex records (one 16-byte load "
          "per record, in four independent sums), timed in turns with the command, per call or "
          "pick",
      {"tiles", "segments", "hit", "us per call", "floor us", "/ floor", "ns per triangle"});
  // A size the host refuses gets a row with a note in place of figures, adds no goals and uses up
  // its number. Each size that is made adds four goals, one for each kind of segment and one for
  // the picks.
  for (int tiles : kFloorTiles) {
    ++matrix;
    if (!TryMakeTerrain(context, matrix, tiles)) {
      floors.Row({Count(tiles) + " x " + Count(tiles), "the stand-in cannot make this grid"});
      continue;
    }
    BenchAgainstFloor(context, intersect, pick, matrix, tiles, &floors);
    context.matrix.remove(matrix);
  }
  floors.Print();
}

}  // namespace bench
