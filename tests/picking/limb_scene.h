// What the tests of the two limb commands share: object kObject of the stand-in Basic3D module,
// walls to hit, limbs made from positions in any mesh form, the host's records of a limb and its
// mesh, and "ZR INTERSECT LIMB" run with the checks every call must pass.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/picking/pick_poly_reader.h"
#include "tests/support/host_records.h"
#include "tests/support/pick_checks.h"
#include "tests/support/scene_test.h"
#include "tests/support/vector_kit.h"

constexpr int kObject = 1;
constexpr uint32_t kXyz = 0x002;  // vertex format: bare positions
constexpr int kList = 4;
constexpr int kStrip = 5;
constexpr int kFan = 6;

// A triangle in the plane z whose vertex order gives the normal (0, 0, -1) and the plane
// constant z; it covers the square of half-size size / 4 around (0, 0, z).
inline std::vector<glm::vec3> Wall(float z, float size = 10) {
  return {{-size, -size, z}, {0, size, z}, {size, -size, z}};
}

inline void ExpectNoPoly(const PickPoly& poly) {
  EXPECT_EQ(poly.number, 0);
  EXPECT_EQ(poly.normal, glm::vec3(0.0f));
  EXPECT_EQ(poly.planeD, 0.0f);
}

class LimbTest : public SceneTest {
 protected:
  using Projection = std::array<unsigned char, sizeof(HostCameraData::projection)>;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp());
    ASSERT_EQ(basic3d_.makeObject(kObject), 1);
  }

  // A new limb of kObject whose mesh holds the first vertexCount positions (all by default).
  int AddLimb(const std::vector<glm::vec3>& positions, const std::vector<uint16_t>& indices,
              int type, int count, int vertexCount = -1) {
    const int limb = basic3d_.addLimb(kObject);
    const std::vector<float> floats = FloatsOf(positions);
    const uint32_t vertices = vertexCount < 0 ? uint32_t(positions.size()) : uint32_t(vertexCount);
    EXPECT_EQ(basic3d_.setLimbMesh(kObject, limb, kXyz, floats.data(), vertices,
                                   indices.empty() ? nullptr : indices.data(),
                                   uint32_t(indices.size()), type, count),
              1);
    return limb;
  }

  HostObject* ObjectRecord() const { return ObjectRecordOf(basic3d_, kObject); }
  HostLimbFrame* LimbRecord(int limb) const { return ObjectRecord()->limbList[limb]; }
  HostMesh* MeshRecord(int limb) const { return LimbRecord(limb)->mesh; }

  // The current camera's projection matrix as bytes, to show that a command left it as it was.
  Projection CurrentProjection() const {
    Projection bytes;
    std::memcpy(bytes.data(), camera_.currentRecord(), bytes.size());
    return bytes;
  }
};

class IntersectLimb : public LimbTest {
 protected:
  // Runs the command with the pick variables seeded, and checks what every call leaves: the
  // pick variables at 0.0, and the current camera's projection matrix as it was.
  double Intersect(int limb, glm::vec3 from, glm::vec3 to, int object = kObject) {
    basic3d_.setPickResult(9.0f, 9.0f, 9.0f, 9.0f);
    const Projection projection = CurrentProjection();
    const double d = runtime_.Call<double>("ZR_Basic3D_IntersectLimb", object, limb, from.x, from.y,
                                           from.z, to.x, to.y, to.z);
    const host::PickResult pick = runtime_.pickResult();
    EXPECT_TRUE(PickResultIs(pick, 0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(CurrentProjection(), projection);
    EXPECT_EQ(double(float(d)), d);
    return d;
  }
};
