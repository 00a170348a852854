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

namespace {

Vec3f WorldPosition(const MatrixVertex& vertex, const Vec3f& position) {
  return {position.x + vertex.x, position.y - vertex.negatedHeight, position.z + vertex.z};
}

// Tiles j and j + 1 from records 4j to 4j + 7 as one batch: triangles 2j to 2j + 3, each
// tile's (4j, 4j + 1, 4j + 2) and (4j + 2, 4j + 3, 4j). Each record is read and moved into
// world space once.
void BatchTwoTiles(const MatrixVertex* records, const Vec3f& position, int firstTriangle,
                   TriangleBatch* batch) {
  Vec3f w[2 * kBatchWidth];
  for (int k = 0; k < 2 * kBatchWidth; ++k) w[k] = WorldPosition(records[k], position);
  batch->count = 0;
  AddToBatch(batch, firstTriangle, w[0], w[1], w[2]);
  AddToBatch(batch, firstTriangle + 1, w[2], w[3], w[0]);
  AddToBatch(batch, firstTriangle + 2, w[4], w[5], w[6]);
  AddToBatch(batch, firstTriangle + 3, w[6], w[7], w[4]);
}

}  // namespace

extern "C" double __cdecl ZR_Matrix_IntersectMatrix(int matrix, float x, float y, float z,
                                                    float toX, float toY, float toZ) {
  if (!ModulesPresent({HostModule::Matrix})) return 0.0;
  ResetPickPoly();
  ResetHostPickResult();

  const auto& host = hostBinding.matrix;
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
  TriangleBatch batch = {};
  // Two whole tiles at a time: triangles i to i + 3 read records 2i to 2i + 7, all present
  // since 2i + 8 <= 2 * triangleCount <= vertexCount.
  int i = 0;
  for (; i + kBatchWidth <= triangleCount; i += kBatchWidth) {
    BatchTwoTiles(vertices + 2 * i, position, i, &batch);
    OfferBatch(&search, batch, start, segment, InsideTest::HorizontalEdgeTest);
  }
  batch.count = 0;
  for (; i < triangleCount; ++i) {
    // Triangle i is the first (i even) or the second (i odd) of tile i / 2: vertices 2i,
    // 2i + 1 and 2i + 2 or 2i - 2, so the two share the tile's diagonal.
    const int third = i % 2 == 0 ? 2 * i + 2 : 2 * i - 2;
    // A count of 4m + 2 would take the last triangle one record past the data.
    if (third >= vertexCount) continue;
    AddToBatch(&batch, i, WorldPosition(vertices[2 * i], position),
               WorldPosition(vertices[2 * i + 1], position),
               WorldPosition(vertices[third], position));
  }
  if (batch.count > 0) OfferBatch(&search, batch, start, segment, InsideTest::HorizontalEdgeTest);
  // The kept hit, already in world space; all zeros when nothing was hit.
  pickPolyRecord = {search.polyNumber, search.normal.x, search.normal.y, search.normal.z,
                    search.planeD};

  HostCall(host.unlockVertexData, matrix);
  return NearestHitDistance(search);
}
