// Shared set-up of the library and builder tests: a fresh working directory per
// test, the driver's game state reset, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/temp_directory.h"

class Book_test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static void Write_file(const std::string& name, const std::string& bytes);
  static std::string Read_file(const std::string& name);
  static bool File_exists(const std::string& name);

  // Runs the call with standard output captured and returns what it printed.
  template <typename Call>
  static std::string Output_of(Call call) {
    ::testing::internal::CaptureStdout();
    call();
    return ::testing::internal::GetCapturedStdout();
  }

 private:
  std::optional<Temp_working_directory> directory_;
};
