/*
 * Prepares each library and builder test: it builds the start-up tables, enters a fresh temporary
 * directory named book, and resets the driver's log and game globals. TearDown leaves the
 * directory and turns logging back on.
 */
#include "tests/book/book_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "book/library.h"
#include "driver/driver_globals.h"
#include "driver/startup.h"
#include "platform/output.h"

void Book_test::SetUp() {
  Build_start_up_tables();

  // A fatal failure here skips the test body, so no test runs outside its own directory.
  ASSERT_TRUE(directory_.emplace("book").Entered());

  log_on = 0;
  add_info_in_log = 0;
  game_ply = 0;
  game_move_string[0] = '\0';
  out_of_library = 0;
  engine_side = 0;
  make_moves_game[WHITE] = make_moves_game[BLACK] = 0;
  all_moves_game = DEFAULT_MOVES_PER_CONTROL;
}

void Book_test::TearDown() {
  directory_.reset();
  log_on = 1;
  add_info_in_log = 0;
}

void Book_test::Write_file(const std::string& name, const std::string& bytes) {
  std::ofstream file(name, std::ios::binary);
  file << bytes;
}

std::string Book_test::Read_file(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool Book_test::File_exists(const std::string& name) { return std::filesystem::exists(name); }
