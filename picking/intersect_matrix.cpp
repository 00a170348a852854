// "ZR INTERSECT MATRIX": the distance along a segment to the nearest triangle of a terrain
// matrix's grid, read in place from the host's locked vertex data, with the hit triangle left
// in PickPolyRecord. Everything is in world space: a matrix has a position but no rotation.
#include "picking/host_mesh.h"
#include "picking/pick_result.h"
#include "picking/ray_triangle.h"
#include "picking/triangle_batch.h"
#include "plugin/commands.h"
#include "plugin/float_bits.h"
#include "plugin/host_binding.h"
#include "plugin/missing_module.h"

#if MIRELO_SIMD
#include <xmmintrin.h>

#include "picking/crossing_box.h"
#include "picking/intersect_matrix.h"
#endif

namespace {

Vec3f WorldPosition(const MatrixVertex& vertex, const Vec3f& position) {
  return {position.x + vertex.x, position.y - vertex.negatedHeight, position.z + vertex.z};
}

// Offers triangles first to count - 1 one by one. Triangle i is the first (i even) or the
// second (i odd) of tile i / 2: vertices 2i, 2i + 1 and 2i + 2 or 2i - 2, so the two share the
// tile's diagonal.
void OfferTrianglesFrom(int first, int count, const MatrixVertex* vertices, int vertexCount,
                        const Vec3f& position, const Vec3f& start, const Vec3f& segment,
                        NearestHit* search) {
  for (int i = first; i < count; ++i) {
    const int third = i % 2 == 0 ? 2 * i + 2 : 2 * i - 2;
    // A count of 4m + 2 would take the last triangle one record past the data.
    if (third >= vertexCount) continue;
    const Vec3f a = WorldPosition(vertices[2 * i], position);
    const Vec3f b = WorldPosition(vertices[2 * i + 1], position);
    const Vec3f c = WorldPosition(vertices[third], position);
    OfferTriangle(search, i, start, segment, a, b, c, InsideTest::HorizontalEdgeTest);
  }
}

#if MIRELO_SIMD
// Records r, r + 2, r + 4 and r + 6 in world space, one coordinate per vector: the same adds
// as WorldPosition, lane by lane. Each load takes a record's x, z, height and its next 4 bytes,
// all within the record; those last bytes are shuffled away unused.
void EvenRecordsInWorld(const MatrixVertex* r, const __m128 position[3], __m128* x, __m128* y,
                        __m128* z) {
  const __m128 r0 = _mm_loadu_ps(&r[0].x);
  const __m128 r2 = _mm_loadu_ps(&r[2].x);
  const __m128 r4 = _mm_loadu_ps(&r[4].x);
  const __m128 r6 = _mm_loadu_ps(&r[6].x);
  const __m128 xz02 = _mm_unpacklo_ps(r0, r2);
  const __m128 xz46 = _mm_unpacklo_ps(r4, r6);
  const __m128 h02 = _mm_unpackhi_ps(r0, r2);
  const __m128 h46 = _mm_unpackhi_ps(r4, r6);
  *x = _mm_add_ps(position[0], _mm_movelh_ps(xz02, xz46));
  *y = _mm_sub_ps(position[1], _mm_movelh_ps(h02, h46));
  *z = _mm_add_ps(position[2], _mm_movehl_ps(xz46, xz02));
}

// Tiles j and j + 1 from records 4j to 4j + 7 into lanes first to first + 3 of a batch:
// triangles 2j to 2j + 3, each tile's (4j, 4j + 1, 4j + 2) and (4j + 2, 4j + 3, 4j). So a takes
// the even records, b the odd ones and c is a with neighbouring lanes swapped. Each record is
// read once.
void BatchTwoTiles(const MatrixVertex* records, const __m128 position[3], int first,
                   TriangleBatch* batch) {
  __m128 x, y, z;
  EvenRecordsInWorld(records, position, &x, &y, &z);
  _mm_store_ps(batch->ax + first, x);
  _mm_store_ps(batch->ay + first, y);
  _mm_store_ps(batch->az + first, z);
  _mm_store_ps(batch->cx + first, _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1)));
  _mm_store_ps(batch->cy + first, _mm_shuffle_ps(y, y, _MM_SHUFFLE(2, 3, 0, 1)));
  _mm_store_ps(batch->cz + first, _mm_shuffle_ps(z, z, _MM_SHUFFLE(2, 3, 0, 1)));
  EvenRecordsInWorld(records + 1, position, &x, &y, &z);
  _mm_store_ps(batch->bx + first, x);
  _mm_store_ps(batch->by + first, y);
  _mm_store_ps(batch->bz + first, z);
}

// Offers the whole groups of four tiles among triangles 0 to count - 1 a batch at a time, each
// unless the early-out finds the segment outside all its triangles, and returns the number of
// triangles offered. Triangles i to i + 7 read records 2i to 2i + 15, all present since
// 2i + 16 <= 2 * count <= vertexCount.
int OfferTileGroups(int count, const MatrixVertex* vertices, const Vec3f& position,
                    const Vec3f& start, const Vec3f& segment, NearestHit* search) {
  static_assert(kBatchWidth == 8, "a batch holds four tiles");
  if (count < kBatchWidth) return 0;
  __m128 lanes[3] = {_mm_set1_ps(position.x), _mm_set1_ps(position.y), _mm_set1_ps(position.z)};
  const CrossingBox box = CrossingBoxOf(start, segment);
  const bool earlyOut = MatrixEarlyOutPays(box, vertices, count);
  TriangleBatch batch;
  batch.count = kBatchWidth;
  int i = 0;
  for (; i + kBatchWidth <= count; i += kBatchWidth) {
    BatchTwoTiles(vertices + 2 * i, lanes, 0, &batch);
    BatchTwoTiles(vertices + 2 * i + 8, lanes, 4, &batch);
    for (int lane = 0; lane < kBatchWidth; ++lane) batch.number[lane] = i + lane;
    if (earlyOut) {
      OfferBatchUnlessOutside(search, batch, start, segment, box);
    } else {
      OfferBatch(search, batch, start, segment, InsideTest::HorizontalEdgeTest);
    }
  }
  return i;
}
#endif

}  // namespace

#if MIRELO_SIMD
bool MatrixEarlyOutPays(const CrossingBox& box, const MatrixVertex* vertices, int triangleCount) {
  const MatrixVertex& last = vertices[2 * triangleCount - 2];
  return EarlyOutPays(box, vertices[0].x, vertices[0].z, last.x, last.z);
}
#endif

extern "C" double __cdecl ZR_Matrix_IntersectMatrix(int matrix, float x, float y, float z,
                                                    float toX, float toY, float toZ) {
  if (!ModulesPresent({HostModule::Matrix})) return 0.0;
  ResetPickPoly();
  ResetHostPickResult();

  const auto& host = hostBinding.matrix;
  // The vertex data is read only under the host's lock, and every lock is released again: a
  // host without either entry has its grid skipped, as a matrix without vertex data, and is
  // never locked.
  if (host.lockVertexData == nullptr || host.unlockVertexData == nullptr) return 0.0;
  const Vec3f position = {FloatFromBits(HostCall(host.getPositionXEx, matrix)),
                          FloatFromBits(HostCall(host.getPositionYEx, matrix)),
                          FloatFromBits(HostCall(host.getPositionZEx, matrix))};
  HostCall(host.lockVertexData, matrix);
  const auto* vertices = static_cast<const MatrixVertex*>(HostCall(host.getVertexData, matrix));

  const Vec3f start = {x, y, z};
  const Vec3f segment = {toX - x, toY - y, toZ - z};
  NearestHit search = BeginNearestHit(segment);

  const int vertexCount = HostCall(host.getNumVertices, matrix);
  // No vertex data (a number that names no matrix) means no triangles.
  const int triangleCount = vertices != nullptr ? vertexCount / 2 : 0;
  int offered = 0;
#if MIRELO_SIMD
  if (BatchKernelSelected()) {
    offered = OfferTileGroups(triangleCount, vertices, position, start, segment, &search);
  }
#endif
  // Everything for the scalar kernel; the triangles after the last group of tiles for a
  // vector one, which would give them the same bits.
  OfferTrianglesFrom(offered, triangleCount, vertices, vertexCount, position, start, segment,
                     &search);
  // The kept hit, already in world space; all zeros when nothing was hit.
  pickPolyRecord = {search.polyNumber, search.normal.x, search.normal.y, search.normal.z,
                    search.planeD};

  HostCall(host.unlockVertexData, matrix);
  return NearestHitDistance(search);
}
