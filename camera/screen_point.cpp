// Screen pixel to normalised device coordinates. Every named value is a 32-bit float.
#include "camera/screen_point.h"

#include <cstdint>

bool ScreenToDevice(int x, int y, int viewX, int viewY, int viewWidth, int viewHeight, float* nx,
                    float* ny) {
  if (viewWidth == 0 || viewHeight == 0) return false;
  // The differences wrap as the host's 32-bit integers do.
  const auto dx = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(viewX));
  const auto dy = static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(viewY));
  *nx = 2.0f * static_cast<float>(dx) / static_cast<float>(viewWidth) - 1.0f;
  *ny = 1.0f - 2.0f * static_cast<float>(dy) / static_cast<float>(viewHeight);
  return true;
}
