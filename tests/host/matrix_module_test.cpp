// The stand-in Matrix module as the plug-in sees it through the host's functions: the vertex
// records of each tile, heights, positions, the lock and its counts, and what an unknown matrix
// number gives. The intersection tests rely on this layout.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "host/common/float_bits.h"
#include "host/matrix/matrix_data.h"
#include "tests/host/guard_page.h"
#include "tests/support/scene_test.h"

namespace {

// Checks the Matrix module from both of its sides: tests build and change matrices through
// matrix_, then look at them through the seven host functions that SetUp finds by exported name.
// Records is the usual way to the vertices: it locks, copies and unlocks, so each call adds one
// lock and one unlock to the matrix's counts. Tests about locks, counts or the data pointer itself
// therefore call the host functions directly. Vertex data must be read between a lock and its
// unlock.
class MatrixModule : public SceneTest {
 protected:
  void SetUp() override {
    // If the base set-up fails, this returns before runtime_ is used.
    ASSERT_NO_FATAL_FAILURE(SceneTest::SetUp());
    // The decorated names encode the signatures: YAKH is a __cdecl function that takes an int and
    // returns an unsigned long. The position getters return a float's bits that way, so the tests
    // pass the result through FloatOf.
    Resolve("?GetPositionXEx@@YAKH@Z", positionX_);
    Resolve("?GetPositionYEx@@YAKH@Z", positionY_);
    Resolve("?GetPositionZEx@@YAKH@Z", positionZ_);
    Resolve("?LockVertexData@@YA_NH@Z", lock_);
    Resolve("?GetVertexData@@YAPAXH@Z", vertexData_);
    Resolve("?GetNumVertices@@YAHH@Z", numVertices_);
    Resolve("?UnlockVertexData@@YA_NH@Z", unlock_);
  }

  // Function is deduced from the field passed in, so the field's declared type decides how the
  // export is called. Keep it in step with the signature in the decorated name. A failed assertion
  // here leaves only Resolve, but googletest then skips the test body, so no null pointer gets
  // called.
  template <class Function>
  void Resolve(const char* name, Function& function) {
    function = runtime_.ModuleExport<Function>(host::kMatrix, name);
    ASSERT_NE(function, nullptr) << name;
  }

  // The records of a matrix, read under the host's lock.
  std::vector<HostMatrixVertex> Records(int matrix) {
    // EXPECT, since ASSERT needs a function that returns void.
    EXPECT_TRUE(lock_(matrix));
    const auto* data = static_cast<const HostMatrixVertex*>(vertexData_(matrix));
    std::vector<HostMatrixVertex> records;
    // Copied before the unlock, after which the pointer is no longer to be had. Null data leaves
    // the vector empty, so callers assert the size before they index.
    if (data != nullptr) records.assign(data, data + numVertices_(matrix));
    EXPECT_TRUE(unlock_(matrix));
    return records;
  }

  uint32_t(__cdecl* positionX_)(int) = nullptr;
  uint32_t(__cdecl* positionY_)(int) = nullptr;
  uint32_t(__cdecl* positionZ_)(int) = nullptr;
  bool(__cdecl* lock_)(int) = nullptr;
  void*(__cdecl* vertexData_)(int) = nullptr;
  int(__cdecl* numVertices_)(int) = nullptr;
  bool(__cdecl* unlock_)(int) = nullptr;
};

// Tiles are numbered along x first, with four records each. Tile 4 (tx 1, tz 1), corner 2 is
// record 18, at x = (1 + 1) * 2 = 4 and z = (1 + 1) * 0.5 = 1.
TEST_F(MatrixModule, EachTileIsFourCornerRecordsRelativeToThePosition) {
  // 3 by 2 tiles of 2 by 0.5 units.
  ASSERT_EQ(matrix_.make(4, 6.0f, 1.0f, 3, 2), 1);
  // Set before the records are read, so a position added into the vertices would show in x and z.
  matrix_.position(4, 10.0f, -20.0f, 30.5f);
  EXPECT_EQ(FloatOf(positionX_(4)), 10.0f);
  EXPECT_EQ(FloatOf(positionY_(4)), -20.0f);
  EXPECT_EQ(FloatOf(positionZ_(4)), 30.5f);

  const auto records = Records(4);
  ASSERT_EQ(records.size(), 24u);
  // The corners run (0,0), (0,1), (1,1), (1,0) in x-z, so corners 0 and 2 are diagonal.
  const float cornerX[4] = {0, 0, 1, 1};
  const float cornerZ[4] = {0, 1, 1, 0};
  for (int tz = 0; tz < 2; ++tz) {
    for (int tx = 0; tx < 3; ++tx) {
      const int tile = tz * 3 + tx;
      for (int c = 0; c < 4; ++c) {
        const HostMatrixVertex& v = records[size_t(4 * tile + c)];
        EXPECT_EQ(v.x, (float(tx) + cornerX[c]) * 2.0f) << "tile " << tile << " corner " << c;
        EXPECT_EQ(v.z, (float(tz) + cornerZ[c]) * 0.5f) << "tile " << tile << " corner " << c;
        EXPECT_EQ(v.negatedHeight, 0.0f);
        for (uint8_t byte : v.reserved) EXPECT_EQ(byte, kMatrixVertexGapFill);
      }
    }
  }
}

// With 2 by 2 units in 2 by 2 tiles, a tile is one unit wide, so a record's x and z equal its grid
// indices and compare exactly.
TEST_F(MatrixModule, AHeightReachesEveryRecordAtItsGridPoint) {
  ASSERT_EQ(matrix_.make(1, 2.0f, 2.0f, 2, 2), 1);
  struct Case {
    int gridX, gridZ;
    size_t records;  // corners of the tiles that share the point
  };
  // The inner point lies in four tiles, an outer corner in one and a point along an edge in two.
  const Case cases[] = {{1, 1, 4}, {0, 0, 1}, {2, 1, 2}, {0, 2, 1}};
  float height = 1.0f;
  for (const Case& c : cases) {
    matrix_.setHeight(1, c.gridX, c.gridZ, height);
    size_t found = 0;
    for (const HostMatrixVertex& v : Records(1)) {
      if (v.x == float(c.gridX) && v.z == float(c.gridZ)) {
        EXPECT_EQ(v.negatedHeight, -height) << c.gridX << "," << c.gridZ;
        ++found;
      } else {
        // The height grows by 1 with each case, so what earlier cases left behind can't be taken
        // for this one.
        EXPECT_NE(v.negatedHeight, -height) << c.gridX << "," << c.gridZ;
      }
    }
    EXPECT_EQ(found, c.records) << c.gridX << "," << c.gridZ;
    height += 1.0f;
  }
  // Points off the grid change nothing.
  const auto before = Records(1);
  // Two tiles have grid points 0 to 2, so 3 is just past the end and -1 just before the start.
  matrix_.setHeight(1, 3, 0, 9.0f);
  matrix_.setHeight(1, 0, -1, 9.0f);
  const auto after = Records(1);
  // The comparison below reads this many records from both vectors, so the sizes must agree first.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof after[0]), 0);
}

// Locks don't nest: the second lock fails, and one unlock releases the matrix.
TEST_F(MatrixModule, VertexDataIsThereOnlyWhileLocked) {
  ASSERT_EQ(matrix_.make(2, 1.0f, 1.0f, 1, 1), 1);
  EXPECT_EQ(vertexData_(2), nullptr);
  EXPECT_TRUE(lock_(2));
  EXPECT_EQ(matrix_.isLocked(2), 1);
  EXPECT_FALSE(lock_(2));
  EXPECT_NE(vertexData_(2), nullptr);
  EXPECT_TRUE(unlock_(2));
  EXPECT_FALSE(unlock_(2));
  EXPECT_EQ(matrix_.isLocked(2), 0);
  EXPECT_EQ(vertexData_(2), nullptr);
  // Refused calls count too: one of the two locks and one of the two unlocks returned false.
  EXPECT_EQ(matrix_.lockCount(2), 2);
  EXPECT_EQ(matrix_.unlockCount(2), 2);
  EXPECT_EQ(matrix_.lockCount(3), 0);
}

// A read past the last vertex record faults: a plug-in that reads past the host's data is
// caught at once.
TEST_F(MatrixModule, VertexDataEndsAtAGuardPage) {
  ASSERT_EQ(matrix_.make(1, 1.0f, 1.0f, 1, 1), 1);
  ASSERT_EQ(matrix_.make(2, 30.0f, 20.0f, 3, 2), 1);
  // One tile and six tiles, 4 and 24 records: the end of the data must meet the guard page at
  // either size.
  for (int matrix : {1, 2}) {
    ASSERT_TRUE(lock_(matrix));
    EXPECT_TRUE(EndsAtGuardPage(vertexData_(matrix),
                                size_t(numVertices_(matrix)) * sizeof(HostMatrixVertex)))
        << matrix;
    ASSERT_TRUE(unlock_(matrix));
  }
}

// Lock and unlock calls with a number that names no matrix count among all calls only.
TEST_F(MatrixModule, AnUnknownNumberGivesNothingButIsCounted) {
  ASSERT_EQ(matrix_.make(1, 1.0f, 1.0f, 1, 1), 1);
  matrix_.position(1, 5.0f, 6.0f, 7.0f);
  for (int matrix : {0, 2, -1}) {
    // Taken anew for each number, since the totals grow with each pass.
    const int locks = matrix_.allLockCount();
    const int unlocks = matrix_.allUnlockCount();
    EXPECT_EQ(positionX_(matrix), 0u);
    EXPECT_EQ(positionY_(matrix), 0u);
    EXPECT_EQ(positionZ_(matrix), 0u);
    EXPECT_FALSE(lock_(matrix));
    EXPECT_EQ(vertexData_(matrix), nullptr);
    EXPECT_EQ(numVertices_(matrix), 0);
    EXPECT_FALSE(unlock_(matrix));
    EXPECT_EQ(matrix_.allLockCount(), locks + 1);
    EXPECT_EQ(matrix_.allUnlockCount(), unlocks + 1);
    EXPECT_EQ(matrix_.lockCount(matrix), 0);
    EXPECT_EQ(matrix_.unlockCount(matrix), 0);
  }
  EXPECT_EQ(matrix_.lockCount(1), 0);
  // Once removed, matrix 1 answers like an unknown number, although its x was 5.
  EXPECT_EQ(matrix_.remove(1), 1);
  EXPECT_EQ(numVertices_(1), 0);
  EXPECT_EQ(positionX_(1), 0u);
}

// A plug-in may lock and unlock any number of numbers, as a pick over a huge range does: the
// module's bookkeeping must not grow with them (it once kept a count per number).
TEST_F(MatrixModule, LockingMillionsOfNumbersTakesNoMemory) {
  ASSERT_EQ(matrix_.make(1, 1.0f, 1.0f, 1, 1), 1);
  // The private memory the process has committed, region by region.
  const auto memory = [] {
    size_t total = 0;
    MEMORY_BASIC_INFORMATION region;
    // Walks the address space from zero, one region at a time, until VirtualQuery no longer
    // describes one.
    for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
      if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
      const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
      // Stops if the next address wraps round at the top of the address space, which would
      // otherwise loop forever.
      if (next <= at) break;
      at = next;
    }
    return total;
  };
  const int kNumbers = 4000000;
  const size_t before = memory();
  // A total of zero would mean that the walk found nothing and that the limit below proves
  // nothing.
  ASSERT_GT(before, 0u);
  for (int matrix = 2; matrix < 2 + kNumbers; ++matrix) {
    lock_(matrix);
    unlock_(matrix);
  }
  // 8 MiB is about 2 bytes for each of the 4,000,000 numbers; a 4-byte count per number would need
  // 16,000,000 bytes and fail.
  EXPECT_LT(memory() - before, size_t(8) << 20);
  EXPECT_EQ(matrix_.lockCount(1), 0);
  EXPECT_EQ(matrix_.lockCount(2), 0);
}

// 0 is a valid number. 65536 by 65536 tiles is 2^32, which wraps to 0 in 32 bits, and must be
// refused. The failed remove(1) shows that refused calls left no matrix behind, and the last make
// shows that a removed number can be used again.
TEST_F(MatrixModule, MakeRefusesTakenNumbersAndEmptyGrids) {
  EXPECT_EQ(matrix_.make(0, 1.0f, 1.0f, 1, 1), 1);
  EXPECT_EQ(matrix_.make(0, 1.0f, 1.0f, 1, 1), 0);
  EXPECT_EQ(matrix_.make(1, 1.0f, 1.0f, 0, 1), 0);
  EXPECT_EQ(matrix_.make(1, 1.0f, 1.0f, 1, -2), 0);
  EXPECT_EQ(matrix_.make(1, 1.0f, 1.0f, 65536, 65536), 0);
  EXPECT_EQ(matrix_.remove(1), 0);
  EXPECT_EQ(matrix_.remove(0), 1);
  EXPECT_EQ(matrix_.make(0, 1.0f, 1.0f, 2, 1), 1);
  EXPECT_EQ(numVertices_(0), 8);
}

// Three tiles give 12 records, numbered 0 to 11. A record's height is stored as given, without the
// change of sign that setHeight makes. The reported count may be anything from 0 to the real 12,
// -1 brings the real count back, and a refused value leaves the last one in force.
TEST_F(MatrixModule, RecordsAndTheReportedCountCanBeSet) {
  ASSERT_EQ(matrix_.make(1, 3.0f, 1.0f, 3, 1), 1);
  EXPECT_EQ(matrix_.setVertexRecord(1, 5, 1.5f, -2.5f, 3.5f), 1);
  EXPECT_EQ(matrix_.setVertexRecord(1, 12, 0.0f, 0.0f, 0.0f), 0);
  EXPECT_EQ(matrix_.setVertexRecord(1, -1, 0.0f, 0.0f, 0.0f), 0);
  // Read before the count is overridden, because Records copies only as many records as
  // numVertices_ reports.
  const auto records = Records(1);
  ASSERT_EQ(records.size(), 12u);
  EXPECT_EQ(records[5].x, 1.5f);
  EXPECT_EQ(records[5].z, -2.5f);
  EXPECT_EQ(records[5].negatedHeight, 3.5f);

  EXPECT_EQ(matrix_.overrideVertexCount(1, 10), 1);
  EXPECT_EQ(numVertices_(1), 10);
  EXPECT_EQ(matrix_.overrideVertexCount(1, 13), 0);
  EXPECT_EQ(numVertices_(1), 10);
  EXPECT_EQ(matrix_.overrideVertexCount(1, 0), 1);
  EXPECT_EQ(numVertices_(1), 0);
  EXPECT_EQ(matrix_.overrideVertexCount(1, -1), 1);
  EXPECT_EQ(numVertices_(1), 12);
  EXPECT_EQ(matrix_.overrideVertexCount(2, 0), 0);
}

// Calls through matrix_, lockCount included, leave callCount alone; the seven host functions below
// add one each.
TEST_F(MatrixModule, CountsCallsOfTheHostFunctionsOnly) {
  const int before = matrix_.callCount();
  ASSERT_EQ(matrix_.make(1, 1.0f, 1.0f, 1, 1), 1);
  matrix_.position(1, 1.0f, 2.0f, 3.0f);
  matrix_.setHeight(1, 0, 0, 1.0f);
  matrix_.lockCount(1);
  EXPECT_EQ(matrix_.callCount(), before);
  positionX_(1);
  positionY_(1);
  positionZ_(1);
  lock_(1);
  vertexData_(1);
  numVertices_(1);
  unlock_(1);
  EXPECT_EQ(matrix_.callCount(), before + 7);
}

}  // namespace
