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
  // Whole groups of four tiles a batch at a time; the early-out's test is decided once, on the
  // grid's extent, which a grid of fewer than eight triangles has no group to give.
  if (BatchKernelSelected() && triangleCount >= kBatchWidth) {
    const CrossingBox box = CrossingBoxOf(start, segment);
    const GroupTest test = GroupTestFor(box, MatrixEarlyOutPays(box, vertices, triangleCount));
    const TileScan scan = {vertices, triangleCount, position, start, segment, box, test};
    offered = OfferTileGroups(scan, &search);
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
