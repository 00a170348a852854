// The runtime's allocation count: it sees every kind of allocation a module makes through its
// imports, and a second redirect of the same module still reaches the allocators.
#include "host/runtime/allocation_count.h"

#include <gtest/gtest.h>

#include "host/runtime/host_runtime.h"

namespace {

using AllocateOnceEach = int(__cdecl*)();

class AllocationCountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA((host::Runtime::ProgramDirectory() + "allocating.dll").c_str());
    ASSERT_NE(module_, nullptr);
    allocate_ = reinterpret_cast<AllocateOnceEach>(
        reinterpret_cast<void*>(GetProcAddress(module_, "AllocateOnceEach")));
    ASSERT_NE(allocate_, nullptr);
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  HMODULE module_ = nullptr;
  AllocateOnceEach allocate_ = nullptr;
};

TEST_F(AllocationCountTest, CountsEveryAllocatorCallOfTheModule) {
  // operator new is linked into the module and reaches the C runtime through malloc.
  EXPECT_EQ(host::CountAllocations(module_), 9);
  const unsigned long before = host::AllocationCount();
  EXPECT_EQ(allocate_(), 10);
  EXPECT_EQ(host::AllocationCount() - before, 10u);
}

TEST_F(AllocationCountTest, ASecondRedirectStillForwardsToTheAllocators) {
  host::CountAllocations(module_);
  host::CountAllocations(module_);
  const unsigned long before = host::AllocationCount();
  EXPECT_EQ(allocate_(), 10);
  EXPECT_EQ(host::AllocationCount() - before, 10u);
}

}  // namespace
