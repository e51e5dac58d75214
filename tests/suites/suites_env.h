// Shared set-up of the test-mode tests: the start-up tables once per program, a
// fresh working directory per test, a quiet standard input while searches run,
// and captured standard output.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "position/table.h"
#include "tests/support/temp_directory.h"

class Suite_test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Write_file(const std::string& name, const std::string& contents);

  // Runs the call with standard output captured, and standard input an open
  // empty pipe so that a search's input poll sees nothing; returns the output.
  template <typename Call>
  static std::string Output_of(Call call) {
    Begin_capture();
    call();
    return End_capture();
  }

 private:
  static void Begin_capture();
  static std::string End_capture();

  std::optional<Temp_working_directory> directory_;
};

// A move given by its square names, such as "e7e8", with a promotion code or 0.
Move Move_of(const std::string& squares, int promotion = 0);
