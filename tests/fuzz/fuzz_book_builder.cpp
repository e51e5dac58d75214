// The book builder over any PGN text. Whatever the games hold, every line it
// appends to the library files is a run of coordinate moves. (A result letter
// inside a game's moves sends the moves that follow to other files, whose lines
// then need not begin at a game's start nor end at its ply limit.)
#include <cstdlib>
#include <string>

#include "book/book_builder.h"
#include "position/constants.h"
#include "tests/fuzz/harness.h"

namespace {

bool Is_library_text(const std::string& text) {
  std::size_t line_length = 0;
  for (char c : text) {
    if (c == '\n') {
      if (line_length % LIBRARY_MOVE_CHARS != 0) return false;
      line_length = 0;
      continue;
    }
    const bool file_place = line_length % 2 == 0;
    if (file_place ? (c < 'a' || c > 'h') : (c < '1' || c > '8')) return false;
    ++line_length;
  }
  return line_length == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_set_up();
  Fuzz_remove_files();
  Fuzz_write_file("games.pgn", data, size);
  Create_book("games.pgn");
  if (!Is_library_text(Fuzz_read_file(LIBRARY_WHITE_FILE))) std::abort();
  if (!Is_library_text(Fuzz_read_file(LIBRARY_BLACK_FILE))) std::abort();
  return 0;
}
