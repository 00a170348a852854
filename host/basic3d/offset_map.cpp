// Vertex-format arithmetic of the stand-in Basic3D module: where Direct3D puts each field of a
// flexible-vertex-format vertex (position, normal, point size, diffuse, specular, texture
// sets, in that order), in 32-bit words.
#include <cstring>

#include "host/basic3d/basic3d_internal.h"

namespace {

constexpr uint32_t kPositionMask = 0x00E;
constexpr uint32_t kXyz = 0x002;
constexpr uint32_t kXyzRhw = 0x004;
constexpr uint32_t kNormal = 0x010;
constexpr uint32_t kPointSize = 0x020;
constexpr uint32_t kDiffuse = 0x040;
constexpr uint32_t kSpecular = 0x080;
constexpr uint32_t kMaxTextureSets = 8;

// Words of the position field: x, y, z, then rhw or the blend weights (XYZB1 to XYZB5).
uint32_t PositionWords(uint32_t fvf) {
  const uint32_t position = fvf & kPositionMask;
  if (position == 0) return 0;
  if (position == kXyz) return 3;
  if (position == kXyzRhw) return 4;
  return 3 + (position - kXyzRhw) / 2;
}

}  // namespace

void FillOffsetMap(uint32_t fvf, HostOffsetMap* map) {
  std::memset(map, 0, sizeof *map);
  map->fvf = fvf;
  uint32_t next = PositionWords(fvf);
  if (next != 0) {
    map->offsetX = 0;
    map->offsetY = 1;
    map->offsetZ = 2;
    if ((fvf & kPositionMask) == kXyzRhw) map->offsetRhw = 3;
  }
  if ((fvf & kNormal) != 0) {
    map->offsetNormalX = next;
    map->offsetNormalY = next + 1;
    map->offsetNormalZ = next + 2;
    next += 3;
  }
  if ((fvf & kPointSize) != 0) map->offsetPointSize = next++;
  if ((fvf & kDiffuse) != 0) map->offsetDiffuse = next++;
  if ((fvf & kSpecular) != 0) map->offsetSpecular = next++;
  uint32_t sets = (fvf >> 8) & 0xF;
  if (sets > kMaxTextureSets) sets = kMaxTextureSets;
  map->textureSets = sets;
  for (uint32_t set = 0; set < sets; ++set) {
    map->offsetTexture[set] = next;
    next += 2;
  }
  map->vertexSize = next;
  map->byteSize = next * 4;
}
