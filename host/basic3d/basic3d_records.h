// The stand-in Basic3D module's records of objects, limbs, meshes and vertex-format offset
// maps. The fields at the asserted offsets are the host's layout, which a plug-in reads in
// place (32-bit pointers); the gaps are filled with kBasic3DGapFill and never used.
#pragma once

#include <cstddef>
#include <cstdint>

struct HostLimbFrame;
struct HostMesh;

struct HostObject {
  uint8_t reserved0[4];
  int32_t limbLimit;  // number of entries of limbList
  uint8_t reserved1[4];
  HostLimbFrame** limbList;
  uint8_t reserved2[48];
};

struct HostLimbFrame {
  uint8_t reserved0[464];
  float worldMatrix[16];  // row by row, row vectors: limb space to world space
  uint8_t reserved1[232];
  HostMesh* mesh;  // null when the limb has no mesh
  uint8_t reserved2[36];
};

struct HostMesh {
  uint8_t reserved0[4];
  uint32_t fvf;  // Direct3D flexible vertex format
  uint8_t reserved1[12];
  float* vertexData;
  uint16_t* indexData;
  uint32_t vertexCount;
  uint8_t reserved2[4];
  int32_t primitiveType;  // 4 list, 5 strip, 6 fan, as Direct3D numbers them
  uint8_t reserved3[4];
  int32_t primitiveCount;
  uint8_t reserved4[16];
};

// Where each field of a vertex lies, in 32-bit words from the vertex's start; 0 for a field the
// format does not have.
struct HostOffsetMap {
  uint32_t vertexSize;  // words per vertex
  uint32_t byteSize;    // bytes per vertex
  uint32_t fvf;
  uint32_t offsetX;
  uint32_t offsetY;
  uint32_t offsetZ;
  uint32_t offsetRhw;
  uint32_t offsetNormalX;
  uint32_t offsetNormalY;
  uint32_t offsetNormalZ;
  uint32_t offsetPointSize;
  uint32_t offsetDiffuse;
  uint32_t offsetSpecular;
  uint32_t textureSets;
  uint32_t offsetTexture[8];  // u of each set; v follows it
};

static_assert(offsetof(HostObject, limbLimit) == 4, "host object layout");
static_assert(offsetof(HostObject, limbList) == 12, "host object layout");
static_assert(offsetof(HostLimbFrame, worldMatrix) == 464, "host limb layout");
static_assert(offsetof(HostLimbFrame, mesh) == 760, "host limb layout");
static_assert(offsetof(HostMesh, fvf) == 4, "host mesh layout");
static_assert(offsetof(HostMesh, vertexData) == 20, "host mesh layout");
static_assert(offsetof(HostMesh, indexData) == 24, "host mesh layout");
static_assert(offsetof(HostMesh, vertexCount) == 28, "host mesh layout");
static_assert(offsetof(HostMesh, primitiveType) == 36, "host mesh layout");
static_assert(offsetof(HostMesh, primitiveCount) == 44, "host mesh layout");
static_assert(offsetof(HostOffsetMap, vertexSize) == 0, "host offset map layout");
static_assert(offsetof(HostOffsetMap, offsetX) == 12, "host offset map layout");
static_assert(offsetof(HostOffsetMap, offsetY) == 16, "host offset map layout");
static_assert(offsetof(HostOffsetMap, offsetZ) == 20, "host offset map layout");
static_assert(sizeof(HostOffsetMap) == 88, "host offset map layout");

constexpr uint8_t kBasic3DGapFill = 0xB3;
