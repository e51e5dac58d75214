// The output path in-process: standard output and the log receive the same
// bytes, and the switches decide what reaches the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "platform/output.h"
#include "tests/support/temp_directory.h"

namespace {

// Runs each test in a directory of its own, so the log starts missing.
class Output : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.emplace("output").Entered());
    log_on = 1;
    add_info_in_log = 0;
    new_log_after_start = 0;
  }
  void TearDown() override {
    dir_.reset();
    log_on = 0;
    add_info_in_log = 0;
    new_log_after_start = 0;
  }

  static std::string Log() {
    std::ifstream in("belvane.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static bool Log_exists() { return std::filesystem::exists("belvane.log"); }

  std::optional<Temp_working_directory> dir_;
};

TEST_F(Output, PiecesAndWholeLinesReachBothStreamsAlike) {
  testing::internal::CaptureStdout();
  Print_and_log("Belvane version 3.0");
  Print_and_log("");
  Print_piece("Hint: ");
  Print_piece("e2e4 ");
  Print_end_line();
  Print_and_log("binary \x01\xff");
  std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(printed, std::string("Belvane version 3.0\n\nHint: e2e4 \nbinary \x01\xff\n"));
  EXPECT_EQ(Log(), printed);
}

// A line printed in pieces reaches the log in one write once it is out whole,
// so that no move line waits behind the file system; the log's bytes stay in
// the order they were printed, a diagnostic line between the pieces included.
TEST_F(Output, ALineInPiecesReachesTheLogOnceItIsOut) {
  add_info_in_log = 1;
  testing::internal::CaptureStdout();
  Print_piece("move ");
  Print_piece("e2e4 ");
  EXPECT_FALSE(Log_exists());
  Print_end_line();
  EXPECT_EQ(Log(), "move e2e4 \n");
  Print_piece("1 20 0 ");
  Log_only("between");
  Print_piece("d2d4 ");
  Print_and_log("and a whole line");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "move e2e4 \n1 20 0 d2d4 and a whole line\n");
  EXPECT_EQ(Log(), "move e2e4 \n1 20 0 between\nd2d4 and a whole line\n");
}

TEST_F(Output, LogOnlyLinesNeedBothSwitches) {
  testing::internal::CaptureStdout();
  Log_only("first");
  add_info_in_log = 1;
  Log_only("second");
  log_on = 0;
  Log_only("third");
  Print_and_log("shown");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\n");
  EXPECT_EQ(Log(), "second\n");
}

TEST_F(Output, LogOffNeverCreatesTheLog) {
  log_on = 0;
  add_info_in_log = 1;
  new_log_after_start = 1;
  testing::internal::CaptureStdout();
  Prepare_log();
  Print_and_log("line");
  Print_piece("piece");
  Print_end_line();
  Log_only("info");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "line\npiece\n");
  EXPECT_FALSE(Log_exists());
}

TEST_F(Output, PreparationCreatesKeepsOrEmptiesTheLog) {
  Prepare_log();
  EXPECT_TRUE(Log_exists());
  EXPECT_EQ(Log(), "");
  std::ofstream("belvane.log") << "earlier run\n";
  Prepare_log();
  EXPECT_EQ(Log(), "earlier run\n");
  add_info_in_log = 1;
  Prepare_log();
  EXPECT_EQ(Log(), "earlier run\n--------------------------\n");
  new_log_after_start = 1;
  Prepare_log();
  EXPECT_EQ(Log(), "--------------------------\n");
  add_info_in_log = 0;
  Prepare_log();
  EXPECT_EQ(Log(), "");
}

}  // namespace
