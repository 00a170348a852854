// Mirelo.dll's version resource read back through the Windows version API, as the file's
// properties page reads it: the fixed numbers, the translation and the strings, against the
// project version the build was configured with.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/runtime/host_runtime.h"

namespace {

struct VersionNumbers {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned patch = 0;
};

// Splits the configured version into the three numbers that the fixed block is compared with. The
// check is an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
VersionNumbers ProjectVersion() {
  VersionNumbers version;
  // sscanf returns how many numbers it converted: "1.2" gives 2 and fails, leaving patch at 0,
  // while text after the third number goes unnoticed.
  EXPECT_EQ(std::sscanf(MIRELO_PROJECT_VERSION, "%u.%u.%u", &version.major, &version.minor,
                        &version.patch),
            3)
      << MIRELO_PROJECT_VERSION;
  return version;
}

class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = host::Runtime::ProgramDirectory() + "Mirelo.dll";
    DWORD handle = 0;
    // A size of 0 means the resource could not be read, so the test stops before allocating. The
    // handle is only there because the API asks for it.
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
    ASSERT_GT(size, 0u) << "no version resource in " << path;
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block_.data()));
  }

  // A value of the block, or nullptr when the block has none under that path.
  const void* Value(const std::string& path, UINT* length) {
    void* value = nullptr;
    if (!VerQueryValueA(block_.data(), path.c_str(), &value, length)) return nullptr;
    return value;
  }

  // Value returns pointers into this buffer, so it must keep its size and contents while a test
  // uses them.
  std::vector<unsigned char> block_;
};

TEST_F(VersionResource, FixedNumbersAreTheProjectVersion) {
  UINT length = 0;
  // The escaped string is a single backslash, the root path, under which the API returns the
  // VS_FIXEDFILEINFO structure.
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(Value("\\", &length));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(info->dwSignature, 0xFEEF04BDu);
  const VersionNumbers version = ProjectVersion();
  // Each DWORD packs two 16-bit numbers, high word first: version 1.2.3 is 0x00010002 in the MS
  // half and 0x00030000 in the LS half, whose low word stays 0.
  EXPECT_EQ(HIWORD(info->dwFileVersionMS), version.major);
  EXPECT_EQ(LOWORD(info->dwFileVersionMS), version.minor);
  EXPECT_EQ(HIWORD(info->dwFileVersionLS), version.patch);
  EXPECT_EQ(LOWORD(info->dwFileVersionLS), 0u);
  EXPECT_EQ(info->dwProductVersionMS, info->dwFileVersionMS);
  EXPECT_EQ(info->dwProductVersionLS, info->dwFileVersionLS);
  EXPECT_EQ(info->dwFileType, static_cast<DWORD>(VFT_DLL));
  EXPECT_EQ(info->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  // A flag bit only counts where the mask declares it valid, so the two are combined before the
  // comparison.
  EXPECT_EQ(info->dwFileFlags & info->dwFileFlagsMask, 0u) << "debug or pre-release flags set";
}

TEST_F(VersionResource, TranslationIsUsEnglishUnicode) {
  UINT length = 0;
  const auto* translation = static_cast<const WORD*>(Value("\\VarFileInfo\\Translation", &length));
  ASSERT_NE(translation, nullptr);
  // The value is an array of language and code page pairs; a length of two WORDs means exactly one
  // pair.
  ASSERT_EQ(length, 2 * sizeof(WORD));
  EXPECT_EQ(translation[0], 0x0409);
  // 1200 is the UTF-16 code page, 0x04B0 in hex. With language 0x0409 it forms the 040904B0 key
  // under which the next test looks up the strings.
  EXPECT_EQ(translation[1], 1200);
}

TEST_F(VersionResource, StringsNameTheFileAndTheProjectVersion) {
  struct Expected {
    const char* name;
    std::string text;
  };
  const Expected strings[] = {
      {"FileVersion", MIRELO_PROJECT_VERSION},
      {"ProductVersion", MIRELO_PROJECT_VERSION},
      {"OriginalFilename", "Mirelo.dll"},
      {"InternalName", "Mirelo"},
      {"ProductName", "Mirelo"},
  };
  for (const Expected& expected : strings) {
    UINT length = 0;
    const auto* text = static_cast<const char*>(
        Value(std::string("\\StringFileInfo\\040904B0\\") + expected.name, &length));
    ASSERT_NE(text, nullptr) << expected.name;
    EXPECT_EQ(std::string(text), expected.text) << expected.name;
  }
  UINT length = 0;
  const auto* description =
      static_cast<const char*>(Value("\\StringFileInfo\\040904B0\\FileDescription", &length));
  ASSERT_NE(description, nullptr);
  // rfind with start position 0 can only match at the beginning, so this tests for a prefix; the
  // rest of the description is free.
  EXPECT_EQ(std::string(description).rfind("Mirelo: ", 0), 0u) << description;
}

}  // namespace
