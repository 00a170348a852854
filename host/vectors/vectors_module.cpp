// Stand-in Vectors module: Vector3 and Matrix4 values sharing one ID space, with the host's
// operations on them (transform as a point with the divide by w, inverse, normalise, project
// to pixels of the whole display). Matrices are row-vector matrices stored row by row; glm's
// column-major storage of the same transform has exactly that memory layout.
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>

#include "host/common/float_bits.h"
#include "host/common/peer_module.h"
#include "host/vectors/vectors_api.h"

namespace {

// Keeps vectors and matrices in one map from ID to Value, where kind tells which of the two
// members counts. The exported operations fetch their operands through VectorOf and MatrixOf, and
// when one is missing or of the wrong kind they change nothing and return zero if they return a
// value. The Vectors functions each raise callCount, even when they fail, while the HostVectors_
// functions do not. The camera's matrix and the display size come from peer modules, whose
// functions are looked up at load and again whenever HostModule_ResolvePeers is called.
struct Value {
  int kind;  // 3 or 4
  glm::vec3 vector;
  glm::mat4 matrix;
};

std::map<int, Value> values;
int callCount = 0;

// Null stands for both an unused ID and one that holds a matrix. Map elements do not move, so the
// pointer survives later insertions.
glm::vec3* VectorOf(int id) {
  auto it = values.find(id);
  return it != values.end() && it->second.kind == 3 ? &it->second.vector : nullptr;
}

glm::mat4* MatrixOf(int id) {
  auto it = values.find(id);
  return it != values.end() && it->second.kind == 4 ? &it->second.matrix : nullptr;
}

// An ID taken by either kind is refused and keeps its value. A new matrix is all zeros, not the
// identity.
int Make(int id, int kind) {
  ++callCount;
  if (values.count(id) != 0) return 0;
  values[id] = Value{kind, glm::vec3(0.0f), glm::mat4(0.0f)};
  return 1;
}

// The point (x, y, z, 1) times the matrix, divided by the resulting w.
glm::vec3 TransformCoord(const glm::vec3& p, const glm::mat4& m) {
  // glm multiplies a column vector from the right, which on this storage equals the row vector
  // times the row-stored matrix. A result of (2, 4, 6) with w 2 becomes (1, 2, 3).
  const glm::vec4 r = m * glm::vec4(p, 1.0f);
  return glm::vec3(r) / r.w;
}

void*(__cdecl* currentCameraRecord)() = nullptr;  // the Camera module's, once resolved

void ResolvePeers() {
  // The pointer is replaced on every call, so it follows the modules that are loaded now.
  currentCameraRecord =
      FindPeerFunction<void*(__cdecl*)()>("dbprocameradebug.dll", "HostCamera_CurrentRecord");
  ResolveDisplayPeers();
}

// Runs the first lookup during the DLL's static initialisation; the pointer above is set to null
// before that, so the result is not overwritten.
[[maybe_unused]] const bool resolvedAtLoad = (ResolvePeers(), true);

const float* CurrentCameraRecord() {
  return currentCameraRecord != nullptr ? static_cast<const float*>(currentCameraRecord())
                                        : nullptr;
}

}  // namespace

extern "C" void __cdecl HostModule_ResolvePeers() { ResolvePeers(); }

extern "C" int __cdecl VectorsMakeVector3(int id) { return Make(id, 3); }

extern "C" int __cdecl VectorsMakeMatrix(int id) { return Make(id, 4); }

extern "C" void __cdecl VectorsSetIdentityMatrix(int id) {
  ++callCount;
  if (glm::mat4* m = MatrixOf(id)) *m = glm::mat4(1.0f);
}

extern "C" void __cdecl VectorsSetVector3(int id, float x, float y, float z) {
  ++callCount;
  if (glm::vec3* v = VectorOf(id)) *v = glm::vec3(x, y, z);
}

extern "C" uint32_t __cdecl VectorsGetXVector3(int id) {
  ++callCount;
  const glm::vec3* v = VectorOf(id);
  // The float's bits travel in an integer: 1.0 is returned as 0x3F800000, and a missing vector as
  // 0.
  return BitsOf(v != nullptr ? v->x : 0.0f);
}

extern "C" uint32_t __cdecl VectorsGetYVector3(int id) {
  ++callCount;
  const glm::vec3* v = VectorOf(id);
  return BitsOf(v != nullptr ? v->y : 0.0f);
}

extern "C" uint32_t __cdecl VectorsGetZVector3(int id) {
  ++callCount;
  const glm::vec3* v = VectorOf(id);
  return BitsOf(v != nullptr ? v->z : 0.0f);
}

extern "C" void __cdecl VectorsTransformVectorCoordinates3(int result, int source, int matrix) {
  ++callCount;
  glm::vec3* out = VectorOf(result);
  const glm::vec3* in = VectorOf(source);
  const glm::mat4* m = MatrixOf(matrix);
  // The result is computed in full before it is stored, so result and source may be the same ID.
  if (out != nullptr && in != nullptr && m != nullptr) *out = TransformCoord(*in, *m);
}

extern "C" void __cdecl VectorsNormalizeVector3(int result, int source) {
  ++callCount;
  glm::vec3* out = VectorOf(result);
  const glm::vec3* in = VectorOf(source);
  if (out == nullptr || in == nullptr) return;
  const float length = glm::length(*in);
  *out = length > 0.0f ? *in / length : glm::vec3(0.0f);  // a zero vector stays zero
}

extern "C" void __cdecl VectorsMultiplyVector3(int id, float factor) {
  ++callCount;
  if (glm::vec3* v = VectorOf(id)) *v *= factor;
}

extern "C" uint32_t __cdecl VectorsInverseMatrix(int result, int source) {
  ++callCount;
  glm::mat4* out = MatrixOf(result);
  const glm::mat4* in = MatrixOf(source);
  if (out == nullptr || in == nullptr) return 0;
  // A matrix fresh from VectorsMakeMatrix is all zeros and so ends here, until it is given other
  // values.
  if (glm::determinant(*in) == 0.0f) return 0;  // a singular matrix leaves the result as is
  *out = glm::inverse(*in);
  return 1;
}

extern "C" void __cdecl VectorsProjectVector3(int result, int source, int projection, int view,
                                              int world) {
  ++callCount;
  glm::vec3* out = VectorOf(result);
  const glm::vec3* in = VectorOf(source);
  const glm::mat4* p = MatrixOf(projection);
  const glm::mat4* v = MatrixOf(view);
  const glm::mat4* w = MatrixOf(world);
  if (out == nullptr || in == nullptr || p == nullptr || v == nullptr || w == nullptr) return;
  // Row vectors go through world, then view, then projection.
  const glm::vec3 ndc = TransformCoord(*in, (*p) * (*v) * (*w));
  // Maps x from -1..1 to 0..width and turns y over, as pixels count downwards. At 640 by 480,
  // (0.5, 0.5) gives x = 1.5 * 0.5 * 640 = 480 and y = 0.5 * 0.5 * 480 = 120; z is kept as it is.
  const float width = float(PeerDisplayWidth());
  const float height = float(PeerDisplayHeight());
  *out = glm::vec3((ndc.x + 1.0f) * 0.5f * width, (1.0f - ndc.y) * 0.5f * height, ndc.z);
}

extern "C" HostMatrix16 __cdecl VectorsGetMatrix(int id) {
  ++callCount;
  HostMatrix16 result = {};
  // Copies 16 floats of 4 bytes; without a matrix the result stays all zeros.
  if (const glm::mat4* m = MatrixOf(id)) std::memcpy(result.m, glm::value_ptr(*m), 64);
  return result;
}

extern "C" void __cdecl VectorsGetProjectionMatrix(int id) {
  ++callCount;
  glm::mat4* m = MatrixOf(id);
  const float* current = CurrentCameraRecord();
  // The first 16 floats of the current camera's record are taken as the projection matrix; without
  // a camera the target keeps its value.
  if (m != nullptr && current != nullptr) *m = glm::make_mat4(current);
}

extern "C" int __cdecl HostVectors_Kind(int id) {
  auto it = values.find(id);
  return it == values.end() ? 0 : it->second.kind;
}

extern "C" int __cdecl HostVectors_GetVector(int id, float* xyz) {
  const glm::vec3* v = VectorOf(id);
  if (v == nullptr) return 0;
  std::memcpy(xyz, glm::value_ptr(*v), 12);
  return 1;
}

extern "C" int __cdecl HostVectors_SetMatrix(int id, const float* m16) {
  // Only a free ID gets a new matrix. If a vector holds the ID, MatrixOf gives null, and the call
  // returns 0 with the vector unchanged.
  if (values.count(id) == 0) values[id] = Value{4, glm::vec3(0.0f), glm::mat4(0.0f)};
  glm::mat4* m = MatrixOf(id);
  if (m == nullptr) return 0;
  *m = glm::make_mat4(m16);
  return 1;
}

extern "C" int __cdecl HostVectors_ReadMatrix(int id, float* m16) {
  const glm::mat4* m = MatrixOf(id);
  if (m == nullptr) return 0;
  // On failure the caller's buffer is not written; on success it must have room for 16 floats.
  std::memcpy(m16, glm::value_ptr(*m), 64);
  return 1;
}

extern "C" int __cdecl HostVectors_CallCount() { return callCount; }
