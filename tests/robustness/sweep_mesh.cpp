// Building the random meshes. The index list always covers every index the documented rules
// read through it for the primitive count: the host's records carry no index count, so a list
// shorter than its own primitive count is a host record the plug-in cannot tell from a good one.
#include "tests/robustness/sweep_mesh.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "host/basic3d/basic3d_records.h"

namespace {

constexpr int kList = 4;
constexpr int kStrip = 5;
constexpr int kFan = 6;
constexpr int64_t kMostIndices = 300;

uint32_t RandomFormat(SweepRandom& random) {
  static const std::vector<uint32_t> kFormats = {
      0x002, 0x002, 0x002, 0x002,  // a position only
      0x012, 0x112, 0x252, 0x0C2,  // a position with a normal, colours, texture sets
      0x006, 0x00E,                // a position with blend weights
      0x004, 0x114,                // a transformed position: no bit 0x002
      0x010, 0x110, 0x000,         // no position at all
  };
  return random.Percent(10) ? random.Bits() & 0xFFF : random.Pick(kFormats);
}

int RandomPrimitiveType(SweepRandom& random) {
  static const std::vector<int> kOthers = {0, 1, 2, 3, 7, 8, -1, INT_MIN, INT_MAX};
  if (random.Percent(75)) return random.Pick(std::vector<int>{kList, kList, kStrip, kFan});
  return random.Percent(80) ? random.Pick(kOthers) : random.EdgeInt();
}

int RandomPrimitiveCount(SweepRandom& random, int vertexCount) {
  switch (random.Below(10)) {
    case 0:
      return 0;
    case 1:
      return random.Pick(std::vector<int>{-1, -2, -1000, INT_MIN});
    case 2:
      return random.Pick(std::vector<int>{INT_MAX, 0x7FFFFFFE, 0x55555556, 0x55555555, 0x40000000});
    case 3:
    case 4:
      return vertexCount / 3 + random.Between(1, 4);  // more than the vertices hold
    default:
      return random.Between(1, vertexCount > 1 ? vertexCount : 1);
  }
}

// How many indices the documented rules read through the index list: a triangle list only
// when 3 x count exceeds the vertex count, strips and fans always.
int64_t IndicesRead(int type, int count, int vertexCount) {
  if (count <= 0) return 0;
  if (type == kList) return 3LL * count > vertexCount ? 3LL * count : 0;
  if (type == kStrip || type == kFan) return int64_t(count) + 2;
  return 0;
}

uint16_t RandomIndex(SweepRandom& random, int vertexCount) {
  if (random.Percent(90))
    return uint16_t(random.Below(uint32_t(vertexCount > 0 ? vertexCount : 1)));
  return random.Pick(std::vector<uint16_t>{uint16_t(vertexCount), uint16_t(vertexCount + 1),
                                           uint16_t(0xFFFF), uint16_t(random.Bits())});
}

// Whether any triangle of the mesh is formed from vertices it has, by the documented rules.
bool MayHit(uint32_t fvf, bool hasVertexData, int vertexCount, int type, int count,
            const std::vector<uint16_t>* indices) {
  if ((fvf & 0x002) == 0 || !hasVertexData || count <= 0) return false;
  if (type != kList && type != kStrip && type != kFan) return false;
  if (IndicesRead(type, count, vertexCount) == 0) return vertexCount >= 3;
  if (indices == nullptr) return false;
  const auto inRange = [&](size_t k) { return (*indices)[k] < vertexCount; };
  for (size_t i = 0; i < size_t(count); ++i) {
    bool formed;
    if (type == kList) {
      formed = inRange(3 * i) && inRange(3 * i + 1) && inRange(3 * i + 2);
    } else if (type == kStrip) {
      formed = inRange(i) && inRange(i + 1) && inRange(i + 2);
    } else {
      formed = inRange(0) && inRange(i + 1) && inRange(i + 2);
    }
    if (formed) return true;
  }
  return false;
}

const HostMesh* MeshRecord(const host::Runtime& runtime, int object, int limb) {
  const auto* record = static_cast<const HostObject*>(host::Basic3DSceneOf(runtime).object(object));
  if (record == nullptr || limb < 0 || limb >= record->limbLimit) return nullptr;
  return record->limbList[limb]->mesh;
}

LimbMesh ReadyMade(const host::Runtime& runtime, int object, int limb, SweepRandom& random,
                   const LimbMesh& before) {
  const host::Basic3DScene scene = host::Basic3DSceneOf(runtime);
  const float a = random.Percent(10) ? FloatOf(random.OddFloatBits()) : random.Uniform(0.2f, 4);
  const float b = random.Uniform(0.2f, 4);
  int made = 0;
  switch (random.Below(3)) {
    case 0:
      made = scene.setLimbBox(object, limb, a, b, random.Uniform(0.2f, 4));
      break;
    case 1:
      made = scene.setLimbSphere(object, limb, a, random.Between(1, 6), random.Between(2, 8));
      break;
    default:
      made = scene.setLimbPlane(object, limb, a, b);
      break;
  }
  if (made != 1) return before;  // the limb keeps what it had
  const HostMesh* mesh = MeshRecord(runtime, object, limb);
  return {true, mesh->primitiveCount};
}

}  // namespace

LimbMesh SetRandomMesh(const host::Runtime& runtime, int object, int limb, SweepRandom& random) {
  const host::Basic3DScene scene = host::Basic3DSceneOf(runtime);
  const HostMesh* current = MeshRecord(runtime, object, limb);
  LimbMesh before;
  if (current != nullptr) before = {true, current->primitiveCount};
  if (random.Percent(40)) return ReadyMade(runtime, object, limb, random, before);

  const uint32_t fvf = RandomFormat(random);
  HostOffsetMap map = {};
  runtime.ModuleExport<decltype(&Basic3DGetFVFValueOffsetMap)>(
      host::kBasic3D, "?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z")(fvf, &map);
  const int vertexCount = random.Percent(10) ? 0 : random.Between(1, 30);
  const bool withVertices = !random.Percent(10);
  std::vector<float> vertices(size_t(vertexCount) * map.vertexSize + 1);
  for (float& v : vertices) v = random.Uniform(-1, 1);
  for (int k = 0; k < vertexCount && map.vertexSize >= 3; ++k) {
    for (uint32_t offset : {map.offsetX, map.offsetY, map.offsetZ}) {
      vertices[size_t(k) * map.vertexSize + offset] = FloatOf(random.CoordinateBits(3));
    }
  }

  const int type = RandomPrimitiveType(random);
  const int count = RandomPrimitiveCount(random, vertexCount);
  const int64_t read = IndicesRead(type, count, vertexCount);
  std::vector<uint16_t> indices;
  const bool withIndices = !random.Percent(15) && read <= kMostIndices;
  if (withIndices) {
    indices.resize(size_t(read > 0 ? read + random.Below(4) : random.Below(8)));
    for (uint16_t& index : indices) index = RandomIndex(random, vertexCount);
  }
  const bool hasIndices = !indices.empty();
  if (scene.setLimbMesh(object, limb, fvf, withVertices ? vertices.data() : nullptr,
                        uint32_t(vertexCount), hasIndices ? indices.data() : nullptr,
                        uint32_t(indices.size()), type, count) != 1) {
    return before;
  }
  const bool hasVertexData = withVertices && vertexCount > 0 && map.vertexSize > 0;
  return {MayHit(fvf, hasVertexData, vertexCount, type, count, hasIndices ? &indices : nullptr),
          count};
}
