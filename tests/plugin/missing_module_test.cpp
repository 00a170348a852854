// The missing-module message box: its texts, caption, owner and style per module code, and
// codes outside the five that show nothing. The plug-in's own source runs in this program,
// whose MessageBoxA import is captured.
#include "plugin/missing_module.h"

#include <gtest/gtest.h>

#include <string>

#include "host/runtime/message_box_capture.h"
#include "plugin/host_binding.h"
#include "tests/support/missing_module_text.h"

namespace {

// The tests call the plug-in functions directly and read back the message boxes they raise. Two
// pieces of global state are shared: the hostBinding handles, which decide what counts as present,
// and the queue of captured boxes. Both are cleared before each test, and taking the boxes empties
// the queue, so each check sees just what was raised since the last one.
class MissingModule : public ::testing::Test {
 protected:
  // Capture has to be in place before the first report, or a real dialog would block the run. The
  // null name selects this executable, whose imports the linked plug-in source uses.
  static void SetUpTestSuite() {
    ASSERT_TRUE(host::CaptureMessageBoxes(GetModuleHandleA(nullptr)));
  }
  void SetUp() override {
    hostBinding = HostBinding{};
    host::TakeMessageBoxes();
  }
};

struct ReportCase {
  int code;
  std::string text;
};

TEST_F(MissingModule, EachCodeShowsItsModuleText) {
  const ReportCase cases[] = {
      {1001, MissingModuleText(host::kBasic3D)}, {1002, MissingModuleText(host::kCamera)},
      {1003, MissingModuleText(host::kVectors)}, {1004, MissingModuleText(host::kSetup)},
      {1005, MissingModuleText(host::kMatrix)},
  };
  for (const ReportCase& c : cases) {
    ReportMissingModule(c.code);
    const auto boxes = host::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.code;
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "MIRELO");
    EXPECT_EQ(boxes[0].style, 0x10u);
  }
}

TEST_F(MissingModule, CodesOutsideTheFiveShowNothing) {
  // 1000 and 1006 sit right beside the valid range 1001 to 1005, so an off-by-one bound would show
  // up here.
  for (int code : {0, -1, 1000, 1006, 2002}) {
    ReportMissingModule(code);
    EXPECT_TRUE(host::TakeMessageBoxes().empty()) << code;
  }
}

TEST_F(MissingModule, EveryMissingModuleIsReportedInTheGivenOrder) {
  // The program's own handle serves as a non-null value; Matrix and Camera stay missing.
  hostBinding.vectorsModule = GetModuleHandleA(nullptr);
  EXPECT_FALSE(ModulesPresent({HostModule::Matrix, HostModule::Vectors, HostModule::Camera}));
  const auto boxes = host::TakeMessageBoxes();
  // Checking goes on past the first missing module, and boxes follow the argument order, not the
  // code order: Matrix (1005) comes before Camera (1002).
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, MissingModuleText(host::kMatrix));
  EXPECT_EQ(boxes[1].text, MissingModuleText(host::kCamera));

  hostBinding.matrixModule = hostBinding.cameraModule = GetModuleHandleA(nullptr);
  EXPECT_TRUE(ModulesPresent({HostModule::Matrix, HostModule::Vectors, HostModule::Camera}));
  EXPECT_TRUE(host::TakeMessageBoxes().empty());
}

}  // namespace
