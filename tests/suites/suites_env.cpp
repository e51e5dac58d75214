/*
 * Gives each suite test the engine's start-up tables and a fresh "suites" working directory,
 * entered in SetUp and left in TearDown, and captures standard output around a call while a
 * Quiet_input stands in for standard input.
 */
#include "tests/suites/suites_env.h"

#include <fstream>

#include "position/geometry.h"
#include "tests/support/search_env.h"

namespace {

// An open empty pipe in place of standard input while output is captured.
Quiet_input* quiet_input = nullptr;

}  // namespace

void Suite_test::SetUp() {
  Prepare_engine();
  ASSERT_TRUE(directory_.emplace("suites").Entered());
}

void Suite_test::TearDown() {
  directory_.reset();
}

void Suite_test::Write_file(const std::string& name, const std::string& contents) {
  std::ofstream out(name, std::ios::binary);
  out << contents;
}

void Suite_test::Begin_capture() {
  // The quiet input is set up before capture starts and removed only after the output is taken.
  quiet_input = new Quiet_input();
  ::testing::internal::CaptureStdout();
}

std::string Suite_test::End_capture() {
  std::string out = ::testing::internal::GetCapturedStdout();
  delete quiet_input;
  quiet_input = nullptr;
  return out;
}

Move Move_of(const std::string& squares, int promotion) {
  return Move{Square_from_name(squares.substr(0, 2).c_str()), Square_from_name(squares.substr(2, 2).c_str()),
              promotion};
}
