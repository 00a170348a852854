// The floors' loops. The record loads go through SSE, as the terrain command's do.
#include "bench/commands/floors.h"

#include <xmmintrin.h>

#include "picking/host_mesh.h"

namespace bench {

float StreamRecords(const void* records, int count) {
  const auto* bytes = static_cast<const unsigned char*>(records);
  const auto load = [bytes](int i) {
    return _mm_loadu_ps(reinterpret_cast<const float*>(bytes + 36 * size_t(i)));
  };
  // Four independent sums: one chain would wait for each add, and the floor would then be set
  // by the adder's latency rather than by the loads.
  __m128 sum0 = _mm_setzero_ps(), sum1 = sum0, sum2 = sum0, sum3 = sum0;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    sum0 = _mm_add_ps(sum0, load(i));
    sum1 = _mm_add_ps(sum1, load(i + 1));
    sum2 = _mm_add_ps(sum2, load(i + 2));
    sum3 = _mm_add_ps(sum3, load(i + 3));
  }
  for (; i < count; ++i) sum0 = _mm_add_ps(sum0, load(i));
  float lanes[4];
  _mm_storeu_ps(lanes, _mm_add_ps(_mm_add_ps(sum0, sum1), _mm_add_ps(sum2, sum3)));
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
