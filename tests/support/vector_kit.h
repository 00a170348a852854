// The vector kit of the tests: glm's vectors and matrices, and the few things the tests do with
// them that glm does not: laying positions out as the floats a mesh stores, joining triangle
// lists, a triangle's unit normal, and comparing vectors within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

// x, y, z of each position in turn, as a mesh of bare positions stores them.
inline std::vector<float> FloatsOf(const std::vector<glm::vec3>& positions) {
  std::vector<float> floats;
  for (const glm::vec3& p : positions) floats.insert(floats.end(), {p.x, p.y, p.z});
  return floats;
}

inline std::vector<glm::vec3> Joined(std::initializer_list<std::vector<glm::vec3>> parts) {
  std::vector<glm::vec3> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The unit normal of the triangle a, b, c, by its vertex order.
inline glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  return glm::normalize(glm::cross(b - a, c - a));
}

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}
