// The floors' loops. The record loads go through SSE, as the terrain command's do.
#include "bench/commands/floors.h"

#include <xmmintrin.h>

#include "picking/host_mesh.h"

namespace bench {

float StreamRecords(const void* records, int count) {
  const auto* bytes = static_cast<const unsigned char*>(records);
  __m128 sum = _mm_setzero_ps();
  for (int i = 0; i < count; ++i) {
    // Records are 36 bytes apart, so most starts are not 16-byte aligned and the load must be the
    // unaligned one. Widening i to size_t keeps the byte offset from overflowing an int.
    sum = _mm_add_ps(sum, _mm_loadu_ps(reinterpret_cast<const float*>(bytes + 36 * size_t(i))));
  }
  float lanes[4];
  _mm_storeu_ps(lanes, sum);
  return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

float ReadLimbAsTheCommandDoes(OffsetMapFunction offsetMap, const LimbMesh& mesh,
                               const std::vector<uint32_t>& numbers) {
  sOffsetMap map = {};
  const float* vertices = mesh.vertices.data();
  float sum = 0.0f;
  // Takes the numbers three at a time, so their count must be a multiple of three.
  for (size_t i = 0; i < numbers.size(); i += 3) {
    // Asked again for each triangle although the answer could be reused, because the repeated host
    // call is part of the cost being measured.
    offsetMap(0x002, &map);
    for (size_t k = i; k < i + 3; ++k) {
      // The map's vertex size and offsets index an array of floats here, so they count floats, not
      // bytes.
      const size_t base = size_t(numbers[k]) * map.vertexSize;
      sum += vertices[base + map.offsetX] + vertices[base + map.offsetY] +
             vertices[base + map.offsetZ];
    }
  }
  return sum;
}

}  // namespace bench
