#include "book/library.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "book/book_random.h"
#include "book/move_text.h"
#include "platform/output.h"
#include "platform/regular_file.h"
#include "position/geometry.h"
#include "position/globals.h"
#include "position/print.h"

char game_move_string[GAME_MOVE_STRING_SIZE] = "";
int game_ply = 0;
int engine_side = 0;
int out_of_library = 0;

char white_library[LIBRARY_MAX_LINES][LIBRARY_LINE_SIZE];
int white_library_lines = 0;
char black_library[LIBRARY_MAX_LINES][LIBRARY_LINE_SIZE];
int black_library_lines = 0;

Move library_candidates[LIBRARY_MAX_CANDIDATES];
int library_candidate_counts[LIBRARY_MAX_CANDIDATES];
int library_candidate_last = -1;

namespace {

void Report_loaded(const char* name, int line_count) {
  Print_and_log(std::string("Find library ") + name);
  Log_only("Find lines:" + std::to_string(line_count));
  Seed_book_random_from_time();
}

// A file that cannot be opened or read counts as missing: both libraries stay
// empty, whichever file failed.
int Fail_to_load(const char* name) {
  white_library_lines = 0;
  black_library_lines = 0;
  Print_and_log(std::string("Can not open library ") + name);
  return 0;
}

bool Has_move_shape(const char* text) {
  return Is_file_letter(text[0]) && Is_rank_digit(text[1]) && Is_file_letter(text[2]) &&
         Is_rank_digit(text[3]);
}

const Move EMPTY_MOVE = {0, 0, 0};

Move Leave_library() {
  out_of_library = 1;
  return EMPTY_MOVE;
}

// The generated move with these squares, or the empty move.
Move Find_legal_move(const Table& pos, int from, int to) {
  Table scratch = pos;
  Move_list legal;
  Move_list* const saved_list = cur_move_list;
  cur_move_list = &legal;
  scratch.Gen_legal_moves(scratch.side_to_move);
  cur_move_list = saved_list;
  for (int i = 1; i <= legal.count; ++i) {
    if (legal.moves[i].posFrom == from && legal.moves[i].posTo == to) return legal.moves[i];
  }
  return EMPTY_MOVE;
}

int Castling_marker(const Table& pos, const Move& move) {
  if (move.posFrom == E1 && pos.Array[E1] == WHITE_KING) {
    if (move.posTo == G1) return BOOK_WHITE_SHORT_CASTLE;
    if (move.posTo == C1) return BOOK_WHITE_LONG_CASTLE;
  }
  if (move.posFrom == E8 && pos.Array[E8] == BLACK_KING) {
    if (move.posTo == G8) return BOOK_BLACK_SHORT_CASTLE;
    if (move.posTo == C8) return BOOK_BLACK_LONG_CASTLE;
  }
  return 0;
}

}  // namespace

int Append_game_move(int from, int to) {
  if (!Is_playing_square(from) || !Is_playing_square(to)) return 0;
  std::size_t length = std::strlen(game_move_string);
  if (length + 4 >= sizeof(game_move_string)) return 0;
  std::memcpy(game_move_string + length, square_names[from], 2);
  std::memcpy(game_move_string + length + 2, square_names[to], 2);
  game_move_string[length + 4] = '\0';
  return 1;
}

int Load_opening_library() {
  FILE* white_file = Open_regular_file(LIBRARY_WHITE_FILE, REGULAR_READ);
  if (white_file == nullptr) return Fail_to_load(LIBRARY_WHITE_FILE);
  FILE* black_file = Open_regular_file(LIBRARY_BLACK_FILE, REGULAR_READ);
  // Something under the name that is no file (a directory, a FIFO, a device)
  // fails like a file that cannot be read: once the white file has been read.
  const bool black_refused = black_file == nullptr && Name_taken(LIBRARY_BLACK_FILE);
  if (black_file == nullptr && !black_refused) {
    std::fclose(white_file);
    return Fail_to_load(LIBRARY_BLACK_FILE);
  }

  white_library_lines = Read_library_file(white_file, white_library);
  const bool white_unreadable = std::ferror(white_file) != 0;
  std::fclose(white_file);
  if (white_unreadable) {
    if (black_file != nullptr) std::fclose(black_file);
    return Fail_to_load(LIBRARY_WHITE_FILE);
  }
  out_of_library = 0;
  Report_loaded(LIBRARY_WHITE_FILE, white_library_lines);
  if (black_refused) return Fail_to_load(LIBRARY_BLACK_FILE);

  black_library_lines = Read_library_file(black_file, black_library);
  const bool black_unreadable = std::ferror(black_file) != 0;
  std::fclose(black_file);
  if (black_unreadable) return Fail_to_load(LIBRARY_BLACK_FILE);
  Report_loaded(LIBRARY_BLACK_FILE, black_library_lines);
  return 1;
}

// Skipping an overlong line to its end could mean reading a huge or endless
// file for a line that is never used.
int Read_library_file(FILE* file, char (*lines)[LIBRARY_LINE_SIZE]) {
  int line_count = 0;
  int column = 0;  // characters stored of the current line
  int length = 0;  // characters read of it
  int c;
  while (line_count < LIBRARY_MAX_LINES && (c = std::getc(file)) != EOF) {
    if (c == '\n') {
      lines[line_count][column] = '\0';
      ++line_count;
      column = 0;
      length = 0;
      continue;
    }
    if (++length > LIBRARY_LINE_SCAN_LIMIT) break;
    if (c == '\r') {
      // Files written on Windows read as they do in text mode there.
    } else if (column < LIBRARY_LINE_CHARS) {
      lines[line_count][column] = static_cast<char>(c);
      ++column;
    }
  }
  return line_count;
}

int Count_library_candidate(int last, int from, int to) {
  for (int i = 0; i <= last && i < LIBRARY_MAX_CANDIDATES; ++i) {
    if (library_candidates[i].posFrom == from && library_candidates[i].posTo == to) {
      ++library_candidate_counts[i];
      return 0;
    }
  }
  return 1;
}

int Gather_library_candidates(const char (*lines)[LIBRARY_LINE_SIZE], int line_count) {
  library_candidate_last = -1;
  // game_ply can run ahead of the move string (searched moves are not
  // appended), so the next move's offset may lie past any stored line.
  if (game_ply < 0 || game_ply > LIBRARY_LINE_CHARS / LIBRARY_MOVE_CHARS) return 0;
  const size_t offset = static_cast<size_t>(game_ply) * LIBRARY_MOVE_CHARS;

  for (int i = 0; i < line_count && library_candidate_last < LIBRARY_MAX_CANDIDATES - 1; ++i) {
    const char* line = lines[i];
    if (std::strncmp(game_move_string, line, offset) != 0) continue;
    if (std::strlen(line) < offset + LIBRARY_MOVE_CHARS) continue;
    const char* next = line + offset;
    if (!Has_move_shape(next)) continue;
    const int from = Square_from_text(next);
    const int to = Square_from_text(next + 2);
    if (Count_library_candidate(library_candidate_last, from, to) == 1) {
      ++library_candidate_last;
      library_candidates[library_candidate_last] = Move{from, to, 0};
      library_candidate_counts[library_candidate_last] = 1;
    }
  }
  return library_candidate_last + 1;
}

Move Choose_library_move(const Table& pos) {
  const int candidate_count = engine_side == WHITE
                                  ? Gather_library_candidates(white_library, white_library_lines)
                                  : Gather_library_candidates(black_library, black_library_lines);
  if (candidate_count == 0) return Leave_library();

  int running_sums[LIBRARY_MAX_CANDIDATES];
  int total = 0;
  for (int i = 0; i < candidate_count; ++i) {
    total += library_candidate_counts[i];
    running_sums[i] = total;
  }
  for (int i = 0; i < candidate_count; ++i) {
    Print_piece(std::to_string(i + 1) + " ");
    Print_move(library_candidates[i].posFrom, library_candidates[i].posTo, 0);
    Print_piece(" " + std::to_string(library_candidate_counts[i]) + " ");
    Print_end_line();
  }

  const int r = Book_random() % total + 1;
  int chosen = 0;
  while (running_sums[chosen] < r) ++chosen;
  const Move& move = library_candidates[chosen];

  // A damaged line, or a board changed by editing, must not put an impossible
  // move on the game board.
  const Move legal = Find_legal_move(pos, move.posFrom, move.posTo);
  if (legal.posFrom == 0 || legal.posInfo != 0) return Leave_library();
  return move;
}

void Library_hint(const Table& game) {
  const int candidate_count = engine_side == WHITE
                                  ? Gather_library_candidates(black_library, black_library_lines)
                                  : Gather_library_candidates(white_library, white_library_lines);
  if (candidate_count == 0) return;
  // The game may have left the board its move string describes (an edited
  // position, a damaged line): a hint the front end cannot play is no hint.
  const Move legal = Find_legal_move(game, library_candidates[0].posFrom, library_candidates[0].posTo);
  if (legal.posFrom == 0 || legal.posInfo != 0) return;
  Print_piece("Hint: ");
  Print_move(library_candidates[0].posFrom, library_candidates[0].posTo, 0);
  Print_end_line();
}

int Next_library_move(const Table& pos, Move* move) {
  engine_side = pos.side_to_move;
  if (out_of_library) return 0;
  Move chosen = Choose_library_move(pos);
  if (out_of_library) {
    Log_only("OPEN BOOK DO NOT");
    return 0;
  }
  chosen.posInfo = Castling_marker(pos, chosen);
  *move = chosen;
  return 1;
}
