// The game as the test process expects the engine to hold it. Every word sent
// to the engine runs through the same reading rules here (arguments, words given
// back, cuts), and the position is kept with the engine's own Table code, so
// that each move the engine relays can be checked against the legal moves of
// the position it was made in.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "position/table.h"

enum class Unit_kind {
  quiet,     // prints nothing that needs a wait, or only lines the mirror predicts
  hint,      // may print a "Hint: " line, which must name a legal move
  answered,  // the machine answers: "go", or a user move outside force mode
  analyze,   // the machine's move on a copy of the game
};

struct Unit_result {
  Unit_kind kind = Unit_kind::quiet;
  std::vector<std::string> errors;  // the "Error (unknown command): " and "Illegal move: " lines it prints
  int feature_pairs = 0;            // "protover" answers
  bool incomplete = false;          // the words ran out inside a command
};

// The engine's known command words, matched without regard to case.
bool Is_command_word(const std::string& word);

// The word the engine prints for a move: from, to and any promotion letter.
std::string Move_word(const Move& m);

class Game_mirror {
 public:
  Game_mirror();

  // Words in the order they are sent.
  void Queue(const std::vector<std::string>& words);
  bool Has_words() const { return has_given_back_ || !words_.empty(); }
  // Runs the next loop word together with the arguments its command reads.
  Unit_result Run_next();

  // The legal moves of the side to move, as the loop generates them.
  std::vector<Move> Legal_moves() const;
  // The legal move the engine prints as word; false when there is none.
  bool Find_printed_move(const std::string& word, Move* found) const;
  void Play(const Move& m);
  void Give_turn_away() { pos_.side_to_move = 1 - pos_.side_to_move; }

  const Table& Position() const { return pos_; }
  int Depth_limit() const { return depth_limit_; }
  int Force_mode() const { return force_mode_; }

 private:
  bool Next_loop_word(std::string* word);
  bool Read_word_argument(std::string* word, std::size_t size, char* last_char = nullptr);
  bool Read_int_argument(int* value);
  bool Play_user_word(const std::string& word);
  void New_game();
  void Edit(Unit_result* result);

  std::deque<std::string> words_;
  std::string given_back_;
  bool has_given_back_ = false;
  bool ran_out_ = false;

  Table pos_;
  int force_mode_ = 0;
  int depth_limit_ = 0;
};
