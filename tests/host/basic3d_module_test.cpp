// The stand-in Basic3D module on its own: its records lie at the host's byte offsets, the
// offset map lays vertex fields out as Direct3D does, limb world matrices apply the limb's and
// then the object's scale, rotation and position, and the ready-made meshes lie where their
// sizes say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "host/basic3d/basic3d_records.h"
#include "host/common/float_bits.h"
#include "tests/host/guard_page.h"
#include "tests/support/scene_test.h"

namespace {

class Basic3DModule : public SceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp());
    ASSERT_EQ(basic3d_.makeObject(1), 1);
  }

  const HostLimbFrame* Limb(int object, int limb) const {
    return ObjectRecordOf(basic3d_, object)->limbList[limb];
  }

  // The point p (row vector) through the world matrix stored in the limb's record.
  std::vector<float> World(int limb, float x, float y, float z) const {
    const float* m = Limb(1, limb)->worldMatrix;
    std::vector<float> out(3);
    for (int column = 0; column < 3; ++column) {
      out[column] = x * m[column] + y * m[4 + column] + z * m[8 + column] + m[12 + column];
    }
    const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
    EXPECT_EQ(w, 1.0f);
    return out;
  }
};

TEST_F(Basic3DModule, RecordsLieAtTheHostOffsets) {
  for (int limb = 0; limb < 3; ++limb) ASSERT_EQ(basic3d_.addLimb(1), limb);
  const float vertices[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const uint16_t indices[] = {3, 2, 1, 0, 1, 2};
  ASSERT_EQ(basic3d_.setLimbMesh(1, 1, 0x002, vertices, 4, indices, 6, 4, 2), 1);

  const HostObject* object = ObjectRecordOf(basic3d_, 1);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->limbLimit, 3);
  EXPECT_EQ(Limb(1, 0)->mesh, nullptr);
  EXPECT_EQ(Limb(1, 2)->mesh, nullptr);
  const HostMesh* mesh = Limb(1, 1)->mesh;
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->fvf, 0x002u);
  EXPECT_EQ(std::memcmp(mesh->vertexData, vertices, sizeof vertices), 0);
  EXPECT_EQ(std::memcmp(mesh->indexData, indices, sizeof indices), 0);
  EXPECT_EQ(mesh->vertexCount, 4u);
  EXPECT_EQ(mesh->primitiveType, 4);
  EXPECT_EQ(mesh->primitiveCount, 2);
  EXPECT_EQ(basic3d_.object(2), nullptr);
}

TEST_F(Basic3DModule, MeshesWithoutVertexDataOrIndexList) {
  ASSERT_EQ(basic3d_.addLimb(1), 0);
  ASSERT_EQ(basic3d_.setLimbMesh(1, 0, 0x002, nullptr, 3, nullptr, 0, 4, 1), 1);
  const HostMesh* mesh = Limb(1, 0)->mesh;
  EXPECT_EQ(mesh->vertexData, nullptr);
  EXPECT_EQ(mesh->indexData, nullptr);
  EXPECT_EQ(mesh->vertexCount, 3u);
  basic3d_.removeLimbMesh(1, 0);
  EXPECT_EQ(Limb(1, 0)->mesh, nullptr);
}

// A read one element past the limb list, the vertices or the indices faults: a plug-in that
// reads past the host's data is caught at once.
TEST_F(Basic3DModule, LimbListVerticesAndIndicesEndAtAGuardPage) {
  const float vertices[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const uint16_t indices[] = {0, 1, 3, 1, 2, 3, 4};
  for (int limbs = 1; limbs <= 3; ++limbs) {
    ASSERT_EQ(basic3d_.addLimb(1), limbs - 1);
    const HostObject* object = ObjectRecordOf(basic3d_, 1);
    EXPECT_TRUE(EndsAtGuardPage(object->limbList, limbs * sizeof(void*))) << limbs;
  }
  // Format 0x202 has 7 words a vertex (a position and two texture sets), 0x002 has 3.
  struct Case {
    uint32_t fvf;
    uint32_t vertexCount, indexCount;
    size_t vertexWords;
  } cases[] = {{0x202, 2, 7, 14}, {0x002, 3, 1, 9}, {0x002, 5, 4, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertexCount);
    ASSERT_EQ(
        basic3d_.setLimbMesh(1, 1, c.fvf, vertices, c.vertexCount, indices, c.indexCount, 4, 1), 1);
    const HostMesh* mesh = Limb(1, 1)->mesh;
    const auto* storedVertices = mesh->vertexData;
    const auto* storedIndices = mesh->indexData;
    EXPECT_EQ(std::memcmp(storedVertices, vertices, c.vertexWords * 4), 0);
    EXPECT_EQ(std::memcmp(storedIndices, indices, c.indexCount * 2), 0);
    EXPECT_TRUE(EndsAtGuardPage(storedVertices, c.vertexWords * 4));
    EXPECT_TRUE(EndsAtGuardPage(storedIndices, c.indexCount * 2));
  }
}

TEST_F(Basic3DModule, ObjectsAndLimbsMustExist) {
  EXPECT_EQ(basic3d_.makeObject(1), 0);
  EXPECT_EQ(basic3d_.addLimb(2), -1);
  const float vertices[9] = {};
  EXPECT_EQ(basic3d_.setLimbMesh(1, 0, 0x002, vertices, 3, nullptr, 0, 4, 1), 0);
  EXPECT_EQ(basic3d_.setLimbBox(2, 0, 1, 1, 1), 0);
  EXPECT_EQ(basic3d_.deleteObject(1), 1);
  EXPECT_EQ(basic3d_.object(1), nullptr);
  EXPECT_EQ(basic3d_.deleteObject(1), 0);
}

struct OffsetCase {
  uint32_t fvf;
  uint32_t vertexSize, position, normal, pointSize, diffuse, specular, textureSets, texture0;
};

TEST_F(Basic3DModule, OffsetMapLaysOutFieldsAsDirect3D) {
  // In words: position 3 (4 with rhw, 3 + n blend weights), normal 3, point size, diffuse and
  // specular 1 each, 2 per texture set; fields a format lacks read 0.
  const OffsetCase cases[] = {
      {0x002, 3, 0, 0, 0, 0, 0, 0, 0}, {0x004, 4, 0, 0, 0, 0, 0, 0, 0},
      {0x008, 5, 0, 0, 0, 0, 0, 0, 0}, {0x112, 8, 0, 3, 0, 0, 0, 1, 6},
      {0x1C2, 7, 0, 0, 0, 3, 4, 1, 5}, {0x2F2, 13, 0, 3, 6, 7, 8, 2, 9},
      {0x114, 9, 0, 4, 0, 0, 0, 1, 7}, {0x110, 5, 0, 0, 0, 0, 0, 1, 3},
      {0x000, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  auto fill = runtime_.ModuleExport<bool(__cdecl*)(uint32_t, void*)>(
      host::kBasic3D, "?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z");
  ASSERT_NE(fill, nullptr);
  for (const OffsetCase& c : cases) {
    uint32_t words[64];
    std::memset(words, 0xEE, sizeof words);
    EXPECT_TRUE(fill(c.fvf, words));
    HostOffsetMap map;
    std::memcpy(&map, words, sizeof map);
    SCOPED_TRACE(c.fvf);
    EXPECT_EQ(map.vertexSize, c.vertexSize);
    EXPECT_EQ(map.byteSize, 4 * c.vertexSize);
    EXPECT_EQ(map.offsetX, c.position);
    EXPECT_EQ(map.offsetY, c.position + (c.vertexSize != 0 && (c.fvf & 0xE) != 0 ? 1 : 0));
    EXPECT_EQ(map.offsetZ, c.position + (c.vertexSize != 0 && (c.fvf & 0xE) != 0 ? 2 : 0));
    EXPECT_EQ(map.offsetNormalX, c.normal);
    EXPECT_EQ(map.offsetPointSize, c.pointSize);
    EXPECT_EQ(map.offsetDiffuse, c.diffuse);
    EXPECT_EQ(map.offsetSpecular, c.specular);
    EXPECT_EQ(map.textureSets, c.textureSets);
    EXPECT_EQ(map.offsetTexture[0], c.texture0);
    // The host's record ends well inside the 64 words a plug-in sets aside for it.
    for (size_t k = sizeof(HostOffsetMap) / 4; k < 64; ++k) EXPECT_EQ(words[k], 0xEEEEEEEEu) << k;
  }
}

struct Placement {
  float objectPosition[3], objectRotation[3], objectScale[3];
  float limbOffset[3], limbRotation[3], limbScale[3];
  float point[3], world[3];
};

TEST_F(Basic3DModule, LimbWorldMatrixAppliesTheLimbThenTheObject) {
  // Each case moves one point; a wrong order of scale, rotation, offset, or of the rotation
  // axes, moves it elsewhere. Rotations by 90 degrees: x takes +y to +z, y takes +z to +x,
  // z takes +x to +y.
  const Placement cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {1, 2, 3}},
      {{10, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {11, 2, 3}},
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 5}, {0, 0, 0}, {2, 2, 2}, {0, 0, 1}, {0, 0, 7}},
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 5}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 5}},
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {90, 90, 0}, {1, 1, 1}, {0, 1, 0}, {1, 0, 0}},
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 90, 90}, {1, 1, 1}, {0, 0, 1}, {0, 1, 0}},
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 90}, {3, 1, 1}, {1, 0, 0}, {0, 3, 0}},
      {{0, 0, 0}, {0, 0, 0}, {2, 2, 2}, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, 0, 4}},
      {{0, 0, 10}, {0, 0, 90}, {2, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 2, 10}},
      {{5, 0, 0}, {0, 90, 0}, {1, 1, 1}, {0, 0, 2}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {7, 0, -1}},
  };
  int limb = 0;
  for (const Placement& c : cases) {
    ASSERT_EQ(basic3d_.addLimb(1), limb);
    // The object's placement changes after the limb exists: its matrix must follow.
    basic3d_.positionObject(1, c.objectPosition[0], c.objectPosition[1], c.objectPosition[2]);
    basic3d_.rotateObject(1, c.objectRotation[0], c.objectRotation[1], c.objectRotation[2]);
    basic3d_.scaleObject(1, c.objectScale[0], c.objectScale[1], c.objectScale[2]);
    basic3d_.offsetLimb(1, limb, c.limbOffset[0], c.limbOffset[1], c.limbOffset[2]);
    basic3d_.rotateLimb(1, limb, c.limbRotation[0], c.limbRotation[1], c.limbRotation[2]);
    basic3d_.scaleLimb(1, limb, c.limbScale[0], c.limbScale[1], c.limbScale[2]);
    const std::vector<float> world = World(limb, c.point[0], c.point[1], c.point[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(world[k], c.world[k], 1e-5f) << "case " << limb;
    ++limb;
  }
}

TEST_F(Basic3DModule, CountsCallsOfTheHostFunctionsOnly) {
  ASSERT_EQ(basic3d_.addLimb(1), 0);
  basic3d_.rotateLimb(1, 0, 37.5f, 0, 0);
  const int before = basic3d_.callCount();
  auto limbX = runtime_.ModuleExport<uint32_t(__cdecl*)(int, int)>(host::kBasic3D,
                                                                   "?GetLimbXDirection@@YAKHH@Z");
  auto fill = runtime_.ModuleExport<bool(__cdecl*)(uint32_t, void*)>(
      host::kBasic3D, "?GetFVFValueOffsetMap@@YA_NKPAUsOffsetMap@@@Z");
  EXPECT_EQ(FloatOf(limbX(1, 0)), 37.5f);
  uint32_t words[64];
  fill(0x002, words);
  basic3d_.object(1);
  EXPECT_EQ(basic3d_.callCount(), before + 3);
  basic3d_.setLimbPlane(1, 0, 1, 1);
  basic3d_.positionObject(1, 1, 2, 3);
  runtime_.pickResult();
  EXPECT_EQ(basic3d_.callCount(), before + 3);
}

// The ready-made meshes, measured with the plug-in's intersection along the limb's axes.
TEST_F(Basic3DModule, ReadyMadeMeshesLieWhereTheirSizesSay) {
  ASSERT_EQ(basic3d_.addLimb(1), 0);
  ASSERT_EQ(basic3d_.addLimb(1), 1);
  ASSERT_EQ(basic3d_.addLimb(1), 2);
  ASSERT_EQ(basic3d_.setLimbBox(1, 0, 2, 4, 6), 1);
  ASSERT_EQ(basic3d_.setLimbSphere(1, 1, 2, 16, 32), 1);
  ASSERT_EQ(basic3d_.setLimbPlane(1, 2, 4, 2), 1);
  EXPECT_EQ(basic3d_.setLimbSphere(1, 1, 2, 1, 32), 0);
  EXPECT_EQ(basic3d_.setLimbSphere(1, 1, 2, 300, 300), 0);
  auto intersect = [&](int limb, float x, float y, float z, float toX, float toY, float toZ) {
    return runtime_.Call<double>("ZR_Basic3D_IntersectLimb", 1, limb, x, y, z, toX, toY, toZ);
  };
  // Box 2 x 4 x 6 around the origin: faces at x = +-1, y = +-2, z = +-3.
  EXPECT_FLOAT_EQ(intersect(0, -10, 0.5f, 0.5f, 10, 0.5f, 0.5f), 9.0f);
  EXPECT_FLOAT_EQ(intersect(0, 0.5f, 10, 0.5f, 0.5f, -10, 0.5f), 8.0f);
  EXPECT_FLOAT_EQ(intersect(0, 0.5f, 0.5f, 10, 0.5f, 0.5f, -10), 7.0f);
  EXPECT_EQ(intersect(0, 1.5f, 10, 0, 1.5f, -10, 0), 0.0);
  // Sphere of radius 2, met at height 0.3 from 10 away; its facets lie a little inside the
  // true surface.
  const double surface = 10 - std::sqrt(4 - 0.3 * 0.3);
  const float axes[][3] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}};
  for (const auto& axis : axes) {
    const double d =
        intersect(1, -10 * axis[0], 0.3f, -10 * axis[2], 10 * axis[0], 0.3f, 10 * axis[2]);
    EXPECT_GT(d, surface - 1e-4);
    EXPECT_LT(d, surface + 0.05);
  }
  // Plane 4 wide in x, 2 deep in z, at y = 0.
  EXPECT_FLOAT_EQ(intersect(2, 1.9f, 5, 0.9f, 1.9f, -5, 0.9f), 5.0f);
  EXPECT_EQ(intersect(2, 2.1f, 5, 0, 2.1f, -5, 0), 0.0);
  EXPECT_EQ(intersect(2, 0, 5, 1.1f, 0, -5, 1.1f), 0.0);
}

}  // namespace
