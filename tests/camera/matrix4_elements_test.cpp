// "ZR GET MATRIX4 ELEMENT" and "ZR SET MATRIX4 ELEMENT" against the real DLL: the element
// numbers follow the host's row-by-row layout, numbers out of range read 0.0 and change
// nothing, and the write leaves the current camera bit for bit as it was.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "host/camera/camera_data.h"
#include "host/common/float_bits.h"
#include "plugin/d3dx_matrix.h"
#include "tests/support/missing_module_text.h"
#include "tests/support/scene_test.h"

namespace {

// Id of the Matrix4 the tests write to and read back. Each test loads it again, so no test depends
// on what another left in it.
constexpr int kMatrix = 800;
constexpr int kIdentityWorkMatrix = 240000009;  // set to the identity when the plug-in binds

// Copies the 64 bytes (16 floats of 4 bytes) into integers, so that comparisons are by bit
// pattern. Comparing floats with == would take -0.0 for 0.0.
std::vector<uint32_t> MatrixBits(const float* m) {
  std::vector<uint32_t> bits(16);
  std::memcpy(bits.data(), m, 64);
  return bits;
}

// A matrix whose sixteen elements all differ and none is 0.0.
const float kDistinct[16] = {1.5f,  -2.0f, 3.25f,  4.0f,  5.5f,  -6.0f,  7.0f,  8.125f,
                             -9.0f, 10.0f, 11.75f, 12.0f, 13.0f, -14.5f, 15.0f, 16.0f};

// Loads kDistinct before each test: with sixteen different values, a read from the wrong element
// or a write to the wrong place shows up as a wrong number.
class Matrix4Elements : public SceneTest {
 protected:
  void SetUp() override {
    // A fatal failure in the base SetUp only returns from that function. This wrapper stops here
    // too, before vectors_ is used.
    ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp());
    ASSERT_TRUE(vectors_.setMatrix(kMatrix, kDistinct));
  }

  // The command returns a double. A double holds each float value exactly, denormals included, so
  // narrowing it again loses nothing and callers may compare bits.
  float Get(int matrix, int element) {
    return float(runtime_.Call<double>("ZR_Vectors_GetMatrixElement", matrix, element));
  }

  void Set(int matrix, int element, float value) {
    runtime_.Call<void>("ZR_Vectors_SetMatrixElement", matrix, element, value);
  }

  // Reads through the scene instead of the command under test, so a fault in the element getter
  // can't hide one in the setter. The check is an EXPECT because ASSERT macros can't be used in a
  // function that returns a value.
  std::vector<uint32_t> Read(int matrix) {
    float m[16];
    EXPECT_TRUE(vectors_.readMatrix(matrix, m));
    return MatrixBits(m);
  }
};

TEST_F(Matrix4Elements, IdentityHasOnesOnTheDiagonal) {
  auto setIdentity =
      runtime_.ModuleExport<void(__cdecl*)(int)>(host::kVectors, "?SetIdentityMatrix@@YAXH@Z");
  setIdentity(kMatrix);
  for (int matrix : {kMatrix, kIdentityWorkMatrix}) {
    for (int element = 0; element < 16; ++element) {
      // With number = 4 * row + column, the diagonal has row == column, which gives the multiples
      // of 5.
      const bool diagonal = element == 0 || element == 5 || element == 10 || element == 15;
      EXPECT_EQ(Get(matrix, element), diagonal ? 1.0f : 0.0f) << "element " << element;
    }
  }
}

TEST_F(Matrix4Elements, NumbersFollowTheRowByRowMembers) {
  struct Member {
    int element;
    float D3DXMATRIX::*member;
  };
  // The number is 4 * (row - 1) + (column - 1), with the member's digits as row and column: _32
  // gives 4 * 2 + 1 = 9.
  const Member members[] = {
      {0, &D3DXMATRIX::_11},  {1, &D3DXMATRIX::_12},  {2, &D3DXMATRIX::_13},
      {3, &D3DXMATRIX::_14},  {4, &D3DXMATRIX::_21},  {5, &D3DXMATRIX::_22},
      {6, &D3DXMATRIX::_23},  {7, &D3DXMATRIX::_24},  {8, &D3DXMATRIX::_31},
      {9, &D3DXMATRIX::_32},  {10, &D3DXMATRIX::_33}, {11, &D3DXMATRIX::_34},
      {12, &D3DXMATRIX::_41}, {13, &D3DXMATRIX::_42}, {14, &D3DXMATRIX::_43},
      {15, &D3DXMATRIX::_44},
  };
  for (const Member& m : members) {
    // Only one member is nonzero on each pass. If rows and columns were swapped, the value put in
    // _12 would turn up at element 4 instead of 1.
    D3DXMATRIX matrix = {};
    matrix.*m.member = 42.5f;
    ASSERT_TRUE(vectors_.setMatrix(kMatrix, &matrix._11));
    for (int element = 0; element < 16; ++element) {
      EXPECT_EQ(Get(kMatrix, element), element == m.element ? 42.5f : 0.0f)
          << "member of element " << m.element << ", read " << element;
    }
  }
}

TEST_F(Matrix4Elements, OutOfRangeNumbersReadZero) {
  // 16 and -1 are the nearest numbers outside the range. The extremes matter because a byte offset
  // of 4 * element wraps in 32 bits: INT_MIN would land on element 0 and INT_MAX just before it.
  for (int element : {16, -1, 17, 255, -16, INT_MAX, INT_MIN}) {
    EXPECT_EQ(BitsOf(Get(kMatrix, element)), BitsOf(0.0f)) << element;
  }
  // The last valid number still reads its own value, so the zeros above don't come from a getter
  // that returns 0.0 for everything.
  EXPECT_EQ(Get(kMatrix, 15), 16.0f);
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

TEST_F(Matrix4Elements, SettingAnElementChangesItAlone) {
  struct SetCase {
    int element;
    float value;
  };
  // Values whose bits a conversion would disturb: negative zero, a denormal, the largest float.
  const SetCase cases[] = {
      {12, 5.0f}, {0, -0.0f}, {7, 1e-40f}, {15, 3.4028235e38f}, {5, -123.25f}, {10, 0.1f},
  };
  for (const SetCase& c : cases) {
    // Reloaded on each pass, so that the expected matrix differs from kDistinct in one element
    // only and earlier writes don't add up.
    ASSERT_TRUE(vectors_.setMatrix(kMatrix, kDistinct));
    Set(kMatrix, c.element, c.value);
    std::vector<uint32_t> expected = MatrixBits(kDistinct);
    expected[c.element] = BitsOf(c.value);
    EXPECT_EQ(Read(kMatrix), expected) << "element " << c.element;
    EXPECT_EQ(BitsOf(Get(kMatrix, c.element)), BitsOf(c.value)) << "element " << c.element;
  }
}

TEST_F(Matrix4Elements, SettingElement12OfAnIdentityGivesItsTranslation) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ASSERT_TRUE(vectors_.setMatrix(kMatrix, identity));
  Set(kMatrix, 12, 5.0f);
  float m[16];
  ASSERT_TRUE(vectors_.readMatrix(kMatrix, m));
  D3DXMATRIX read;
  std::memcpy(&read, m, sizeof read);
  // Element 12 is row 4, column 1 of the matrix, the x translation when points are row vectors.
  EXPECT_EQ(read._41, 5.0f);
  read._41 = 0.0f;  // the rest is the identity still
  EXPECT_EQ(std::memcmp(&read, identity, sizeof read), 0);
  EXPECT_EQ(Get(kMatrix, 12), 5.0f);

  // Elements 12, 13 and 14 move a point the host transforms with the matrix.
  Set(kMatrix, 13, -2.0f);
  Set(kMatrix, 14, 7.0f);
  constexpr int kPoint = 801;
  ASSERT_EQ(vectors_.makeVector3(kPoint), 1);
  vectors_.setVector3(kPoint, 1.0f, 1.0f, 1.0f);
  auto transform = runtime_.ModuleExport<void(__cdecl*)(int, int, int)>(
      host::kVectors, "?TransformVectorCoordinates3@@YAXHHH@Z");
  // Source and result are the same vector, so the point is transformed in place.
  transform(kPoint, kPoint, kMatrix);
  float moved[3];
  ASSERT_TRUE(vectors_.getVector(kPoint, moved));
  // The upper 3 x 3 part is the identity, so each coordinate just gains its translation: 1 + 5 =
  // 6, 1 - 2 = -1 and 1 + 7 = 8.
  EXPECT_EQ(moved[0], 6.0f);
  EXPECT_EQ(moved[1], -1.0f);
  EXPECT_EQ(moved[2], 8.0f);
}

// The matrix is loaded once, in SetUp, and not between passes, since no pass may change it.
TEST_F(Matrix4Elements, SettingOutOfRangeLeavesTheMatrixAsItWas) {
  for (int element : {16, -1, 1000, INT_MIN}) {
    Set(kMatrix, element, 99.0f);
    EXPECT_EQ(Read(kMatrix), MatrixBits(kDistinct)) << element;
  }
  EXPECT_TRUE(runtime_.TakeMessageBoxes().empty());
}

TEST_F(Matrix4Elements, TheCurrentCameraIsBitForBitAsBefore) {
  camera_.position(0, 12.0f, -3.5f, 40.0f);
  camera_.pointAt(0, 0.0f, 1.0f, 0.0f);
  camera_.setFov(0, 72.0f);
  ASSERT_EQ(camera_.make(2), 1);
  camera_.position(2, -5.0f, 8.0f, 1.0f);
  camera_.rotate(2, 20.0f, -130.0f, 5.0f);
  // Runs with each of the two cameras as the current one. Setting an element depends on the Camera
  // module, as the last test shows, so both records are compared and not only the Matrix4.
  for (int current : {0, 2}) {
    ASSERT_EQ(camera_.setCurrent(current), 1);
    // Taken after the switch of camera, so that only the effects of the element write are
    // compared.
    const auto before0 = BytesOf(CameraData(0));
    const auto before2 = BytesOf(CameraData(2));
    ASSERT_TRUE(vectors_.setMatrix(kMatrix, kDistinct));
    Set(kMatrix, 3, -0.5f);
    EXPECT_EQ(BytesOf(CameraData(0)), before0) << "current " << current;
    EXPECT_EQ(BytesOf(CameraData(2)), before2) << "current " << current;
    EXPECT_EQ(camera_.current(), current);
    // Shows that the write did take place; a command that did nothing would also leave the cameras
    // unchanged.
    EXPECT_EQ(Get(kMatrix, 3), -0.5f);
  }
}

TEST(Matrix4ElementsWithoutVectors, EachCommandShowsOneBoxAndChangesNothing) {
  // Only the second mask lacks Vectors. The scene can still set and read matrices, which lets the
  // test look at the Matrix4 while the commands report the module as missing.
  host::Runtime runtime(
      host::ModuleOptions(host::kAllModules, host::kAllModules & ~host::kVectors));
  ASSERT_EQ(runtime.error(), "");
  const host::VectorsScene vectors = host::VectorsSceneOf(runtime);
  const host::CameraScene camera = host::CameraSceneOf(runtime);
  ASSERT_TRUE(vectors.setMatrix(kMatrix, kDistinct));
  const auto record = BytesOf(CameraDataOf(camera, 0));

  EXPECT_EQ(runtime.Call<double>("ZR_Vectors_GetMatrixElement", kMatrix, 0), 0.0);
  auto boxes = runtime.TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, MissingModuleText(host::kVectors));
  EXPECT_EQ(boxes[0].caption, "MIRELO");

  runtime.Call<void>("ZR_Vectors_SetMatrixElement", kMatrix, 0, 7.0f);
  // Taking the boxes also empties the list, so a size of 1 here counts the second command's box
  // alone.
  boxes = runtime.TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, MissingModuleText(host::kVectors));

  float m[16];
  ASSERT_TRUE(vectors.readMatrix(kMatrix, m));
  EXPECT_EQ(MatrixBits(m), MatrixBits(kDistinct));
  EXPECT_EQ(BytesOf(CameraDataOf(camera, 0)), record);
  // The scene's own setMatrix and readMatrix don't add to this count, so 0 means that neither
  // command reached a counted function of the module.
  EXPECT_EQ(vectors.callCount(), 0);
}

// The getter needs Vectors alone and still gives element 6, which is 7.0 in kDistinct. The setter
// can't write without Camera and, unlike the case of missing Vectors, shows no box.
TEST(Matrix4ElementsWithoutCamera, ReadingWorksAndSettingChangesNothing) {
  host::Runtime runtime(host::ModuleOptions(host::kAllModules & ~host::kCamera, host::kAllModules));
  ASSERT_EQ(runtime.error(), "");
  const host::VectorsScene vectors = host::VectorsSceneOf(runtime);
  ASSERT_TRUE(vectors.setMatrix(kMatrix, kDistinct));

  EXPECT_EQ(runtime.Call<double>("ZR_Vectors_GetMatrixElement", kMatrix, 6), 7.0);
  runtime.Call<void>("ZR_Vectors_SetMatrixElement", kMatrix, 6, -1.0f);
  float m[16];
  ASSERT_TRUE(vectors.readMatrix(kMatrix, m));
  EXPECT_EQ(MatrixBits(m), MatrixBits(kDistinct));
  EXPECT_TRUE(runtime.TakeMessageBoxes().empty());
}

}  // namespace
