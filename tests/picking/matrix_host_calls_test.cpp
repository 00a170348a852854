// The host calls of "ZR INTERSECT MATRIX" and "ZR PICK MATRIX", watched from the plug-in's own
// objects: each host entry point is wrapped by a recorder that logs the call and passes it on
// to the stand-in module. Also the intersection with a host that hands out no vertex data.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/float_bits.h"
#include "host/runtime/scene_api.h"
#include "plugin/commands.h"
#include "plugin/host_binding.h"
#include "plugin/reserved_ids.h"

namespace {

HostBinding real;
std::vector<std::string> calls;

void Print(std::ostringstream&) {}
template <class First, class... Rest>
void Print(std::ostringstream& out, First first, Rest... rest) {
  out << first << (sizeof...(rest) > 0 ? ", " : "");
  Print(out, rest...);
}

template <class... Args>
std::string Call(const char* name, Args... args) {
  std::ostringstream out;
  out.precision(9);
  out << name << "(";
  Print(out, args...);
  out << ")";
  return out.str();
}

template <class... Args>
void Log(const char* name, Args... args) {
  calls.push_back(Call(name, args...));
}

// The same call, and the float its result carries.
std::string Returned(const std::string& call, float value) {
  std::ostringstream out;
  out.precision(9);
  out << call << " = " << value;
  return out.str();
}

DWORD LogPosition(const char* name, DWORD(__cdecl* entry)(int), int matrix) {
  Log(name, matrix);
  return entry(matrix);
}
DWORD __cdecl PositionX(int m) {
  return LogPosition("GetPositionXEx", real.matrix.getPositionXEx, m);
}
DWORD __cdecl PositionY(int m) {
  return LogPosition("GetPositionYEx", real.matrix.getPositionYEx, m);
}
DWORD __cdecl PositionZ(int m) {
  return LogPosition("GetPositionZEx", real.matrix.getPositionZEx, m);
}
bool __cdecl Lock(int m) {
  Log("LockVertexData", m);
  return real.matrix.lockVertexData(m);
}
void* __cdecl VertexData(int m) {
  Log("GetVertexData", m);
  return real.matrix.getVertexData(m);
}
void* __cdecl NoVertexData(int m) {
  Log("GetVertexData", m);
  return nullptr;
}
int __cdecl NumVertices(int m) {
  Log("GetNumVertices", m);
  return real.matrix.getNumVertices(m);
}
bool __cdecl Unlock(int m) {
  Log("UnlockVertexData", m);
  return real.matrix.unlockVertexData(m);
}

void __cdecl SetVector3(int id, float x, float y, float z) {
  Log("SetVector3", id, x, y, z);
  real.vectors.setVector3(id, x, y, z);
}
DWORD LogComponent(const char* name, DWORD(__cdecl* entry)(int), int id) {
  const DWORD bits = entry(id);
  calls.push_back(Returned(Call(name, id), FloatOf(bits)));
  return bits;
}
DWORD __cdecl GetX(int id) { return LogComponent("GetXVector3", real.vectors.getXVector3, id); }
DWORD __cdecl GetY(int id) { return LogComponent("GetYVector3", real.vectors.getYVector3, id); }
DWORD __cdecl GetZ(int id) { return LogComponent("GetZVector3", real.vectors.getZVector3, id); }
void __cdecl Transform(int result, int source, int matrix) {
  Log("TransformVectorCoordinates3", result, source, matrix);
  real.vectors.transformVectorCoordinates3(result, source, matrix);
}
void __cdecl Normalize(int result, int source) {
  Log("NormalizeVector3", result, source);
  real.vectors.normalizeVector3(result, source);
}
void __cdecl Multiply(int id, float factor) {
  Log("MultiplyVector3", id, factor);
  real.vectors.multiplyVector3(id, factor);
}
DWORD __cdecl Inverse(int result, int source) {
  Log("InverseMatrix", result, source);
  return real.vectors.inverseMatrix(result, source);
}
D3DXMATRIX __cdecl GetMatrix(int id) {
  Log("GetMatrix", id);
  return real.vectors.getMatrix(id);
}
void __cdecl GetProjectionMatrix(int id) {
  Log("GetProjectionMatrix", id);
  real.vectors.getProjectionMatrix(id);
}

class MatrixHostCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(runtime_.error(), "");
    BindHost(&runtime_.coreData());
    real = hostBinding;
    auto& m = hostBinding.matrix;
    m.getPositionXEx = PositionX;
    m.getPositionYEx = PositionY;
    m.getPositionZEx = PositionZ;
    m.lockVertexData = Lock;
    m.getVertexData = VertexData;
    m.getNumVertices = NumVertices;
    m.unlockVertexData = Unlock;
    auto& v = hostBinding.vectors;
    v.setVector3 = SetVector3;
    v.getXVector3 = GetX;
    v.getYVector3 = GetY;
    v.getZVector3 = GetZ;
    v.transformVectorCoordinates3 = Transform;
    v.normalizeVector3 = Normalize;
    v.multiplyVector3 = Multiply;
    v.inverseMatrix = Inverse;
    v.getMatrix = GetMatrix;
    v.getProjectionMatrix = GetProjectionMatrix;
    calls.clear();

    matrix_ = host::MatrixSceneOf(runtime_);
    // A flat grid 100 by 100 at height -10, around the origin.
    ASSERT_EQ(matrix_.make(1, 100.0f, 100.0f, 4, 4), 1);
    matrix_.position(1, -50.0f, -10.0f, -50.0f);
  }
  void TearDown() override { UnbindHost(); }

  static std::vector<std::string> MatrixCalls(int matrix) {
    const char* names[] = {"GetPositionXEx", "GetPositionYEx", "GetPositionZEx",  "LockVertexData",
                           "GetVertexData",  "GetNumVertices", "UnlockVertexData"};
    std::vector<std::string> expected;
    for (const char* name : names) expected.push_back(Call(name, matrix));
    return expected;
  }

  host::Runtime runtime_{host::UnboundOptions()};
  host::MatrixScene matrix_ = {};
};

TEST_F(MatrixHostCalls, TheIntersectionAsksTheMatrixModuleInOrderAndNothingElse) {
  EXPECT_EQ(ZR_Matrix_IntersectMatrix(1, 0.0f, 5.0f, 0.0f, 0.0f, -15.0f, 0.0f), 15.0);
  EXPECT_EQ(calls, MatrixCalls(1));
  calls.clear();
  EXPECT_EQ(ZR_Matrix_IntersectMatrix(3, 0.0f, 5.0f, 0.0f, 0.0f, -15.0f, 0.0f), 0.0);
  EXPECT_EQ(calls, MatrixCalls(3));
}

TEST_F(MatrixHostCalls, NoVertexDataMeansNoTrianglesAndTheLockIsStillReleased) {
  hostBinding.matrix.getVertexData = NoVertexData;
  EXPECT_EQ(ZR_Matrix_IntersectMatrix(1, 0.0f, 5.0f, 0.0f, 0.0f, -15.0f, 0.0f), 0.0);
  EXPECT_EQ(ZR_GetPickPoly(), 0);
  EXPECT_EQ(calls, MatrixCalls(1));
  EXPECT_EQ(matrix_.lockCount(1), 1);
  EXPECT_EQ(matrix_.unlockCount(1), 1);
  EXPECT_EQ(matrix_.isLocked(1), 0);
}

// Camera 0 at (0, 30, 0) looking down on the grid; screen point (100, 50) of its 640 by 480
// view, range of matrices 1 and 2 (2 does not exist).
TEST_F(MatrixHostCalls, ThePickBuildsItsRayWithTheHostsVectorOperationsInOrder) {
  const host::CameraScene camera = host::CameraSceneOf(runtime_);
  camera.position(0, 0.0f, 30.0f, 0.0f);
  camera.pointAt(0, 0.0f, 0.0f, 5.0f);
  camera.setRange(0, 1.0f, 500.0f);
  calls.clear();

  EXPECT_EQ(ZR_Matrix_PickMatrix(0, 100, 50, 1, 2), 1);
  ASSERT_GE(calls.size(), 12u + 14u + 6u);

  const float nx = 2.0f * 100.0f / 640.0f - 1.0f;
  const float ny = 1.0f - 2.0f * 50.0f / 480.0f;
  const int w = kWorkVector;
  const int view = kViewWorkMatrix;
  const int projection = kProjectionWorkMatrix;
  const std::vector<std::string> ray(calls.begin(), calls.begin() + 12);
  const std::vector<std::string> expectedRay = {
      Call("SetVector3", w, nx, ny, 0.0f),
      Call("GetProjectionMatrix", view),
      Call("GetProjectionMatrix", projection),
      Call("InverseMatrix", view, view),
      Call("InverseMatrix", projection, projection),
      Call("TransformVectorCoordinates3", w, w, projection),
      Call("NormalizeVector3", w, w),
      Call("MultiplyVector3", w, 500.0f),
      Call("TransformVectorCoordinates3", w, w, view),
      ray[9],
      ray[10],
      ray[11],
  };
  EXPECT_EQ(ray, expectedRay);
  // The far point the three getters returned.
  float farPoint[3];
  const char* getters[] = {"GetXVector3", "GetYVector3", "GetZVector3"};
  for (int k = 0; k < 3; ++k) {
    const std::string prefix = Call(getters[k], w) + " = ";
    ASSERT_EQ(ray[size_t(9 + k)].compare(0, prefix.size(), prefix), 0) << ray[size_t(9 + k)];
    farPoint[k] = std::stof(ray[size_t(9 + k)].substr(prefix.size()));
  }

  std::vector<std::string> expectedRest = MatrixCalls(1);
  for (const std::string& call : MatrixCalls(2)) expectedRest.push_back(call);
  // The pick vector: the ray's direction, unit length, times the winning distance.
  const float distance = runtime_.pickResult().distance;
  const float eyeY = 30.0f;
  expectedRest.push_back(
      Call("SetVector3", w, farPoint[0] - 0.0f, farPoint[1] - eyeY, farPoint[2] - 0.0f));
  expectedRest.push_back(Call("NormalizeVector3", w, w));
  expectedRest.push_back(Call("MultiplyVector3", w, distance));
  const host::PickResult pick = runtime_.pickResult();
  expectedRest.push_back(Returned(Call("GetXVector3", w), pick.x));
  expectedRest.push_back(Returned(Call("GetYVector3", w), pick.y));
  expectedRest.push_back(Returned(Call("GetZVector3", w), pick.z));
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 12, calls.end()), expectedRest);
  EXPECT_GT(distance, 0.0f);
}

TEST_F(MatrixHostCalls, APickWithoutAHitStopsAfterTheIntersections) {
  EXPECT_EQ(ZR_Matrix_PickMatrix(0, 320, 240, 2, 3), 0);
  ASSERT_EQ(calls.size(), 12u + 14u);
  std::vector<std::string> expectedRest = MatrixCalls(2);
  for (const std::string& call : MatrixCalls(3)) expectedRest.push_back(call);
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 12, calls.end()), expectedRest);
}

}  // namespace
