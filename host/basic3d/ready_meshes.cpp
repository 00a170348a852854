// Ready-made limb meshes of the stand-in Basic3D module: a box, a sphere and a plane, centred on
// the limb's origin, as indexed triangle lists whose vertices carry a position, a normal and
// one texture set.
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/basic3d/basic3d_api.h"

namespace {

constexpr uint32_t kFvfPositionNormalTexture = 0x002 | 0x010 | 0x100;
constexpr int kTriangleList = 4;
constexpr uint32_t kFloatsPerVertex = 8;
constexpr uint32_t kMostIndexedVertices = 65536;
constexpr float kPi = 3.14159265358979f;

struct MeshBuilder {
  std::vector<float> vertices;
  std::vector<uint32_t> corners;

  void Vertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    vertices.insert(vertices.end(), {x, y, z, nx, ny, nz, u, v});
  }
  uint32_t VertexCount() const { return uint32_t(vertices.size() / kFloatsPerVertex); }

  // Triangles name their corners by 32-bit numbers here; a mesh of more vertices than 16-bit
  // indices can number is stored as a plain list, three vertices per triangle, which the host
  // reads in order.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) { corners.insert(corners.end(), {a, b, c}); }

  int Store(int object, int limb) const {
    const int triangles = int(corners.size() / 3);
    if (VertexCount() <= kMostIndexedVertices) {
      const std::vector<uint16_t> indices(corners.begin(), corners.end());
      return HostBasic3D_SetLimbMesh(object, limb, kFvfPositionNormalTexture, vertices.data(),
                                     VertexCount(), indices.data(), uint32_t(indices.size()),
                                     kTriangleList, triangles);
    }
    std::vector<float> list;
    list.reserve(corners.size() * kFloatsPerVertex);
    for (uint32_t corner : corners) {
      const float* v = &vertices[size_t(corner) * kFloatsPerVertex];
      list.insert(list.end(), v, v + kFloatsPerVertex);
    }
    return HostBasic3D_SetLimbMesh(object, limb, kFvfPositionNormalTexture, list.data(),
                                   uint32_t(corners.size()), nullptr, 0, kTriangleList, triangles);
  }
};

}  // namespace

extern "C" int __cdecl HostBasic3D_SetLimbBox(int object, int limb, float width, float height,
                                              float depth) {
  const float half[3] = {width / 2, height / 2, depth / 2};
  MeshBuilder mesh;
  // Each face: its normal's axis and sign, and the two axes spanning it.
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const int u = (axis + 1) % 3;
      const int v = (axis + 2) % 3;
      const uint32_t first = mesh.VertexCount();
      const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
      for (const auto& corner : corners) {
        float p[3];
        float n[3] = {0, 0, 0};
        p[axis] = sign * half[axis];
        p[u] = corner[0] * half[u];
        p[v] = corner[1] * half[v];
        n[axis] = sign;
        mesh.Vertex(p[0], p[1], p[2], n[0], n[1], n[2], (corner[0] + 1) / 2, (1 - corner[1]) / 2);
      }
      mesh.Triangle(first, first + 1, first + 2);
      mesh.Triangle(first, first + 2, first + 3);
    }
  }
  return mesh.Store(object, limb);
}

// Rings run from the top (+y) to the bottom, segments around the y axis; the rings at the
// poles give triangles without area. Each triangle winds so that its face normal points out of
// the sphere, as the box's do. Each pole is one point on the axis, as a modeller's sphere
// has it: the float sin(pi) is about -8.7e-8, which would spread the bottom pole into a ring of
// slivers. 0 when there are fewer than 2 rings or 3 segments, or more than 256 of either.
extern "C" int __cdecl HostBasic3D_SetLimbSphere(int object, int limb, float radius, int rings,
                                                 int segments) {
  if (rings < 2 || segments < 3 || rings > 256 || segments > 256) return 0;
  MeshBuilder mesh;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * float(r) / float(rings);
    const bool pole = r == 0 || r == rings;
    const float ringRadius = pole ? 0.0f : std::sin(phi);
    const float ny = r == 0 ? 1.0f : r == rings ? -1.0f : std::cos(phi);
    for (int s = 0; s <= segments; ++s) {
      const float theta = 2 * kPi * float(s) / float(segments);
      const float nx = ringRadius * std::cos(theta);
      const float nz = ringRadius * std::sin(theta);
      mesh.Vertex(radius * nx, radius * ny, radius * nz, nx, ny, nz, float(s) / float(segments),
                  float(r) / float(rings));
    }
  }
  const uint32_t stride = uint32_t(segments) + 1;
  for (uint32_t r = 0; r < uint32_t(rings); ++r) {
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      const uint32_t above = r * stride + s;
      const uint32_t below = above + stride;
      mesh.Triangle(above, above + 1, below);
      mesh.Triangle(above + 1, below + 1, below);
    }
  }
  return mesh.Store(object, limb);
}

extern "C" int __cdecl HostBasic3D_SetLimbPlane(int object, int limb, float width, float depth) {
  const float x = width / 2;
  const float z = depth / 2;
  MeshBuilder mesh;
  mesh.Vertex(-x, 0, -z, 0, 1, 0, 0, 1);
  mesh.Vertex(-x, 0, z, 0, 1, 0, 0, 0);
  mesh.Vertex(x, 0, z, 0, 1, 0, 1, 0);
  mesh.Vertex(x, 0, -z, 0, 1, 0, 1, 1);
  mesh.Triangle(0, 1, 2);
  mesh.Triangle(0, 2, 3);
  return mesh.Store(object, limb);
}
