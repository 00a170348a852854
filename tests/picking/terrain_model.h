// A terrain matrix as the tests describe it (position, tile size, heights per grid point),
// made in the stand-in Matrix module, and the expected nearest hit of a segment on it worked
// out independently in double precision from the module's documented tile layout.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "host/runtime/scene_api.h"

namespace terrain {

struct Model {
  glm::dvec3 position{0.0};
  double tileWidth = 1.0;
  double tileDepth = 1.0;
  int xSegments = 1;
  int zSegments = 1;
  std::function<float(int, int)> height = [](int, int) { return 0.0f; };

  // World position of grid point (gx, gz).
  glm::dvec3 Point(int gx, int gz) const {
    return position + glm::dvec3(gx * tileWidth, double(height(gx, gz)), gz * tileDepth);
  }

  // Makes the matrix in the stand-in module, heights and position included.
  bool Make(const host::MatrixScene& scene, int matrix) const {
    if (scene.make(matrix, float(tileWidth * xSegments), float(tileDepth * zSegments), xSegments,
                   zSegments) != 1) {
      return false;
    }
    scene.position(matrix, float(position.x), float(position.y), float(position.z));
    for (int gz = 0; gz <= zSegments; ++gz) {
      for (int gx = 0; gx <= xSegments; ++gx) scene.setHeight(matrix, gx, gz, height(gx, gz));
    }
    return true;
  }
};

struct Hit {
  int polyNumber = 0;  // 0: no hit
  double distance = 0.0;
  glm::dvec3 normal{0.0};
  double planeD = 0.0;
  double edgeMargin = 0.0;  // how far inside its triangle the hit lies (x-z projection)
};

// Distance of p from the line a->b in the x-z plane, positive on the side of c.
inline double SideOf(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c,
                     const glm::dvec3& p) {
  const glm::dvec2 edge(b.x - a.x, b.z - a.z);
  const glm::dvec2 normal(-edge.y, edge.x);
  const double toC = glm::dot(normal, glm::dvec2(c.x - a.x, c.z - a.z));
  return glm::dot(normal, glm::dvec2(p.x - a.x, p.z - a.z)) / glm::length(normal) *
         (toC < 0 ? -1.0 : 1.0);
}

// The nearest crossing of the segment from start to end with the grid's triangles: tile
// j = tz * xSegments + tx has the triangles (corner 0, 1, 2), number 2j + 1, and (corner 2, 3,
// 0), number 2j + 2, with the corners (tx, tz), (tx, tz + 1), (tx + 1, tz + 1), (tx + 1, tz).
inline Hit NearestHit(const Model& m, const glm::dvec3& start, const glm::dvec3& end) {
  Hit best;
  double bestT = 2.0;
  const glm::dvec3 d = end - start;
  for (int tz = 0; tz < m.zSegments; ++tz) {
    for (int tx = 0; tx < m.xSegments; ++tx) {
      const glm::dvec3 corner[4] = {m.Point(tx, tz), m.Point(tx, tz + 1), m.Point(tx + 1, tz + 1),
                                    m.Point(tx + 1, tz)};
      const int tile = tz * m.xSegments + tx;
      const glm::dvec3 triangles[2][3] = {{corner[0], corner[1], corner[2]},
                                          {corner[2], corner[3], corner[0]}};
      for (int k = 0; k < 2; ++k) {
        const glm::dvec3& a = triangles[k][0];
        const glm::dvec3& b = triangles[k][1];
        const glm::dvec3& c = triangles[k][2];
        const glm::dvec3 n = glm::normalize(glm::cross(b - a, c - a));
        const double den = glm::dot(n, d);
        if (std::fabs(den) < 1e-12) continue;
        const double t = glm::dot(a - start, n) / den;
        if (t <= 0.0 || t > 1.0 || t > bestT) continue;
        const glm::dvec3 h = start + t * d;
        const double margin =
            std::min({SideOf(a, b, c, h), SideOf(b, c, a, h), SideOf(c, a, b, h)});
        if (margin < 0.0) continue;
        bestT = t;
        best.polyNumber = 2 * tile + 1 + k;
        best.distance = t * glm::length(d);
        best.normal = n;
        best.planeD = -glm::dot(n, a);
        best.edgeMargin = margin;
      }
    }
  }
  return best;
}

}  // namespace terrain
