// The numbers the sweep gives to the things it makes, shared by its scene and its argument
// draws; negative and extreme ones included where the host takes them (it makes no camera
// with a negative number).
#pragma once

#include <climits>
#include <vector>

inline const std::vector<int> kCameraPool = {0, 1, 2, 3, 9, INT_MAX};
inline const std::vector<int> kObjectPool = {1, 2, 3, 7, -4, INT_MIN};
inline const std::vector<int> kTerrainPool = {1, 2, 3, 5, 0, -2, INT_MAX};
inline const std::vector<int> kVectorPool = {1, 2, 3, 4, -7, INT_MAX};
inline const std::vector<int> kMatrix4Pool = {10, 11, 12, 13, -8, INT_MIN};
inline constexpr int kPerspectiveMatrix4 = 10;  // made and remade as a perspective projection
inline constexpr int kMostLimbs = 6;
