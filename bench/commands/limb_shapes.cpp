// Building the cylinder and reading a model's meshes.
#include "bench/commands/limb_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/basic3d/mesh_file.h"

namespace bench {
namespace {

// Produces limb meshes from two sources, a computed cylinder and the contents of a mesh file, both
// as indexed triangle lists with positions only. It also fits the shared crossing segments to a
// set of triangles and counts those of the thin and sliver classes. These last two work on plain
// triangles, so a mesh has to be expanded with TrianglesOf first. Nothing is kept between calls.
constexpr int kList = 4;
constexpr float kCylinderRadius = kSurfaceHalfWidth - 10.0f;
constexpr float kCylinderHalfHeight = 4.0f;

Vec3f Sub(const Vec3f& p, const Vec3f& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
float Dot(const Vec3f& u, const Vec3f& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }
Vec3f Cross(const Vec3f& u, const Vec3f& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

// The casts keep only the low 16 bits, so vertex numbers must stay below 65536: a cylinder needs
// (rings + 1) * around to be at most 65536.
void AddTriangle(LimbMesh* mesh, int p, int q, int r) {
  mesh->indices.insert(mesh->indices.end(), {uint16_t(p), uint16_t(q), uint16_t(r)});
}

LimbMesh LimbMeshOf(const meshfile::Mesh& model) {
  LimbMesh mesh;
  for (uint32_t k = 0; k < model.VertexCount(); ++k) {
    // Records lie kFloatsPerVertex floats apart; the first three are the position and the rest is
    // dropped.
    const float* v = &model.vertices[size_t(k) * meshfile::kFloatsPerVertex];
    mesh.vertices.insert(mesh.vertices.end(), {v[0], v[1], v[2]});
  }
  // The indices can be copied unchanged because the loop added one position per model vertex, in
  // the same order.
  mesh.indices = model.indices;
  mesh.primitiveType = kList;
  mesh.primitiveCount = int(model.triangles);
  return mesh;
}

}  // namespace

LimbMesh MakeCylinder(int around, int rings) {
  LimbMesh mesh;
  for (int ring = 0; ring <= rings; ++ring) {
    const float y = -kCylinderHalfHeight + 2.0f * kCylinderHalfHeight * float(ring) / float(rings);
    for (int k = 0; k < around; ++k) {
      const float angle = 6.2831853f * float(k) / float(around);
      mesh.vertices.insert(mesh.vertices.end(), {kCylinderRadius * std::cos(angle), y,
                                                 kCylinderRadius * std::sin(angle)});
    }
  }
  for (int ring = 0; ring < rings; ++ring) {
    for (int k = 0; k < around; ++k) {
      const int low = ring * around + k;
      // The modulo closes the ring: with around = 4000, the cell at k = 3999 joins back to k = 0
      // of the same ring.
      const int next = ring * around + (k + 1) % around;
      AddTriangle(&mesh, low, low + around, next + around);
      AddTriangle(&mesh, next + around, next, low);
    }
  }
  const int top = rings * around;
  for (int k = 1; k + 1 < around; ++k) {
    AddTriangle(&mesh, 0, k + 1, k);  // the bottom cap, facing down
    AddTriangle(&mesh, top, top + k, top + k + 1);
  }
  mesh.primitiveType = kList;
  mesh.primitiveCount = int(mesh.indices.size() / 3);
  return mesh;
}

bool ReadModelMeshes(const std::string& path, std::vector<LimbMesh>* meshes, std::string* why) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    *why = "cannot open " + path;
    return false;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[1 << 16];
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  std::fclose(file);
  std::vector<meshfile::Mesh> model;
  if (!meshfile::Read(bytes.data(), bytes.size(), model, *why)) return false;
  // Cleared only once the read has succeeded, so a failure leaves the caller's meshes as they
  // were.
  meshes->clear();
  for (const meshfile::Mesh& m : model) meshes->push_back(LimbMeshOf(m));
  return true;
}

std::vector<Segment> CrossingSegmentsInto(const std::vector<Triangle>& triangles) {
  // The triangles must not be empty: the box starts from the first one's corner.
  Vec3f low = triangles.front().a, high = low;
  for (const Triangle& t : triangles) {
    for (const Vec3f& p : {t.a, t.b, t.c}) {
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
  }
  // Maps -from to lo, 0 to the middle and from to hi. With from = 20, lo = 0 and hi = 8, v = 10
  // gives 4 + 0.5 * 4 = 6.
  const auto axis = [](float v, float from, float lo, float hi) {
    return 0.5f * (lo + hi) + v / from * 0.5f * (hi - lo);
  };
  const auto into = [&](const Vec3f& p) {
    return Vec3f{axis(p.x, kSurfaceHalfWidth, low.x, high.x), axis(p.y, 20.0f, low.y, high.y),
                 axis(p.z, kSurfaceHalfWidth, low.z, high.z)};
  };
  std::vector<Segment> segments;
  for (const Segment& s : CrossingSegments()) segments.push_back({into(s.from), into(s.to)});
  return segments;
}

ShapeCounts CountShapes(const std::vector<Triangle>& triangles) {
  ShapeCounts counts;
  for (const Triangle& t : triangles) {
    // Slivers are taken out first, so a triangle that meets both conditions is counted once.
    if (IsSliver(t.a, t.b, t.c)) {
      ++counts.slivers;
      continue;
    }
    const Vec3f ab = Sub(t.b, t.a), ca = Sub(t.a, t.c);
    const Vec3f n = Cross(ab, Sub(t.c, t.a));
    // The normal's squared length is the squared edge lengths times the squared sine of the angle
    // at a, so this compares that sine with the ratio without a root or a division.
    if (Dot(n, n) < kThinRatioSquared * Dot(ab, ab) * Dot(ca, ca)) ++counts.thin;
  }
  return counts;
}

}  // namespace bench
