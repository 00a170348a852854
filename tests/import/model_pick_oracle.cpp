// Embree as the oracle of ZR PICK LIMB on a real model: reads the model's mesh file and the
// plug-in's pick of every pixel (check_model_picks.py writes them), traces the same rays with
// Embree and sorts each pixel: the same answer, a tie within the band (both hit, at distances
// within the margin of each other), a silhouette pixel (a hit within the margin of its
// triangle's edge), or unexplained. Every hit the plug-in reports must lie within the margin
// of its own triangle: a thousandth of the triangle's longest edge, and the float rounding of
// the hit point. Exit 0 when nothing is unexplained and no hit is off its triangle.
//
//   model_pick_oracle MESHFILE PICKS
//
// PICKS: a line "camera x y z far", then one line a pixel: x y, the direction of its ray
// (dx dy dz), the plug-in's limb (-1 for none) and polygon, pick vector (px py pz) and pick
// distance.
#if MIRELO_EMBREE_MAJOR >= 4
#include <embree4/rtcore.h>
#else
#include <embree3/rtcore.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/basic3d/mesh_file.h"

namespace {

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator*(double k, V3 a) { return {k * a.x, k * a.y, k * a.z}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(V3 a) { return std::sqrt(Dot(a, a)); }
double Largest(V3 a) { return std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)}); }

struct Triangle {
  V3 a, b, c;
  double Longest() const { return std::max({Length(b - a), Length(c - b), Length(a - c)}); }
  double LargestCoordinate() const { return std::max({Largest(a), Largest(b), Largest(c)}); }
};

// The triangles of a mesh as the host reads a list: in vertex order when there are three
// vertices per triangle, through the indices otherwise.
std::vector<Triangle> Triangles(const meshfile::Mesh& mesh) {
  std::vector<Triangle> out;
  auto vertex = [&](uint32_t k) {
    const float* v = &mesh.vertices[size_t(k) * meshfile::kFloatsPerVertex];
    return V3{v[0], v[1], v[2]};
  };
  const bool direct = 3ull * mesh.triangles <= mesh.VertexCount();
  for (uint32_t t = 0; t < mesh.triangles; ++t) {
    uint32_t k[3];
    for (uint32_t j = 0; j < 3; ++j) k[j] = direct ? 3 * t + j : mesh.indices[3 * t + j];
    out.push_back({vertex(k[0]), vertex(k[1]), vertex(k[2])});
  }
  return out;
}

// The distance from p to the segment ab.
double SegmentDistance(V3 p, V3 a, V3 b) {
  const V3 ab = b - a;
  const double length2 = Dot(ab, ab);
  const double s = length2 > 0 ? std::clamp(Dot(p - a, ab) / length2, 0.0, 1.0) : 0.0;
  return Length(p - (a + s * ab));
}

double EdgeDistance(V3 p, const Triangle& t) {
  return std::min(
      {SegmentDistance(p, t.a, t.b), SegmentDistance(p, t.b, t.c), SegmentDistance(p, t.c, t.a)});
}

// The distance from p to the closed triangle: to its plane when p lies over it, else to its
// nearest edge.
double TriangleDistance(V3 p, const Triangle& t) {
  const V3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
  const V3 n = {ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x};
  const double area2 = Dot(n, n);
  if (area2 > 0) {
    const V3 q = p - (Dot(ap, n) / area2) * n;  // p projected onto the plane
    auto side = [&](V3 u, V3 v) {
      const V3 e = v - u, w = q - u;
      return Dot({e.y * w.z - e.z * w.y, e.z * w.x - e.x * w.z, e.x * w.y - e.y * w.x}, n);
    };
    if (side(t.a, t.b) >= 0 && side(t.b, t.c) >= 0 && side(t.c, t.a) >= 0) {
      return std::fabs(Dot(ap, n)) / std::sqrt(area2);
    }
  }
  return EdgeDistance(p, t);
}

struct Pick {
  int x = 0, y = 0;
  V3 direction;
  int limb = -1, poly = 0;
  V3 vector;
  double distance = 0;
};

struct Scene {
  RTCDevice device = nullptr;
  RTCScene scene = nullptr;
};

Scene Build(const std::vector<std::vector<Triangle>>& limbs) {
  Scene s;
  s.device = rtcNewDevice(nullptr);
  s.scene = rtcNewScene(s.device);
  for (unsigned id = 0; id < limbs.size(); ++id) {
    const std::vector<Triangle>& triangles = limbs[id];
    RTCGeometry g = rtcNewGeometry(s.device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(
        g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), 3 * triangles.size()));
    auto* index = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
        g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), triangles.size()));
    for (size_t t = 0; t < triangles.size(); ++t) {
      const V3 corners[3] = {triangles[t].a, triangles[t].b, triangles[t].c};
      for (size_t j = 0; j < 3; ++j) {
        v[9 * t + 3 * j] = float(corners[j].x);
        v[9 * t + 3 * j + 1] = float(corners[j].y);
        v[9 * t + 3 * j + 2] = float(corners[j].z);
        index[3 * t + j] = unsigned(3 * t + j);
      }
    }
    rtcCommitGeometry(g);
    rtcAttachGeometryByID(s.scene, g, id);
    rtcReleaseGeometry(g);
  }
  rtcCommitScene(s.scene);
  return s;
}

struct Hit {
  int limb = -1;
  unsigned triangle = 0;
  double distance = 0;
};

Hit Trace(const Scene& s, V3 origin, V3 direction, double far) {
  RTCRayHit r = {};
  r.ray.org_x = float(origin.x), r.ray.org_y = float(origin.y), r.ray.org_z = float(origin.z);
  r.ray.dir_x = float(direction.x), r.ray.dir_y = float(direction.y);
  r.ray.dir_z = float(direction.z);
  const double length = Length(direction);
  r.ray.tnear = 0;
  r.ray.tfar = float(far / length);
  r.ray.mask = ~0u;
  r.hit.geomID = RTC_INVALID_GEOMETRY_ID;
#if MIRELO_EMBREE_MAJOR >= 4
  rtcIntersect1(s.scene, &r);
#else
  RTCIntersectContext context;
  rtcInitIntersectContext(&context);
  rtcIntersect1(s.scene, &context, &r);
#endif
  if (r.hit.geomID == RTC_INVALID_GEOMETRY_ID) return {};
  return {int(r.hit.geomID), r.hit.primID, r.ray.tfar * length};
}

bool ReadPicks(const char* path, V3& camera, double& far, std::vector<Pick>& picks) {
  std::ifstream in(path);
  std::string word;
  if (!(in >> word >> camera.x >> camera.y >> camera.z >> far) || word != "camera") return false;
  Pick p;
  while (in >> p.x >> p.y >> p.direction.x >> p.direction.y >> p.direction.z >> p.limb >> p.poly >>
         p.vector.x >> p.vector.y >> p.vector.z >> p.distance) {
    picks.push_back(p);
  }
  return in.eof();
}

// The margin of a triangle, and what rounding adds to it at this magnitude: the hit point is
// the camera plus a float pick vector, and the ray's direction is known to float precision.
double Allowance(const Triangle& t, V3 camera, double distance) {
  const double magnitude = std::max({t.LargestCoordinate(), Largest(camera), distance});
  return 1e-3 * t.Longest() + 16 * std::ldexp(magnitude, -24);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: model_pick_oracle MESHFILE PICKS\n", stderr);
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                   std::istreambuf_iterator<char>()};
  std::vector<meshfile::Mesh> meshes;
  std::string why;
  V3 camera;
  double far = 0;
  std::vector<Pick> picks;
  if (!meshfile::Read(bytes.data(), bytes.size(), meshes, why) ||
      !ReadPicks(argv[2], camera, far, picks)) {
    std::fprintf(stderr, "model_pick_oracle: cannot read the mesh file or the picks %s\n",
                 why.c_str());
    return 2;
  }
  std::vector<std::vector<Triangle>> limbs;
  for (const meshfile::Mesh& mesh : meshes) limbs.push_back(Triangles(mesh));
  const Scene scene = Build(limbs);

  int same = 0, ties = 0, silhouettes = 0, unexplained = 0, hits = 0, offSurface = 0;
  double worst = 0;  // the largest distance of a hit from its triangle, in margins
  for (const Pick& p : picks) {
    const Hit e = Trace(scene, camera, p.direction, far);
    bool onSurface = true;
    const Triangle* plugin = nullptr;
    if (p.limb >= 0) {
      ++hits;
      if (p.limb >= int(limbs.size()) || p.poly < 1 || p.poly > int(limbs[p.limb].size())) {
        std::printf("pixel %d, %d: limb %d polygon %d names no triangle\n", p.x, p.y, p.limb,
                    p.poly);
        ++unexplained;
        continue;
      }
      plugin = &limbs[p.limb][size_t(p.poly - 1)];
      const double off = TriangleDistance(camera + p.vector, *plugin);
      const double allowed = Allowance(*plugin, camera, p.distance);
      worst = std::max(worst, off / allowed);
      if (off > allowed) {
        onSurface = false;
        ++offSurface;
        if (offSurface <= 10) {
          std::printf("pixel %d, %d: limb %d polygon %d hit %.3g off its triangle, margin %.3g\n",
                      p.x, p.y, p.limb, p.poly, off, allowed);
        }
      }
    }
    const Triangle* oracle = e.limb >= 0 ? &limbs[size_t(e.limb)][e.triangle] : nullptr;
    const double band = (plugin ? Allowance(*plugin, camera, p.distance) : 0) +
                        (oracle ? Allowance(*oracle, camera, e.distance) : 0);
    const bool bothHit = plugin != nullptr && oracle != nullptr;
    const bool close = bothHit && std::fabs(p.distance - e.distance) <= band;
    if (p.limb == e.limb && (p.limb < 0 || close)) {
      ++same;
      continue;
    }
    const bool nearPluginEdge =
        plugin && onSurface &&
        EdgeDistance(camera + p.vector, *plugin) <= Allowance(*plugin, camera, p.distance);
    const V3 oracleHit = camera + (e.distance / Length(p.direction)) * p.direction;
    const bool nearOracleEdge =
        oracle && EdgeDistance(oracleHit, *oracle) <= Allowance(*oracle, camera, e.distance);
    if (close) {
      ++ties;
    } else if (nearPluginEdge || nearOracleEdge) {
      ++silhouettes;
    } else {
      ++unexplained;
      if (unexplained <= 10) {
        std::printf("pixel %d, %d: the plug-in says limb %d at %.7g, Embree limb %d at %.7g\n", p.x,
                    p.y, p.limb, p.distance, e.limb, e.distance);
      }
    }
  }
  std::printf(
      "%zu pixels, %zu limbs: %d the same, %d ties within the band, %d silhouette pixels, %d "
      "unexplained; %d hits, %d off their triangle (the farthest at %.3g of its margin)\n",
      picks.size(), limbs.size(), same, ties, silhouettes, unexplained, hits, offSurface, worst);
  rtcReleaseScene(scene.scene);
  rtcReleaseDevice(scene.device);
  return unexplained == 0 && offSurface == 0 ? 0 : 1;
}
