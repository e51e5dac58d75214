/*
 * Replays the words sent to the engine through the engine's own reading rules, to predict what
 * each command does to the game. Queue appends words; Run_next takes one loop word, reads the
 * arguments its command reads through Read_word_argument or Read_int_argument, and updates the
 * Table copy, force mode and depth limit. A failed integer read hands its word back through
 * given_back_, so the next read of either kind gets it first. ran_out_ is cleared at the start of
 * each Run_next and marks the result incomplete when the queue empties inside a command.
 */
#include "tests/robust/game_mirror.h"

#include <cstring>

#include "driver/edit_mode.h"
#include "driver/user_moves.h"
#include "driver/word_input.h"
#include "position/geometry.h"
#include "position/globals.h"

namespace {

// Words in this list that Run_next has no branch of its own for are marked incomplete instead of
// run.
const char* const COMMAND_WORDS[] = {
    "xboard", "accepted", "post", "done", "myname", "new", "perfttest", "edit", "hard",
    "protover", "sd", "easy", "st", "hint", "table", "force", "perft", "analyze", "time",
    "otim", "result", "createbook", "level", "all_moves", "strong", "go", "white", "black",
    // Test modes and the end of the game are never sent as noise either.
    "epdtest", "test", "evaltest", "qevaltest", "quit"};

bool Is(const std::string& word, const char* command) { return Equal_ignoring_case(word.c_str(), command); }

std::string Cut(const std::string& word, std::size_t size) {
  // Keeps at most size - 1 characters, as a C buffer of size bytes with its terminator would; with
  // size 8, "abcdefghij" becomes "abcdefg". size must be at least 1.
  return word.size() > size - 1 ? word.substr(0, size - 1) : word;
}

// A move counts as a promotion when posInfo has either colour bit set.
bool Is_promotion(const Move& m) { return (m.posInfo & (WHITE_BIT | BLACK_BIT)) != 0; }

const char* Promotion_letter(int code) {
  switch (code) {
    case WHITE_QUEEN: case BLACK_QUEEN: return "q";
    case WHITE_ROOK: case BLACK_ROOK: return "r";
    case WHITE_BISHOP: case BLACK_BISHOP: return "b";
    case WHITE_KNIGHT: case BLACK_KNIGHT: return "n";
    // Any other code gives no letter, so Move_word prints just the two squares.
    default: return "";
  }
}

int Square_of(const std::string& word, std::size_t at) { return Square_from_name(word.substr(at, 2).c_str()); }

// Two squares and one character or none: refused aloud when not exactly a legal move.
bool In_move_form(const std::string& word) {
  if (word.size() != 4 && word.size() != 5) return false;
  // A result of 0 from Square_from_name is taken as no square.
  return Square_of(word, 0) != 0 && Square_of(word, 2) != 0;
}

}  // namespace

bool Is_command_word(const std::string& word) {
  for (const char* command : COMMAND_WORDS)
    if (Is(word, command)) return true;
  return false;
}

std::string Move_word(const Move& m) {
  std::string word = std::string(square_names[m.posFrom]) + square_names[m.posTo];
  if (Is_promotion(m)) word += Promotion_letter(m.posInfo);
  return word;
}

Game_mirror::Game_mirror() {
  pos_.Set_start_position();
  depth_limit_ = DEFAULT_DEPTH_LIMIT;
}

void Game_mirror::Queue(const std::vector<std::string>& words) {
  words_.insert(words_.end(), words.begin(), words.end());
}

bool Game_mirror::Next_loop_word(std::string* word) {
  if (has_given_back_) {
    has_given_back_ = false;
    *word = Cut(given_back_, STROKA_SIZE);
    return true;
  }
  return Read_word_argument(word, STROKA_SIZE);
}

bool Game_mirror::Read_word_argument(std::string* word, std::size_t size, char* last_char) {
  std::string whole;
  if (has_given_back_) {
    has_given_back_ = false;
    whole = given_back_;
  } else if (!words_.empty()) {
    whole = words_.front();
    words_.pop_front();
  } else {
    // Setting ran_out_ lets Run_next and Edit mark the result incomplete after the command's
    // branch has finished.
    ran_out_ = true;
    return false;
  }
  *word = Cut(whole, size);
  // last_char comes from the uncut word, so a long word ending in '}' still closes a "result"
  // comment.
  if (last_char != nullptr) *last_char = whole.empty() ? '\0' : whole.back();
  return true;
}

bool Game_mirror::Read_int_argument(int* value) {
  std::string word;
  if (!Read_word_argument(&word, STROKA_SIZE)) return false;
  if (Parse_int(word.c_str(), value)) return true;
  // The word that is not a number becomes the next word read: after "sd foo", "foo" is the next
  // loop word.
  given_back_ = word;
  has_given_back_ = true;
  return false;
}

std::vector<Move> Game_mirror::Legal_moves() const {
  // Generation runs on a copy so pos_ is untouched; the global cur_move_list is pointed at a local
  // list, which the generator fills.
  Table scratch = pos_;
  Move_list list;
  cur_move_list = &list;
  scratch.Gen_legal_moves(scratch.side_to_move);
  // The list's moves start at index 1, so count moves are copied from moves + 1.
  return std::vector<Move>(list.moves + 1, list.moves + 1 + list.count);
}

bool Game_mirror::Find_printed_move(const std::string& word, Move* found) const {
  for (const Move& m : Legal_moves()) {
    if (Move_word(m) == word) {
      *found = m;
      return true;
    }
  }
  return false;
}

void Game_mirror::Play(const Move& m) {
  pos_.Make_move(m.posFrom, m.posTo, m.posInfo);
  Give_turn_away();
}

bool Game_mirror::Play_user_word(const std::string& word) {
  if (word.size() != 4 && word.size() != 5) return false;
  const int from = Square_of(word, 0);
  const int to = Square_of(word, 2);
  if (from == 0 || to == 0) return false;
  for (Move m : Legal_moves()) {
    if (m.posFrom != from || m.posTo != to) continue;
    // A fifth letter only names a promotion's piece; none makes a queen.
    if (Is_promotion(m)) {
      // The first generated promotion with these squares is rewritten to the named piece; a code
      // of 0 for an unknown letter refuses the whole word.
      m.posInfo = Promotion_code(word.size() == 5 ? word[4] : 'q', pos_.side_to_move);
      if (m.posInfo == 0) return false;
    } else if (word.size() == 5) {
      // A fifth letter on a move that is no promotion refuses the word without trying other moves.
      return false;
    }
    Play(m);
    return true;
  }
  return false;
}

void Game_mirror::New_game() {
  pos_.Set_start_position();
  force_mode_ = 0;
  depth_limit_ = DEFAULT_DEPTH_LIMIT;
}

void Game_mirror::Edit(Unit_result* result) {
  int capitals_black = 0;
  std::string word;
  while (Read_word_argument(&word, WORD_ARG_SIZE)) {
    // Apply_edit_word returning true ends edit mode; capitals_black carries state from word to
    // word.
    if (Apply_edit_word(pos_, word.c_str(), &capitals_black)) break;
  }
  // Finish_editing runs even when the words ran out inside edit mode.
  if (ran_out_) result->incomplete = true;
  Finish_editing(pos_);
}

Unit_result Game_mirror::Run_next() {
  Unit_result result;
  ran_out_ = false;
  std::string word;
  if (!Next_loop_word(&word)) return result;
  int value = 0;
  std::string argument;
  char last = '\0';
  // These commands change nothing the mirror tracks; "exit" is handled here though it is not in
  // COMMAND_WORDS.
  if (Is(word, "xboard") || Is(word, "accepted") || Is(word, "post") || Is(word, "done") ||
      Is(word, "myname") || Is(word, "hard") || Is(word, "easy") || Is(word, "table") ||
      Is(word, "all_moves") || Is(word, "exit")) {
  } else if (Is(word, "new")) {
    New_game();
  } else if (Is(word, "edit")) {
    Edit(&result);
  } else if (Is(word, "protover")) {
    if (Read_word_argument(&argument, WORD_ARG_SIZE)) result.feature_pairs = 1;
  } else if (Is(word, "sd")) {
    // A bad number leaves depth_limit_ as it was and gives its word back.
    if (Read_int_argument(&value)) depth_limit_ = value;
  } else if (Is(word, "st") || Is(word, "time") || Is(word, "otim") || Is(word, "strong")) {
    Read_int_argument(&value);
  } else if (Is(word, "hint")) {
    result.kind = Unit_kind::hint;
  } else if (Is(word, "force")) {
    force_mode_ = 1;
  } else if (Is(word, "analyze")) {
    result.kind = Unit_kind::analyze;
  } else if (Is(word, "result")) {
    if (Read_word_argument(&argument, STROKA_SIZE)) {
      // After the result word, words are skipped up to one ending in '}': "result 1-0 {White
      // wins}" reads "1-0", then "{White", then "wins}". With no '}' the words run out and the
      // result is incomplete.
      do {
        if (!Read_word_argument(&argument, STROKA_SIZE, &last)) break;
      } while (last != '}');
    }
  } else if (Is(word, "level")) {
    // Reads an integer, a word and an integer; a failed first integer stops there and gives its
    // word back.
    if (Read_int_argument(&value) && Read_word_argument(&argument, WORD_ARG_SIZE)) Read_int_argument(&value);
  } else if (Is(word, "go")) {
    force_mode_ = 0;
    result.kind = Unit_kind::answered;
  } else if (Is(word, "white")) {
    pos_.side_to_move = WHITE;
  } else if (Is(word, "black")) {
    pos_.side_to_move = BLACK;
  } else if (Is_command_word(word)) {
    // Commands the fuzzer never sends; reaching one is a fault of the test.
    result.incomplete = true;
  } else if (Play_user_word(word)) {
    // In force mode a legal user move is played but gets no answer.
    if (!force_mode_) result.kind = Unit_kind::answered;
  } else if (In_move_form(word)) {
    result.errors.push_back("Illegal move: " + word);
  } else {
    result.errors.push_back("Error (unknown command): " + word);
  }
  if (ran_out_) result.incomplete = true;
  return result;
}
