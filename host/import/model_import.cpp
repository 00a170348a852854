// The model import: assimp triangulates the file's polygons and checks its data; the rest,
// placing the meshes by their nodes and laying out their vertices for the host, is done here,
// so that nothing else of assimp's post-processing changes the file's coordinates.
#include "host/import/model_import.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <sys/stat.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cctype>
#include <cmath>
#include <utility>

namespace import {
namespace {

constexpr unsigned kMostNodeDepth = 256;

std::string LowerExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot);
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// The DirectX file importer turns the file's left-handed coordinates into right-handed ones
// (z negated, every face's winding reversed) and its texture coordinates upside down (v
// becomes 1 - v); doing all three again gives back the file's own.
unsigned ImportFlags(const std::string& extension) {
  unsigned flags = aiProcess_Triangulate | aiProcess_ValidateDataStructure;
  if (extension == ".x") {
    flags |= aiProcess_MakeLeftHanded | aiProcess_FlipWindingOrder | aiProcess_FlipUVs;
  }
  return flags;
}

float Rounded(double value) { return static_cast<float>(value); }

// The 3DS importer turns the whole model from the file's z-up axes to y-up ones, a turn
// before the root node's own transform; the walk of the nodes starts with its inverse.
aiMatrix4x4 Start(const std::string& extension) {
  if (extension != ".3ds") return aiMatrix4x4();
  return aiMatrix4x4(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1);
}

class MeshMaker {
 public:
  MeshMaker(const aiScene& scene, std::vector<meshfile::Mesh>& meshes)
      : scene_(scene), meshes_(meshes) {}

  bool Node(const aiNode& node, const aiMatrix4x4& parent, unsigned depth, std::string& why) {
    if (depth > kMostNodeDepth) {
      why = "its nodes nest more than " + std::to_string(kMostNodeDepth) + " deep";
      return false;
    }
    const aiMatrix4x4 world = parent * node.mTransformation;
    for (unsigned k = 0; k < node.mNumMeshes; ++k) {
      if (!Mesh(*scene_.mMeshes[node.mMeshes[k]], world, why)) return false;
    }
    for (unsigned k = 0; k < node.mNumChildren; ++k) {
      if (!Node(*node.mChildren[k], world, depth + 1, why)) return false;
    }
    return true;
  }

 private:
  bool Mesh(const aiMesh& source, const aiMatrix4x4& world, std::string& why) {
    std::vector<uint32_t> corners;
    for (unsigned f = 0; f < source.mNumFaces; ++f) {
      const aiFace& face = source.mFaces[f];
      if (face.mNumIndices != 3) continue;  // points and lines
      corners.insert(corners.end(), face.mIndices, face.mIndices + 3);
    }
    if (corners.empty()) return true;
    const uint32_t triangles = uint32_t(corners.size() / 3);
    if (triangles > meshfile::kMostTriangles - triangles_) {
      why = "it has more than " + std::to_string(meshfile::kMostTriangles) + " triangles";
      return false;
    }
    if (meshes_.size() == meshfile::kMostMeshes) {
      why = "it has more than " + std::to_string(meshfile::kMostMeshes) + " meshes";
      return false;
    }
    triangles_ += triangles;

    std::vector<float> vertices;
    if (!Vertices(source, world, vertices, why)) return false;
    meshfile::Mesh mesh;
    mesh.triangles = triangles;
    const uint32_t count = source.mNumVertices;
    if (count <= meshfile::kMostIndexedVertices && count < corners.size()) {
      mesh.vertices = std::move(vertices);
      mesh.indices.assign(corners.begin(), corners.end());
    } else {
      // The host reads such a list in vertex order: each triangle gets its own three.
      for (uint32_t corner : corners) {
        const float* v = &vertices[size_t(corner) * meshfile::kFloatsPerVertex];
        mesh.vertices.insert(mesh.vertices.end(), v, v + meshfile::kFloatsPerVertex);
      }
    }
    meshes_.push_back(std::move(mesh));
    return true;
  }

  // Position, normal and first texture set of every vertex, placed by the node's transform;
  // a normal or texture coordinate the mesh lacks is 0.
  bool Vertices(const aiMesh& source, const aiMatrix4x4& world, std::vector<float>& out,
                std::string& why) {
    const bool place = !world.IsIdentity();
    aiMatrix3x3 normalMatrix(world);
    normalMatrix.Inverse().Transpose();
    out.reserve(size_t(source.mNumVertices) * meshfile::kFloatsPerVertex);
    for (unsigned v = 0; v < source.mNumVertices; ++v) {
      float p[3];
      Place(source.mVertices[v], world, place, p);
      if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
        why = "vertex " + std::to_string(v) + " of mesh " + std::to_string(meshes_.size()) +
              " is not a finite point";
        return false;
      }
      float n[3] = {0, 0, 0};
      if (source.HasNormals()) Turn(source.mNormals[v], normalMatrix, place, n);
      float uv[2] = {0, 0};
      if (source.HasTextureCoords(0)) {
        uv[0] = source.mTextureCoords[0][v].x;
        uv[1] = source.mTextureCoords[0][v].y;
      }
      out.insert(out.end(), {p[0], p[1], p[2], n[0], n[1], n[2], uv[0], uv[1]});
    }
    return true;
  }

  // assimp's matrices act on column vectors, translation in the fourth column.
  static void Place(const aiVector3D& p, const aiMatrix4x4& m, bool place, float out[3]) {
    if (!place) {
      out[0] = p.x, out[1] = p.y, out[2] = p.z;
      return;
    }
    const double x = p.x, y = p.y, z = p.z;
    out[0] = Rounded(m.a1 * x + m.a2 * y + m.a3 * z + double(m.a4));
    out[1] = Rounded(m.b1 * x + m.b2 * y + m.b3 * z + double(m.b4));
    out[2] = Rounded(m.c1 * x + m.c2 * y + m.c3 * z + double(m.c4));
  }

  static void Turn(const aiVector3D& n, const aiMatrix3x3& m, bool place, float out[3]) {
    if (!place) {
      out[0] = n.x, out[1] = n.y, out[2] = n.z;
      return;
    }
    const double x = m.a1 * double(n.x) + m.a2 * double(n.y) + m.a3 * double(n.z);
    const double y = m.b1 * double(n.x) + m.b2 * double(n.y) + m.b3 * double(n.z);
    const double z = m.c1 * double(n.x) + m.c2 * double(n.y) + m.c3 * double(n.z);
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0) || !std::isfinite(length)) return;
    out[0] = Rounded(x / length), out[1] = Rounded(y / length), out[2] = Rounded(z / length);
  }

  const aiScene& scene_;
  std::vector<meshfile::Mesh>& meshes_;
  uint32_t triangles_ = 0;
};

bool CheckFile(const std::string& path, std::string& why) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    why = "no such file";
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    why = S_ISDIR(status.st_mode)                              ? "a folder, not a file"
          : S_ISFIFO(status.st_mode)                           ? "a pipe, not a file"
          : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device, not a file"
                                                               : "not a file";
    return false;
  }
  if (static_cast<unsigned long long>(status.st_size) > kMostFileBytes) {
    why = "larger than " + std::to_string(kMostFileBytes >> 20) + " MiB";
    return false;
  }
  return true;
}

}  // namespace

bool ImportModel(const std::string& path, std::vector<meshfile::Mesh>& meshes, std::string& why) {
  meshes.clear();
  if (!CheckFile(path, why)) return false;
  const std::string extension = LowerExtension(path);
  Assimp::Importer importer;
  if (extension.empty() || !importer.IsExtensionSupported(extension)) {
    why = extension.empty() ? "a file name without an extension names no model format"
                            : "assimp reads no " + extension + " files";
    return false;
  }
  // Read first and post-processed after, so that a model without meshes is told as such
  // rather than as a failed check of its data.
  const aiScene* scene = importer.ReadFile(path, 0);
  if (scene != nullptr && (scene->mRootNode == nullptr || scene->mNumMeshes == 0)) {
    why = "the model has no meshes";
    return false;
  }
  if (scene != nullptr) scene = importer.ApplyPostProcessing(ImportFlags(extension));
  if (scene == nullptr) {
    why = std::string("assimp cannot read it: ") + importer.GetErrorString();
    return false;
  }
  MeshMaker maker(*scene, meshes);
  if (!maker.Node(*scene->mRootNode, Start(extension), 0, why)) {
    meshes.clear();
    return false;
  }
  if (meshes.empty()) {
    why = "the model has no triangles";
    return false;
  }
  return true;
}

}  // namespace import
