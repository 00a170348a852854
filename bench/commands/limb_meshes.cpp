// Building the limb meshes. Lists and strips cover a square grid of the surface, two triangles
// a cell; a fan is a disc of thin triangles round one centre vertex.
#include "bench/commands/limb_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "bench/commands/surface.h"

namespace bench {
namespace {

constexpr int kList = 4;
constexpr int kStrip = 5;
constexpr int kFan = 6;
constexpr int kMaxIndexedSide = 256;  // 256 x 256 vertices: every number fits in 16 bits
constexpr uint32_t kMaxFanRim = 65535;
constexpr float kFanRadius = 48.0f;

// The smallest side of a square grid of vertices whose cells hold that many triangles.
int SideFor(int triangles) {
  int side = 2;
  while (2 * (side - 1) * (side - 1) < triangles) ++side;
  return side;
}

Vec3f SurfacePoint(float x, float z) { return {x, SurfaceHeight(x, z), z}; }

// Vertex number row * side + column of the grid, in x-z across the whole surface.
Vec3f GridPoint(int side, uint32_t vertex) {
  const float step = 2.0f * kSurfaceHalfWidth / float(side - 1);
  const auto column = int(vertex % uint32_t(side));
  const auto row = int(vertex / uint32_t(side));
  return SurfacePoint(-kSurfaceHalfWidth + step * float(column),
                      -kSurfaceHalfWidth + step * float(row));
}

// Triangle t of the grid, cells row by row and two triangles to a cell, starting again from
// the first cell after the last.
std::array<uint32_t, 3> GridTriangle(int side, int t) {
  const int cells = (side - 1) * (side - 1);
  const int cell = (t / 2) % cells;
  const auto s = uint32_t(side);
  const uint32_t corner = uint32_t(cell / (side - 1)) * s + uint32_t(cell % (side - 1));
  if (t % 2 == 0) return {corner, corner + s, corner + s + 1};
  return {corner + s + 1, corner + 1, corner};
}

void AddVertex(const Vec3f& p, LimbMesh* mesh) {
  mesh->vertices.insert(mesh->vertices.end(), {p.x, p.y, p.z});
}

void AddGridVertices(int side, LimbMesh* mesh) {
  for (uint32_t k = 0; k < uint32_t(side * side); ++k) AddVertex(GridPoint(side, k), mesh);
}

LimbMesh DirectList(int triangles) {
  LimbMesh mesh;
  const int side = SideFor(triangles);
  for (int t = 0; t < triangles; ++t) {
    for (uint32_t k : GridTriangle(side, t)) AddVertex(GridPoint(side, k), &mesh);
  }
  return mesh;
}

LimbMesh IndexedList(int triangles) {
  LimbMesh mesh;
  const int side = std::min(SideFor(triangles), kMaxIndexedSide);
  AddGridVertices(side, &mesh);
  for (int t = 0; t < triangles; ++t) {
    for (uint32_t k : GridTriangle(side, t)) mesh.indices.push_back(uint16_t(k));
  }
  mesh.repeats = triangles > 2 * (side - 1) * (side - 1);
  return mesh;
}

// Rows of cells zig-zag from one grid row to the next; a row joins the one after it through
// four triangles without area (the last number of a row and the first of the next, twice).
LimbMesh Strip(int triangles) {
  LimbMesh mesh;
  const int side = std::min(SideFor(triangles), kMaxIndexedSide);
  AddGridVertices(side, &mesh);
  const size_t needed = size_t(triangles) + 2;
  int row = 0;
  while (mesh.indices.size() < needed) {
    const auto first = uint16_t(row * side);
    if (!mesh.indices.empty())
      mesh.indices.insert(mesh.indices.end(), {mesh.indices.back(), first});
    for (int column = 0; column < side; ++column) {
      mesh.indices.push_back(uint16_t(row * side + column));
      mesh.indices.push_back(uint16_t((row + 1) * side + column));
    }
    row = (row + 1) % (side - 1);
    if (row == 0) mesh.repeats = true;
  }
  mesh.indices.resize(needed);
  return mesh;
}

// The rim runs once round the circle; a fan longer than the rim goes round it again.
LimbMesh Fan(int triangles) {
  LimbMesh mesh;
  const uint32_t rim = std::min(uint32_t(triangles) + 1, kMaxFanRim);
  AddVertex(SurfacePoint(0.0f, 0.0f), &mesh);
  for (uint32_t k = 0; k < rim; ++k) {
    const float angle = 6.2831853f * float(k) / float(rim);
    AddVertex(SurfacePoint(kFanRadius * std::cos(angle), kFanRadius * std::sin(angle)), &mesh);
  }
  mesh.indices.push_back(0);
  for (uint32_t p = 0; p <= uint32_t(triangles); ++p) mesh.indices.push_back(uint16_t(1 + p % rim));
  mesh.repeats = uint32_t(triangles) + 1 > rim;
  return mesh;
}

struct FormRecipe {
  MeshForm form;
  const char* name;
  int primitiveType;
  LimbMesh (*make)(int triangles);
};

constexpr FormRecipe kRecipes[] = {
    {MeshForm::DirectList, "triangle list", kList, DirectList},
    {MeshForm::IndexedList, "indexed list", kList, IndexedList},
    {MeshForm::Strip, "triangle strip", kStrip, Strip},
    {MeshForm::Fan, "triangle fan", kFan, Fan},
};

const FormRecipe& RecipeOf(MeshForm form) {
  for (const FormRecipe& recipe : kRecipes) {
    if (recipe.form == form) return recipe;
  }
  return kRecipes[0];
}

}  // namespace

const char* NameOf(MeshForm form) { return RecipeOf(form).name; }

LimbMesh MakeLimbMesh(MeshForm form, int triangles) {
  const FormRecipe& recipe = RecipeOf(form);
  LimbMesh mesh = recipe.make(triangles);
  mesh.primitiveType = recipe.primitiveType;
  mesh.primitiveCount = triangles;
  return mesh;
}

std::vector<uint32_t> VertexNumbersOf(const LimbMesh& mesh) {
  const uint16_t* index = mesh.indices.data();
  const auto count = uint32_t(mesh.primitiveCount);
  const bool direct = mesh.primitiveType == kList && 3 * count <= mesh.vertexCount();
  std::vector<uint32_t> numbers;
  numbers.reserve(3 * size_t(count));
  for (uint32_t i = 0; i < count; ++i) {
    std::array<uint32_t, 3> k = {};
    if (direct) {
      k = {3 * i, 3 * i + 1, 3 * i + 2};
    } else if (mesh.primitiveType == kList) {
      k = {index[3 * i], index[3 * i + 1], index[3 * i + 2]};
    } else if (mesh.primitiveType == kStrip) {
      // Odd triangles swap their last two vertices, so the strip winds one way throughout.
      k = i % 2 == 0 ? std::array<uint32_t, 3>{index[i], index[i + 1], index[i + 2]}
                     : std::array<uint32_t, 3>{index[i], index[i + 2], index[i + 1]};
    } else {
      k = {index[i + 1], index[i + 2], index[0]};
    }
    numbers.insert(numbers.end(), k.begin(), k.end());
  }
  return numbers;
}

std::vector<Triangle> TrianglesOf(const LimbMesh& mesh) {
  const auto position = [&mesh](uint32_t k) {
    return Vec3f{mesh.vertices[3 * k], mesh.vertices[3 * k + 1], mesh.vertices[3 * k + 2]};
  };
  const std::vector<uint32_t> numbers = VertexNumbersOf(mesh);
  std::vector<Triangle> triangles;
  triangles.reserve(numbers.size() / 3);
  for (size_t i = 0; i < numbers.size(); i += 3) {
    triangles.push_back({position(numbers[i]), position(numbers[i + 1]), position(numbers[i + 2])});
  }
  return triangles;
}

}  // namespace bench
