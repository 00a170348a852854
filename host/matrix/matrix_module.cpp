// Stand-in Matrix module: terrain matrices as grids of tiles with a position and a height per
// grid point, kept as the host keeps them, four vertex records per tile, and the lock the
// host puts on that vertex data while a plug-in reads it. The vertex data ends at an
// inaccessible page, so that a read past the last record faults.
#include <cstring>
#include <map>

#include "host/common/float_bits.h"
#include "host/common/guarded_array.h"
#include "host/matrix/matrix_api.h"
#include "host/matrix/matrix_data.h"

namespace {

struct Terrain {
  float tileWidth, tileDepth;
  int xSegments, zSegments;
  float position[3];
  GuardedArray<HostMatrixVertex> vertices;
  int reportedCount;  // -1: the real number
  bool locked;
};

std::map<int, Terrain> terrains;
// Lock and unlock calls per number, kept only for numbers that named a matrix at the call, so
// that a plug-in trying billions of numbers cannot make the bookkeeping grow; and of all numbers.
std::map<int, int> lockCalls;
std::map<int, int> unlockCalls;
int allLockCalls = 0;
int allUnlockCalls = 0;
int callCount = 0;

Terrain* Find(int matrix) {
  auto it = terrains.find(matrix);
  return it == terrains.end() ? nullptr : &it->second;
}

uint32_t PositionBits(int matrix, int axis) {
  ++callCount;
  const Terrain* t = Find(matrix);
  return BitsOf(t != nullptr ? t->position[axis] : 0.0f);
}

// Corner c (0..3) of a tile as grid offsets: (0, 0), (0, 1), (1, 1), (1, 0).
constexpr int kCornerX[4] = {0, 0, 1, 1};
constexpr int kCornerZ[4] = {0, 1, 1, 0};

void FillTiles(Terrain& t) {
  for (int tz = 0; tz < t.zSegments; ++tz) {
    for (int tx = 0; tx < t.xSegments; ++tx) {
      const size_t tile = size_t(tz) * size_t(t.xSegments) + size_t(tx);
      for (int c = 0; c < 4; ++c) {
        HostMatrixVertex& v = t.vertices[4 * tile + size_t(c)];
        std::memset(&v, kMatrixVertexGapFill, sizeof v);
        v.x = float(tx + kCornerX[c]) * t.tileWidth;
        v.z = float(tz + kCornerZ[c]) * t.tileDepth;
        v.negatedHeight = 0.0f;
      }
    }
  }
}

}  // namespace

extern "C" uint32_t __cdecl MatrixGetPositionXEx(int matrix) { return PositionBits(matrix, 0); }

extern "C" uint32_t __cdecl MatrixGetPositionYEx(int matrix) { return PositionBits(matrix, 1); }

extern "C" uint32_t __cdecl MatrixGetPositionZEx(int matrix) { return PositionBits(matrix, 2); }

extern "C" bool __cdecl MatrixLockVertexData(int matrix) {
  ++callCount;
  ++allLockCalls;
  Terrain* t = Find(matrix);
  if (t == nullptr) return false;
  ++lockCalls[matrix];
  if (t->locked) return false;
  t->locked = true;
  return true;
}

extern "C" void* __cdecl MatrixGetVertexData(int matrix) {
  ++callCount;
  Terrain* t = Find(matrix);
  return t != nullptr && t->locked ? t->vertices.data() : nullptr;
}

extern "C" int __cdecl MatrixGetNumVertices(int matrix) {
  ++callCount;
  const Terrain* t = Find(matrix);
  if (t == nullptr) return 0;
  return t->reportedCount != -1 ? t->reportedCount : int(t->vertices.size());
}

extern "C" bool __cdecl MatrixUnlockVertexData(int matrix) {
  ++callCount;
  ++allUnlockCalls;
  Terrain* t = Find(matrix);
  if (t == nullptr) return false;
  ++unlockCalls[matrix];
  if (!t->locked) return false;
  t->locked = false;
  return true;
}

extern "C" int __cdecl HostMatrix_Make(int matrix, float width, float depth, int xSegments,
                                       int zSegments) {
  if (Find(matrix) != nullptr || xSegments < 1 || zSegments < 1) return 0;
  const long long vertexCount = 4LL * xSegments * zSegments;
  if (vertexCount > 0x7FFFFFFFLL) return 0;
  Terrain t = {};
  t.tileWidth = width / float(xSegments);
  t.tileDepth = depth / float(zSegments);
  t.xSegments = xSegments;
  t.zSegments = zSegments;
  t.reportedCount = -1;
  t.vertices = GuardedArray<HostMatrixVertex>(size_t(vertexCount));
  if (t.vertices.empty()) return 0;
  FillTiles(t);
  terrains[matrix] = std::move(t);
  return 1;
}

extern "C" int __cdecl HostMatrix_Delete(int matrix) { return int(terrains.erase(matrix)); }

extern "C" void __cdecl HostMatrix_Position(int matrix, float x, float y, float z) {
  Terrain* t = Find(matrix);
  if (t == nullptr) return;
  t->position[0] = x;
  t->position[1] = y;
  t->position[2] = z;
}

extern "C" void __cdecl HostMatrix_SetHeight(int matrix, int gridX, int gridZ, float height) {
  Terrain* t = Find(matrix);
  if (t == nullptr || gridX < 0 || gridX > t->xSegments || gridZ < 0 || gridZ > t->zSegments) {
    return;
  }
  // The point is corner c of the tile whose origin lies c's offsets back from it.
  for (int c = 0; c < 4; ++c) {
    const int tx = gridX - kCornerX[c];
    const int tz = gridZ - kCornerZ[c];
    if (tx < 0 || tx >= t->xSegments || tz < 0 || tz >= t->zSegments) continue;
    const size_t tile = size_t(tz) * size_t(t->xSegments) + size_t(tx);
    t->vertices[4 * tile + size_t(c)].negatedHeight = -height;
  }
}

extern "C" int __cdecl HostMatrix_SetVertexRecord(int matrix, int k, float first, float second,
                                                  float third) {
  Terrain* t = Find(matrix);
  if (t == nullptr || k < 0 || size_t(k) >= t->vertices.size()) return 0;
  HostMatrixVertex& v = t->vertices[size_t(k)];
  v.x = first;
  v.z = second;
  v.negatedHeight = third;
  return 1;
}

extern "C" int __cdecl HostMatrix_OverrideVertexCount(int matrix, int count) {
  Terrain* t = Find(matrix);
  if (t == nullptr || (count > 0 && size_t(count) > t->vertices.size())) return 0;
  t->reportedCount = count;
  return 1;
}

extern "C" int __cdecl HostMatrix_LockCount(int matrix) {
  auto it = lockCalls.find(matrix);
  return it == lockCalls.end() ? 0 : it->second;
}

extern "C" int __cdecl HostMatrix_UnlockCount(int matrix) {
  auto it = unlockCalls.find(matrix);
  return it == unlockCalls.end() ? 0 : it->second;
}

extern "C" int __cdecl HostMatrix_AllLockCount() { return allLockCalls; }

extern "C" int __cdecl HostMatrix_AllUnlockCount() { return allUnlockCalls; }

extern "C" int __cdecl HostMatrix_IsLocked(int matrix) {
  const Terrain* t = Find(matrix);
  return t != nullptr && t->locked;
}

extern "C" int __cdecl HostMatrix_CallCount() { return callCount; }
