// Reads a model file with assimp into the meshes of a mesh file: one mesh per mesh that a node
// of the model places (depth first from the root, a node's meshes in its order), with the
// node's transforms applied, coordinates as the file gives them.
#pragma once

#include <string>
#include <vector>

#include "host/basic3d/mesh_file.h"

namespace import {

// The largest model file read.
constexpr unsigned long long kMostFileBytes = 256ull << 20;

// False with the reason when the file cannot be read, is no model assimp knows, or holds no
// triangles or more than the mesh file's limits.
bool ImportModel(const std::string& path, std::vector<meshfile::Mesh>& meshes, std::string& why);

}  // namespace import
