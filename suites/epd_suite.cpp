/*
 * Runs an EPD best-move suite. Each line gives a board, a side to move, an en-passant square and
 * the solution words after "bm ". The position is searched by Deepen for the allotted time, and
 * the move left in slot 1 of the root list is judged against those words. Epd_run carries the
 * board, the root list and the tallies from Test_position through Search_position and
 * Judge_position to Print_summary.
 */
#include "suites/epd_suite.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "book/library.h"
#include "platform/clock.h"
#include "platform/output.h"
#include "position/geometry.h"
#include "position/globals.h"
#include "position/hash.h"
#include "position/pawn_hash.h"
#include "position/pieces.h"
#include "position/print.h"
#include "search/iterate.h"
#include "search/ordering.h"
#include "search/search_globals.h"
#include "suites/suite_lines.h"

namespace {

constexpr int RANK_6 = 2;  // rank_index counts from the 8th rank down
constexpr int RANK_3 = 5;
constexpr const char* BEST_MOVE_OPCODE = "bm ";

// Capture marks, check signs, ';' and castling letters are dropped, so "Nxf3+" is kept as "Nf3";
// lower-case 'b' is already kept as a file letter.
bool Kept_character(char c) {
  return (c >= 'a' && c <= 'h') || (c >= '1' && c <= '8') || c == 'K' || c == 'Q' || c == 'R' || c == 'B' ||
         c == 'N' || c == 'k' || c == 'q' || c == 'r' || c == 'n' || c == '=';
}

// The capital letter of a man's kind; 0 for a pawn or anything else.
char Kind_letter(int code) {
  switch (code) {
    case WHITE_KING: case BLACK_KING: return 'K';
    case WHITE_QUEEN: case BLACK_QUEEN: return 'Q';
    case WHITE_ROOK: case BLACK_ROOK: return 'R';
    case WHITE_BISHOP: case BLACK_BISHOP: return 'B';
    case WHITE_KNIGHT: case BLACK_KNIGHT: return 'N';
    default: return 0;
  }
}

// A white man answers to its capital only, a black one to its letter in either case.
bool Letter_names(char letter, int code) {
  const char kind = Kind_letter(code);
  if (kind == 0) return false;
  if (letter == kind) return true;
  return b_figure(code) && letter == kind - 'A' + 'a';
}

bool Names_square(const char* text, int sq) {
  return sq >= 0 && sq < BOARD_SQUARES && text[0] == square_names[sq][0] && text[1] == square_names[sq][1] &&
         text[0] != ' ';
}

// file_index counts the a-file as 1, so 'c' wants 3; rank_index counts down from the 8th rank, so
// '6' gives '8' - '6' = 2, the value of RANK_6.
bool Is_file_of(char c, int sq) { return c >= 'a' && c <= 'h' && c - 'a' + 1 == file_index[sq]; }
bool Is_rank_of(char c, int sq) { return c >= '1' && c <= '8' && '8' - c == rank_index[sq]; }

void Print_list_of(const int* results, int count, int wanted) {
  std::string numbers;
  for (int n = 1; n <= count; ++n)
    if (results[n] == wanted) numbers += std::to_string(n) + " ";
  Print_and_log(numbers);
}

// The product is taken in 64 bits, so a large count saturates at UINT32_MAX, the value of
// NO_TIME_LIMIT, instead of wrapping; zero or fewer seconds give 0, which Allotment_used_up meets
// at once.
uint32_t Time_limit_of(int seconds) {
  if (seconds <= 0) return 0;
  const uint64_t ms = static_cast<uint64_t>(seconds) * EPD_MS_PER_SECOND;
  return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

// What the test keeps over the positions of one run.
struct Epd_run {
  Table pos;
  Move_list list;
  Epd_solutions solutions;
  int results[EPD_MAX_POSITIONS + 1];  // by position number: 1 solved, -1 not
  int positions = 0;
  int errors = 0;
  uint32_t max_speed = 0;
  uint32_t min_speed = 0;
  uint64_t speed_sum = 0;
};

// stop_search is cleared because Search_must_stop returns at once while it is 1, as a stop in the
// previous position leaves it; the node count and the clock restart so that the speed belongs to
// this position.
void Search_position(Epd_run& run) {
  TotalNodes = 0;
  ply = 0;
  Clear_pv_table();
  time_begin = Tick_count();
  stop_search = 0;
  Print_and_log("zapuskaem analiz.........");
  // Every depth with one window wide enough for any score, its time in milliseconds.
  const Deepening_plan plan = {EPD_MAX_DEPTH, false, {-EPD_WINDOW, EPD_WINDOW}, 1, false, false,
                                time_limit};
  Deepen(run.pos, &run.list, plan);
}

// A position that could not be set up, or that has no legal move, is an error
// with an empty move; its speed counts like that of any position not searched.
void Judge_position(Epd_run& run, bool set_up) {
  const bool has_move = set_up && run.list.count >= 1;
  Print_piece("move: ");
  if (has_move) Print_move(run.list.moves[1].posFrom, run.list.moves[1].posTo, run.list.moves[1].posInfo);
  const bool solved = has_move && Move_matches_any(run.pos, run.list.moves[1], run.solutions);
  Print_piece(solved ? "Ok " : "Error ");
  run.results[run.positions] = solved ? 1 : -1;
  if (!solved) ++run.errors;

  // Nodes per millisecond are thousands of nodes per second: 3000000 nodes in 1500 ms give 2000. A
  // search too short for the clock reads 0 ms, which is raised to 1 to keep the division defined.
  uint32_t ms = Tick_count() - time_begin;
  if (ms == 0) ms = 1;
  const uint32_t speed = TotalNodes / ms;
  Print_piece("Speed: " + std::to_string(speed) + " KNodes/sec");
  Print_end_line();
  if (run.positions == 1) {
    run.max_speed = run.min_speed = speed;
  } else {
    if (speed > run.max_speed) run.max_speed = speed;
    if (speed < run.min_speed) run.min_speed = speed;
  }
  run.speed_sum += speed;
}

void Test_position(Epd_run& run, const char* line) {
  ++run.positions;
  Table& pos = run.pos;
  pos.Clear_table();
  Clear_ordering_tables();
  Print_and_log("");
  Print_and_log(std::to_string(run.positions) + " " + line);

  const char* blank = std::strchr(line, ' ');
  // The side letter follows the first blank; with no blank it is the terminating '\0', and
  // anything but 'w' gives Black.
  const int side_at = blank == nullptr ? static_cast<int>(std::strlen(line)) : static_cast<int>(blank - line) + 1;
  const int side = line[side_at] == 'w' ? WHITE : BLACK;
  pos.side_to_move = side;
  engine_side = side;
  const bool set_up = Parse_placement(line, pos, side) != 0 && Set_en_passant_from_line(line, side_at, pos) != 0;
  if (set_up) pos.Print_table();

  run.list.count = 0;
  Extract_solutions(line, &run.solutions);
  if (set_up) {
    Clear_hash();
    pos.Set_keys();
    // Gen_legal_moves fills the list that cur_move_list names, so it must point at the run's root
    // list first.
    cur_move_list = &run.list;
    pos.Gen_legal_moves(side);
    Print_move_list(run.list);
    Search_position(run);
  } else {
    // The count and the clock still restart, so this line's speed is 0 and not that of the line
    // before.
    TotalNodes = 0;
    time_begin = Tick_count();
  }
  Judge_position(run, set_up);
}

void Print_summary(const Epd_run& run) {
  const uint64_t average = run.positions == 0 ? 0 : run.speed_sum / static_cast<uint64_t>(run.positions);
  Print_and_log("Total: " + std::to_string(run.positions));
  Print_and_log("Solutions: " + std::to_string(run.positions - run.errors));
  Print_and_log("Errors: " + std::to_string(run.errors));
  Print_and_log("MaxSpeed: " + std::to_string(run.max_speed) + " KNodes/sec");
  Print_and_log("MinSpeed: " + std::to_string(run.min_speed) + " KNodes/sec");
  Print_and_log("Speed: " + std::to_string(average) + " KNodes/sec");
  Print_and_log("Solitions");
  Print_list_of(run.results, run.positions, 1);
  Print_and_log("");
  Print_and_log("NoSolitions");
  Print_list_of(run.results, run.positions, -1);
}

}  // namespace

void Extract_solutions(const char* line, Epd_solutions* solutions) {
  solutions->count = 0;
  const char* p = std::strstr(line, BEST_MOVE_OPCODE);
  if (p == nullptr) return;
  p += std::strlen(BEST_MOVE_OPCODE);
  for (;;) {
    // Words end at each single blank, so two blanks make an empty word that takes a slot and never
    // matches; past EPD_MAX_SOLUTIONS the walk goes on and keeps nothing.
    const char* end = std::strchr(p, ' ');
    if (solutions->count < EPD_MAX_SOLUTIONS) {
      char* word = solutions->words[solutions->count++];
      int length = 0;
      for (const char* c = p; *c != '\0' && c != end; ++c) {
        if (!Kept_character(*c)) continue;
        // Doubled, "e8=Q" is kept as "e8==Q" and "dxe8=Q" as "de8==Q", five and six characters, so
        // a promotion never shares the four characters of a form such as "Nbd7".
        const int copies = *c == '=' ? 2 : 1;
        for (int n = 0; n < copies && length < EPD_SOLUTION_SIZE - 1; ++n) word[length++] = *c;
      }
      word[length] = '\0';
    }
    if (end == nullptr) return;
    p = end + 1;
  }
}

// The kept length picks the form: 6 is a pawn capture with promotion (origin file, target,
// promoted man), 5 a pawn push with promotion, 4 a man with its file or rank of origin ("Nbd7",
// "R1e2"), 3 a man ("Nf3") or a pawn capture named by its file ("ed5"), and 2 a pawn move to the
// square. The promotion letter is read against posInfo as a man's code.
int Move_matches_solution(const Table& pos, const Move& m, const char* s) {
  const int man = pos.Array[m.posFrom];
  switch (std::strlen(s)) {
    case 6:
      return Letter_names(s[5], m.posInfo) && Names_square(s + 1, m.posTo) && Is_pawn(man) &&
             Is_file_of(s[0], m.posFrom);
    case 5:
      return Letter_names(s[4], m.posInfo) && Names_square(s, m.posTo) && Is_pawn(man);
    case 4:
      return Names_square(s + 2, m.posTo) && Letter_names(s[0], man) &&
             (Is_file_of(s[1], m.posFrom) || Is_rank_of(s[1], m.posFrom));
    case 3:
      return Names_square(s + 1, m.posTo) &&
             (Letter_names(s[0], man) || (Is_pawn(man) && Is_file_of(s[0], m.posFrom)));
    case 2:
      return Names_square(s, m.posTo) && Is_pawn(man);
    default:
      return 0;
  }
}

int Move_matches_any(const Table& pos, const Move& m, const Epd_solutions& solutions) {
  for (int i = 0; i < solutions.count; ++i)
    if (Move_matches_solution(pos, m, solutions.words[i])) return 1;
  return 0;
}

int Set_en_passant_from_line(const char* line, int side_at, Table& pos) {
  pos.ep_flag = 0;
  const int length = static_cast<int>(std::strlen(line));
  for (int k = side_at; k < length; ++k) {
    if (std::strncmp(line + k, BEST_MOVE_OPCODE, std::strlen(BEST_MOVE_OPCODE)) == 0) return 1;
    const int s = Square_from_text(line + k);
    if (s == 0) continue;
    // The double step went from `start` over s to the pawn's square.
    int pawn = 0;
    int start = 0;
    // A step of 10 is one rank toward the 1st. With White to move and e6 named, a black pawn on e5
    // (s + 10) came from e7 (s - 10), and e6 and e7 must be empty. For Black, e3 wants a white
    // pawn on e4, with e3 and e2 empty.
    if (pos.side_to_move == WHITE && rank_index[s] == RANK_6 && pos.Array[s + 10] == BLACK_PAWN) {
      pawn = s + 10;
      start = s - 10;
    } else if (pos.side_to_move == BLACK && rank_index[s] == RANK_3 && pos.Array[s - 10] == WHITE_PAWN) {
      pawn = s - 10;
      start = s + 10;
    }
    if (pawn == 0) return 1;
    if (pos.Array[s] != EMPTY || pos.Array[start] != EMPTY)
      return Refuse_test_position(line, "the en-passant square or the pawn's start square is not empty");
    pos.ep_flag = 1;
    pos.ep_square = pawn;
    return 1;
  }
  return 1;
}

void Run_epd_test(int seconds, const char* file_name) {
  Print_and_log(std::string("EPD-Test: ") + file_name);
  Print_and_log("Time:" + std::to_string(seconds));
  Print_and_log("");
  time_limit = Time_limit_of(seconds);
  Test_file test;
  if (!Open_test_file(test, file_name)) {
    Print_and_log(std::string("Can't find test ") + file_name);
    return;
  }
  // Large: a run keeps a position, a root list and a result per position number.
  static Epd_run run;
  // Being static, the run outlives each call, so its tallies are reset here; results is not, as
  // only slots up to positions are read.
  run.positions = 0;
  run.errors = 0;
  run.max_speed = run.min_speed = 0;
  run.speed_sum = 0;
  while (Next_test_line(test, EPD_MIN_LINE)) {
    // The bound is checked before a line is tested, so results, sized EPD_MAX_POSITIONS + 1, is
    // never written past its end.
    if (run.positions == EPD_MAX_POSITIONS) {
      Print_and_log("Only the first " + std::to_string(EPD_MAX_POSITIONS) + " positions are tested");
      break;
    }
    Test_position(run, test.line);
    if (test.at_end) break;
  }
  Close_test_file(test);
  Print_summary(run);
}
