// "ZR INTERSECT LIMB": where a world-space segment first meets the mesh of one limb. The
// segment is brought into the limb's space with the inverse of its world matrix and tested
// against the mesh's triangles as the host stores them; the mesh itself is never transformed.
#include <cstring>

#include "camera/matrix_capture.h"
#include "picking/host_mesh.h"
#include "picking/pick_result.h"
#include "picking/ray_triangle.h"
#include "picking/triangle_batch.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"
#include "plugin/host_vector3.h"
#include "plugin/missing_module.h"
#include "plugin/reserved_ids.h"

#if MIRELO_SIMD
#include "picking/segment_box.h"
#endif

namespace {

// Filled by the host for every triangle; large enough for the host's whole record.
sOffsetMap offsetMap;

// The limb's record, or null when the object is missing or the number names no entry of its
// limb list.
const LimbFrame* LimbOf(const sObject* object, int limb) {
  if (limb < 0 || limb >= LimbCountOf(object)) return nullptr;
  return object->limbList[limb];
}

// A world point through LimbWorkMatrix, by the host's point transform.
Vec3f IntoLimbSpace(float x, float y, float z) {
  const auto& v = hostBinding.vectors;
  HostCall(v.setVector3, kWorkVector, x, y, z);
  HostCall(v.transformVectorCoordinates3, kWorkVector, kWorkVector, kLimbWorkMatrix);
  return HostVector3<Vec3f>(kWorkVector);
}

Vec3f VertexPosition(const float* vertices, uint32_t k) {
  const size_t base = size_t(k) * offsetMap.vertexSize;
  return {vertices[base + offsetMap.offsetX], vertices[base + offsetMap.offsetY],
          vertices[base + offsetMap.offsetZ]};
}

struct Segment {
  Vec3f start;
  Vec3f vector;  // end minus start
#if MIRELO_SIMD
  SegmentBox box;  // where its crossings lie, for the early-out
#endif
};

// A full batch, or the last one, to the vector kernel, unless the segment's box rules out every
// triangle of it: on a segment much shorter than the mesh most batches are.
void OfferLimbBatch(NearestHit* search, const TriangleBatch& batch, const Segment& segment) {
#if MIRELO_SIMD
  OfferBatchUnlessFar(search, batch, segment.start, segment.vector, segment.box);
#else
  OfferBatch(search, batch, segment.start, segment.vector, InsideTest::SpatialEdgeTest);
#endif
}

struct VertexNumbers {
  uint32_t a, b, c;
};

// Offers triangles 0 to primitiveCount - 1, whose vertex numbers numbersOf(i) gives, a batch at a
// time to a vector kernel, one by one to the scalar kernel. The host fills the offset map for
// each triangle, and the triangle's vertices are read right after its own call. A triangle naming a
// vertex at or above vertexCount is skipped; it keeps its number.
template <class NumbersOf>
void OfferTriangles(const sMesh& mesh, NumbersOf numbersOf, const Segment& segment,
                    NearestHit* search) {
  // Read once, not again after every host call of the loop.
  const uint32_t fvf = mesh.fvf;
  const float* vertices = mesh.vertexData;
  const uint32_t vertexCount = mesh.vertexCount;
  const int32_t count = mesh.primitiveCount;
  const bool batched = BatchKernelSelected();
  TriangleBatch batch = {};
  for (int32_t i = 0; i < count; ++i) {
    HostCall(hostBinding.basic3d.getFVFValueOffsetMap, fvf, &offsetMap);
    const VertexNumbers k = numbersOf(uint32_t(i));
    if (k.a >= vertexCount || k.b >= vertexCount || k.c >= vertexCount) continue;
    const Vec3f a = VertexPosition(vertices, k.a);
    const Vec3f b = VertexPosition(vertices, k.b);
    const Vec3f c = VertexPosition(vertices, k.c);
    if (!batched) {
      OfferTriangle(search, i, segment.start, segment.vector, a, b, c, InsideTest::SpatialEdgeTest);
      continue;
    }
    AddToBatch(&batch, i, a, b, c);
    if (batch.count == kBatchWidth) {
      OfferLimbBatch(search, batch, segment);
      batch.count = 0;
    }
  }
  if (batch.count > 0) OfferLimbBatch(search, batch, segment);
}

// Every triangle of the mesh in the host's order. The vertex order sets the normal's
// direction: odd strip triangles swap their last two vertices so that a strip winds one way
// throughout, and a fan triangle is a rotation of (centre, rim i + 1, rim i + 2). A mesh
// without positions, without vertex data, or without the index list it needs gives nothing.
void OfferMesh(const sMesh& mesh, const Segment& segment, NearestHit* search) {
  if ((mesh.fvf & kFvfPosition) == 0 || mesh.vertexData == nullptr) return;
  const uint16_t* index = mesh.indexData;
  switch (mesh.primitiveType) {
    case kTriangleList:
      // A list too long for its vertices is read through its index list. The product is
      // taken in 64 bits: a count past 2^32 / 3 must not wrap round to look short.
      if (3ull * uint32_t(mesh.primitiveCount) <= mesh.vertexCount) {
        const auto direct = [](uint32_t i) { return VertexNumbers{3 * i, 3 * i + 1, 3 * i + 2}; };
        OfferTriangles(mesh, direct, segment, search);
      } else if (index != nullptr) {
        const auto indexed = [index](uint32_t i) {
          return VertexNumbers{index[3 * i], index[3 * i + 1], index[3 * i + 2]};
        };
        OfferTriangles(mesh, indexed, segment, search);
      }
      return;
    case kTriangleStrip:
      if (index != nullptr) {
        const auto strip = [index](uint32_t i) {
          const uint32_t odd = i & 1;
          return VertexNumbers{index[i], index[i + 1 + odd], index[i + 2 - odd]};
        };
        OfferTriangles(mesh, strip, segment, search);
      }
      return;
    case kTriangleFan:
      if (index != nullptr) {
        const auto fan = [index](uint32_t i) {
          return VertexNumbers{index[i + 1], index[i + 2], index[0]};
        };
        OfferTriangles(mesh, fan, segment, search);
      }
      return;
    default:
      return;  // points, lines and anything else hold no triangles
  }
}

}  // namespace

extern "C" double __cdecl ZR_Basic3D_IntersectLimb(int object, int limb, float x, float y, float z,
                                                   float toX, float toY, float toZ) {
  if (!ModulesPresent({HostModule::Basic3D, HostModule::Vectors, HostModule::Camera})) return 0.0;
  ResetPickPoly();
  ResetHostPickResult();
  CameraRecord* current = CurrentCameraRecord();
  const auto* objectRecord =
      static_cast<const sObject*>(HostCall(hostBinding.basic3d.getInternalData, object));

  const LimbFrame* frame = LimbOf(objectRecord, limb);
  if (frame == nullptr || frame->mesh == nullptr) return 0.0;
  HostCall(hostBinding.basic3d.getLimbXDirection, object, limb);
  // Without a current camera there is no slot to load the world matrix through.
  if (current == nullptr) return 0.0;
  ProjectionSlotTransfer(frame->worldMatrix, current, kLimbWorkMatrix);
  HostCall(hostBinding.vectors.inverseMatrix, kLimbWorkMatrix, kLimbWorkMatrix);

  const Vec3f end = IntoLimbSpace(toX, toY, toZ);
  const Vec3f start = IntoLimbSpace(x, y, z);
  Segment segment = {};
  segment.start = start;
  segment.vector = {end.x - start.x, end.y - start.y, end.z - start.z};
#if MIRELO_SIMD
  segment.box = SegmentBoxOf(segment.start, segment.vector);
#endif
  NearestHit search = BeginNearestHit(segment.vector);
  OfferMesh(*frame->mesh, segment, &search);

  if (search.nearest > 0.0f) {
    // The normal back into world orientation; planeD stays the limb-space plane constant.
    const D3DXMATRIX& m = LimbOf(objectRecord, limb)->worldMatrix;
    const Vec3f& n = search.normal;
    pickPolyRecord.polyNumber = search.polyNumber;
    pickPolyRecord.normalX = n.x * m._11 + n.y * m._21 + n.z * m._31;
    pickPolyRecord.normalY = n.x * m._12 + n.y * m._22 + n.z * m._32;
    pickPolyRecord.normalZ = n.x * m._13 + n.y * m._23 + n.z * m._33;
    pickPolyRecord.planeD = search.planeD;
  }
  return NearestHitDistance(search);
}
