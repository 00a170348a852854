// Slivers in a limb's mesh: a ball whose bottom pole is a ring of points 5e-8 apart, as a sphere
// built with the float sin(pi) has it, behind a box. The slivers of its last ring must not reach
// out to be hit where nothing is: the segment along the axis meets the ball at its front, and
// the pick at the centre of the screen finds the box in front of it. Also the ready-made sphere
// of the stand-in, whose poles are single points and whose faces point outwards, and both limb
// commands run with the invalid and divide-by-zero exceptions unmasked.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <vector>

#include "tests/picking/limb_scene.h"

namespace {

using glm::vec3;

constexpr float kPi = 3.14159265358979f;

// A sphere of radius 1, 8 rings and 12 segments, every vertex from sin and cos of the float
// angles, the poles included: the bottom pole spreads to a ring of radius |sin(pi)| = 8.7e-8.
std::vector<vec3> SphereWithSpreadPole(std::vector<uint16_t>* indices) {
  constexpr int kRings = 8, kSegments = 12;
  std::vector<vec3> positions;
  for (int r = 0; r <= kRings; ++r) {
    const float phi = kPi * float(r) / float(kRings);
    for (int s = 0; s <= kSegments; ++s) {
      const float theta = 2 * kPi * float(s) / float(kSegments);
      positions.push_back(
          {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)});
    }
  }
  constexpr int kStride = kSegments + 1;
  for (int r = 0; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      const int above = r * kStride + s;
      const int below = above + kStride;
      indices->insert(indices->end(), {uint16_t(above), uint16_t(below), uint16_t(above + 1)});
      indices->insert(indices->end(), {uint16_t(above + 1), uint16_t(below), uint16_t(below + 1)});
    }
  }
  return positions;
}

// Camera 0 at z = -10 looking along +z; limb 0 a 2 x 2 x 2 box at the origin, limb 1 the ball
// 3 units behind it: its front is 12 units from the camera, the box's 9.
class SliverLimb : public IntersectLimb {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(IntersectLimb::SetUp());
    camera_.position(0, 0, 0, -10);
    box_ = basic3d_.addLimb(kObject);
    ASSERT_EQ(basic3d_.setLimbBox(kObject, box_, 2, 2, 2), 1);
    std::vector<uint16_t> indices;
    const std::vector<vec3> sphere = SphereWithSpreadPole(&indices);
    ball_ = AddLimb(sphere, indices, kList, int(indices.size() / 3));
    basic3d_.offsetLimb(kObject, ball_, 0, 0, 3);
  }

  int Pick(int x, int y) {
    return runtime_.Call<int>("ZR_Basic3D_PickLimb", 0, x, y, kObject, box_, ball_);
  }

  int box_ = -1, ball_ = -1;
};

TEST_F(SliverLimb, TheSpreadPoleHasSlivers) {
  std::vector<uint16_t> indices;
  const std::vector<vec3> sphere = SphereWithSpreadPole(&indices);
  const float poleGap = glm::length(sphere.back() - sphere[sphere.size() - 2]);
  EXPECT_GT(poleGap, 1e-8f);
  EXPECT_LT(poleGap, 1e-7f);
}

TEST_F(SliverLimb, SegmentAlongTheAxisMeetsTheBallAtItsFront) {
  EXPECT_NEAR(Intersect(ball_, {0, 0, -10}, {0, 0, 10}), 12.0, 1e-5);
  EXPECT_NEAR(Intersect(box_, {0, 0, -10}, {0, 0, 10}), 9.0, 1e-5);
}

TEST_F(SliverLimb, CentrePickFindsTheBoxInFront) {
  EXPECT_EQ(Pick(320, 240), box_);
  EXPECT_NEAR(runtime_.pickResult().distance, 9.0f, 1e-5f);
}

// Every pixel of a band across the pole's height, seen from below: no pick may find the ball
// farther from its surface than the capped band allows.
TEST_F(SliverLimb, PicksFromBelowFindTheBallOnlyOnItsSurface) {
  camera_.position(0, 0, -4, 3);
  camera_.rotate(0, -90, 0, 0);
  int ballHits = 0;
  for (int y = 200; y < 280; y += 2) {
    for (int x = 240; x < 400; x += 2) {
      if (Pick(x, y) != ball_) continue;
      ++ballHits;
      const host::PickResult pick = runtime_.pickResult();
      const vec3 hit = vec3(0, -4, 3) + vec3(pick.x, pick.y, pick.z);
      EXPECT_NEAR(glm::length(hit - vec3(0, 0, 3)), 1.0f, 0.08f) << x << ", " << y;
    }
  }
  EXPECT_GT(ballHits, 100);
}

TEST_F(SliverLimb, ReadyMadeSphereFacesOutward) {
  const int limb = basic3d_.addLimb(kObject);
  ASSERT_EQ(basic3d_.setLimbSphere(kObject, limb, 2.0f, 8, 12), 1);
  const HostMesh* mesh = MeshRecord(limb);
  constexpr int kFloatsPerVertex = 8;
  const auto position = [&](uint16_t k) {
    const float* v = mesh->vertexData + k * kFloatsPerVertex;
    return vec3(v[0], v[1], v[2]);
  };
  int faces = 0;
  for (int i = 0; i < mesh->primitiveCount; ++i) {
    const vec3 a = position(mesh->indexData[3 * i]);
    const vec3 b = position(mesh->indexData[3 * i + 1]);
    const vec3 c = position(mesh->indexData[3 * i + 2]);
    const vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-6f) continue;  // the poles' triangles have no area
    ++faces;
    EXPECT_GT(glm::dot(n, a + b + c), 0.0f) << "triangle " << i;
  }
  EXPECT_EQ(faces, 2 * 8 * 12 - 2 * 12);
}

TEST_F(SliverLimb, ReadyMadeSphereHasSinglePointPoles) {
  const int limb = basic3d_.addLimb(kObject);
  ASSERT_EQ(basic3d_.setLimbSphere(kObject, limb, 2.0f, 8, 12), 1);
  const HostMesh* mesh = MeshRecord(limb);
  constexpr int kFloatsPerVertex = 8;
  const float* first = mesh->vertexData;
  const float* last = mesh->vertexData + (mesh->vertexCount - 1) * kFloatsPerVertex;
  for (int s = 0; s <= 12; ++s) {
    SCOPED_TRACE(s);
    const float* top = first + s * kFloatsPerVertex;
    const float* bottom = last - s * kFloatsPerVertex;
    EXPECT_EQ(vec3(top[0], top[1], top[2]), vec3(0, 2, 0));
    EXPECT_EQ(vec3(bottom[0], bottom[1], bottom[2]), vec3(0, -2, 0));
  }
}

// With the exceptions unmasked a trap would end the test program: through a box and a plane,
// whose faces the segment runs parallel to, and over a range of limbs.
TEST_F(SliverLimb, RunWithInvalidAndDivideByZeroUnmasked) {
  const int plane = basic3d_.addLimb(kObject);
  ASSERT_EQ(basic3d_.setLimbPlane(kObject, plane, 4, 4), 1);
  const unsigned saved = _mm_getcsr();
  _mm_setcsr((saved & ~unsigned(_MM_EXCEPT_MASK)) &
             ~unsigned(_MM_MASK_INVALID | _MM_MASK_DIV_ZERO));
  const double throughBox = runtime_.Call<double>("ZR_Basic3D_IntersectLimb", kObject, box_, 0.0f,
                                                  0.0f, -10.0f, 0.0f, 0.0f, 10.0f);
  const double ontoPlane = runtime_.Call<double>("ZR_Basic3D_IntersectLimb", kObject, plane, 0.5f,
                                                 5.0f, 0.5f, 0.5f, -5.0f, 0.5f);
  const int picked = Pick(320, 240);
  _mm_setcsr(saved);
  EXPECT_NEAR(throughBox, 9.0, 1e-5);
  EXPECT_NEAR(ontoPlane, 5.0, 1e-5);
  EXPECT_EQ(picked, box_);
}

}  // namespace
