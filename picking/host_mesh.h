// The plug-in's view of the host records the intersections read in place: a 3D object, its
// limbs, their meshes and the offset map that tells where a vertex format keeps its position,
// and (matrix_vertex.h) one vertex of a terrain matrix. Read at the host's offsets (32-bit
// pointers); the gaps belong to the host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picking/matrix_vertex.h"
#include "plugin/d3dx_matrix.h"

struct LimbFrame;
struct sMesh;

struct sObject {
  unsigned char hostFields1[4];
  int32_t limbLimit;  // number of entries of limbList
  unsigned char hostFields2[4];
  LimbFrame* const* limbList;
};

struct LimbFrame {
  unsigned char hostFields1[464];
  D3DXMATRIX worldMatrix;  // limb space to world space, row vectors
  unsigned char hostFields2[232];
  const sMesh* mesh;  // null when the limb has none
};

struct sMesh {
  unsigned char hostFields1[4];
  uint32_t fvf;  // Direct3D flexible vertex format
  unsigned char hostFields2[12];
  const float* vertexData;
  const uint16_t* indexData;  // null when the mesh has no index list
  uint32_t vertexCount;
  unsigned char hostFields3[4];
  int32_t primitiveType;
  unsigned char hostFields4[4];
  int32_t primitiveCount;
};

// Filled by the host for one vertex format. Only the size and the position offsets are read;
// the rest is room for everything else the host writes into it.
struct sOffsetMap {
  uint32_t vertexSize;  // in 32-bit words
  uint32_t hostFields1[2];
  uint32_t offsetX;  // in 32-bit words from the vertex's start
  uint32_t offsetY;
  uint32_t offsetZ;
  uint32_t hostFields2[58];
};

static_assert(offsetof(sObject, limbLimit) == 4, "object record layout");
static_assert(offsetof(sObject, limbList) == 12, "object record layout");
static_assert(offsetof(LimbFrame, worldMatrix) == 464, "limb record layout");
static_assert(offsetof(LimbFrame, mesh) == 760, "limb record layout");
static_assert(offsetof(sMesh, fvf) == 4, "mesh record layout");
static_assert(offsetof(sMesh, vertexData) == 20, "mesh record layout");
static_assert(offsetof(sMesh, indexData) == 24, "mesh record layout");
static_assert(offsetof(sMesh, vertexCount) == 28, "mesh record layout");
static_assert(offsetof(sMesh, primitiveType) == 36, "mesh record layout");
static_assert(offsetof(sMesh, primitiveCount) == 44, "mesh record layout");
static_assert(offsetof(sOffsetMap, vertexSize) == 0, "offset map layout");
static_assert(offsetof(sOffsetMap, offsetX) == 12, "offset map layout");
static_assert(offsetof(sOffsetMap, offsetY) == 16, "offset map layout");
static_assert(offsetof(sOffsetMap, offsetZ) == 20, "offset map layout");
static_assert(sizeof(sOffsetMap) == 64 * 4, "offset map room");

// The number of limbs of an object as "ZR INTERSECT LIMB" takes it: limb numbers 0 to the count
// minus 1 name the entries of its limb list; a missing object has none.
inline int32_t LimbCountOf(const sObject* object) {
  return object != nullptr && object->limbLimit > 0 ? object->limbLimit : 0;
}

constexpr uint32_t kFvfPosition = 0x002;  // the only format bit the intersection tests

// Primitive types, numbered as Direct3D numbers them.
constexpr int32_t kTriangleList = 4;
constexpr int32_t kTriangleStrip = 5;
constexpr int32_t kTriangleFan = 6;
