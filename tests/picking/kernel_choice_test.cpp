// Both intersections and both picks give the same bits with the 8-wide AVX and the 4-wide SSE2
// kernels as with the scalar kernel: run from the plug-in's own objects, whose kernel the test
// selects, on terrains and limb meshes of every form whose triangle counts are not all multiples
// of eight, with repeated heights and copies of triangles for ties, and triangles that name
// missing vertices. Also the SSE2 and AVX checks that choose the kernel at load, against
// Windows' own answers, and the choice they made.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/runtime/scene_api.h"
#include "picking/crossing_box.h"
#include "picking/pick_result.h"
#include "picking/segment_box.h"
#include "picking/triangle_batch.h"
#include "plugin/commands.h"
#include "plugin/cpu_features.h"
#include "plugin/host_binding.h"
#include "tests/native/ray_triangle_random.h"
#include "tests/native/vector_kernels.h"

namespace {

// A command's result and the polygon it left, as bits.
struct Result {
  std::uint64_t distance;
  PickPolyRecord poly;
  bool operator==(const Result& other) const {
    return distance == other.distance && std::memcmp(&poly, &other.poly, sizeof poly) == 0;
  }
};

template <class Command>
Result Run(TriangleKernel kernel, bool earlyOut, Command command) {
  const TriangleKernel atLoad = SelectedTriangleKernel();
  SelectTriangleKernel(kernel);
  UseTerrainEarlyOut(earlyOut);
  UseLimbEarlyOut(earlyOut);
  const double distance = command();
  UseTerrainEarlyOut(true);
  UseLimbEarlyOut(true);
  SelectTriangleKernel(atLoad);
  Result result = {0, pickPolyRecord};
  std::memcpy(&result.distance, &distance, sizeof distance);
  return result;
}

// Runs command with each kernel, each vector kernel with and without the early-outs;
// all must agree with the scalar kernel. Returns whether it hit.
template <class Command>
bool ExpectKernelsAgree(Command command, const std::string& label) {
  const Result scalar = Run(TriangleKernel::Scalar, false, command);
  for (const VectorKernel& kernel : VectorKernels()) {
    for (bool earlyOut : {true, false}) {
      const Result wide = Run(kernel.kernel, earlyOut, command);
      EXPECT_TRUE(wide == scalar) << label << ", " << kernel.name
                                  << (earlyOut ? " with" : " without") << " the early-out: polygon "
                                  << wide.poly.polyNumber << " against " << scalar.poly.polyNumber;
    }
  }
  return scalar.poly.polyNumber != 0;
}

TEST(ProcessorFeatures, Sse2AsWindowsReportsIt) {
  EXPECT_EQ(ProcessorHasSse2(), IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0);
}

// Windows reports AVX only where it saves the upper halves of the registers.
TEST(ProcessorFeatures, AvxAsWindowsReportsIt) {
  EXPECT_EQ(ProcessorHasAvx(), IsProcessorFeaturePresent(PF_AVX_INSTRUCTIONS_AVAILABLE) != 0);
}

// The objects' static constructor chose the kernel when this program started, as the DLL's does
// when it is loaded.
TEST(ProcessorFeatures, TheKernelChosenAtLoadIsTheWidestThatRuns) {
  EXPECT_EQ(SelectedTriangleKernel(), ProcessorHasAvx()    ? TriangleKernel::Avx
                                      : ProcessorHasSse2() ? TriangleKernel::Sse2
                                                           : TriangleKernel::Scalar);
}

class KernelChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(runtime_.error(), "");
    BindHost(&runtime_.coreData());
  }
  void TearDown() override { UnbindHost(); }

  host::Runtime runtime_{host::UnboundOptions()};
  Random random_ = {0xC401CE};
};

TEST_F(KernelChoice, TerrainIntersectionsAndPicksAgree) {
  const host::MatrixScene matrix = host::MatrixSceneOf(runtime_);
  ASSERT_EQ(matrix.make(1, 14.0f, 10.0f, 7, 5), 1);  // 70 triangles
  matrix.position(1, -7.0f, 0.5f, -5.0f);
  float heights[6][8];
  for (int gz = 0; gz <= 5; ++gz) {
    for (int gx = 0; gx <= 7; ++gx) {
      heights[gz][gx] = float(NextBits(&random_) % 3) * 0.5f;  // flat runs, ties
      matrix.setHeight(1, gx, gz, heights[gz][gx]);
    }
  }
  const host::CameraScene camera = host::CameraSceneOf(runtime_);
  ASSERT_EQ(camera.make(1), 1);
  camera.position(1, 0.0f, 12.0f, -14.0f);
  camera.pointAt(1, 0.0f, 0.0f, 0.0f);

  int hits = 0;
  // The real count, a count of 4m + 2 that drops the last triangle, and shorter odd counts.
  for (int count : {-1, 138, 137, 21, 10}) {
    ASSERT_EQ(matrix.overrideVertexCount(1, count), 1);
    for (int i = 0; i < 300; ++i) {
      const Vec3f from = UniformPoint(&random_, -8, 8);
      const Vec3f to = UniformPoint(&random_, -8, 8);
      hits += ExpectKernelsAgree(
          [&] {
            return ZR_Matrix_IntersectMatrix(1, from.x, 4 + from.y, from.z, to.x, to.y - 4, to.z);
          },
          "count " + std::to_string(count) + " segment " + std::to_string(i));
    }
    // The segments a game uses and the edge cases of the early-out: vertical ones through grid
    // corners and tile edges, along grid lines, from and to vertices, and short bullets.
    for (int gz = 0; gz <= 5; ++gz) {
      for (int gx = 0; gx <= 7; ++gx) {
        const float x = -7.0f + 2.0f * float(gx);
        const float z = -5.0f + 2.0f * float(gz);
        const float height = 0.5f + heights[gz][gx];
        const Vec3f nudge = UniformPoint(&random_, -0.01f, 0.01f);
        const auto segment = [&](Vec3f from, Vec3f to, const char* kind) {
          hits += ExpectKernelsAgree(
              [&] {
                return ZR_Matrix_IntersectMatrix(1, from.x, from.y, from.z, to.x, to.y, to.z);
              },
              std::string(kind) + " at corner " + std::to_string(gx) + ", " + std::to_string(gz));
        };
        segment({x, 5, z}, {x, -5, z}, "feet through a corner");
        segment({x + 1, 5, z}, {x + 1, -5, z}, "feet on a tile edge");
        segment({x + nudge.x, 5, z + nudge.z}, {x + nudge.x, -5, z + nudge.z},
                "feet near a corner");
        segment({x, height, z}, {x + 2, height - 1, z + 2}, "from a vertex");
        segment({x - 3, height + 2, z - 1}, {x, height, z}, "to a vertex");
        segment({x - 1, height + 0.1f, z}, {x + 3, height - 0.1f, z}, "grazing along a grid line");
        segment({x + nudge.x, height + 0.3f, z + nudge.z}, {x + 0.5f, height - 0.2f, z + 0.25f},
                "bullet");
      }
    }
    for (int x = 0; x < 640; x += 37) {
      for (int y = 0; y < 480; y += 41) {
        ExpectKernelsAgree([&] { return double(ZR_Matrix_PickMatrix(1, x, y, 1, 1)); },
                           "pick at " + std::to_string(x) + ", " + std::to_string(y));
      }
    }
  }
  EXPECT_GT(hits, 300);  // the segments do reach the terrain
}

struct MeshForm {
  const char* name;
  int primitiveType;
  bool indexed;
};

TEST_F(KernelChoice, LimbIntersectionsAndPicksAgreeInEveryMeshForm) {
  const host::Basic3DScene basic3d = host::Basic3DSceneOf(runtime_);
  ASSERT_EQ(basic3d.makeObject(1), 1);
  basic3d.positionObject(1, 1.0f, -2.0f, 3.0f);
  basic3d.rotateObject(1, 20.0f, 35.0f, -10.0f);
  ASSERT_EQ(basic3d.addLimb(1), 0);
  const host::CameraScene camera = host::CameraSceneOf(runtime_);
  ASSERT_EQ(camera.make(1), 1);
  camera.position(1, 0.0f, 0.0f, -20.0f);
  camera.pointAt(1, 1.0f, -2.0f, 3.0f);

  constexpr MeshForm kForms[] = {
      {"list", 4, false}, {"indexed list", 4, true}, {"strip", 5, true}, {"fan", 6, true}};
  int hits = 0;
  for (const MeshForm& form : kForms) {
    for (int triangles = 1; triangles <= 14; ++triangles) {
      // Few distinct vertices on a coarse grid: shared edges, repeated triangles, ties.
      const int indexCount = form.primitiveType == 4 ? 3 * triangles : triangles + 2;
      const int vertexCount = form.indexed ? 12 : 3 * triangles;
      std::vector<float> vertices;
      for (int k = 0; k < vertexCount; ++k) {
        for (int axis = 0; axis < 3; ++axis) {
          vertices.push_back(float(int(NextBits(&random_) % 9) - 4));
        }
      }
      // An index or two past the vertices: those triangles are skipped and keep their numbers.
      std::vector<std::uint16_t> indices;
      for (int k = 0; k < indexCount; ++k) {
        indices.push_back(std::uint16_t(NextBits(&random_) % (vertexCount + (k % 9 == 8))));
      }
      ASSERT_EQ(basic3d.setLimbMesh(1, 0, 0x002, vertices.data(), std::uint32_t(vertexCount),
                                    form.indexed ? indices.data() : nullptr,
                                    form.indexed ? std::uint32_t(indexCount) : 0,
                                    form.primitiveType, triangles),
                1);
      for (int i = 0; i < 90; ++i) {
        // Long segments across the object, and a third of them short ones (bullets) that the
        // early-out can rule most batches out for.
        const Vec3f from = UniformPoint(&random_, -12, 12);
        const Vec3f reach = UniformPoint(&random_, -2, 2);
        const Vec3f to = i % 3 == 2 ? Vec3f{from.x + reach.x, from.y + reach.y, from.z + reach.z}
                                    : UniformPoint(&random_, -12, 12);
        hits += ExpectKernelsAgree(
            [&] {
              return ZR_Basic3D_IntersectLimb(1, 0, from.x, from.y, from.z, to.x, to.y, to.z);
            },
            std::string(form.name) + " of " + std::to_string(triangles) + ", segment " +
                std::to_string(i));
      }
      for (int x = 0; x < 640; x += 71) {
        for (int y = 0; y < 480; y += 53) {
          ExpectKernelsAgree([&] { return double(ZR_Basic3D_PickLimb(1, x, y, 1, 0, 0)); },
                             std::string(form.name) + " pick");
        }
      }
    }
  }
  EXPECT_GT(hits, 150);
}

}  // namespace
