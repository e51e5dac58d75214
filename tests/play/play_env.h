// Shared pieces of the play tests: an engine driven by scripts, a referee that
// keeps its own copy of the game with the engine's move generator, and the
// table printout of a position as the engine prints it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "position/table.h"
#include "tests/support/engine_process.h"

// The start-up tables the referee and the in-process tests need, built once.
void Prepare_play_tables();

// An engine past its start-up. Every command is sent as one line.
class Engine {
 public:
  explicit Engine(const std::string& ini = "hash: 8\nlog: off\n",
                  const std::map<std::string, std::string>& files = {});
  bool Started() const { return started_; }
  void Send(const std::string& command) { process_.Send(command); }
  void Send_all(const std::vector<std::string>& commands);
  // Every line printed before the answer to "protover 2" (which is consumed).
  // Never use it while the engine searches: any input stops the search.
  std::vector<std::string> Sync(bool* ok = nullptr);
  // Lines up to the first "move " or "resign" line; *last receives that line.
  std::vector<std::string> Until_move(std::string* last, int timeout_ms = 60000);
  // Sends "table" and returns its printout.
  std::vector<std::string> Table_lines();
  Engine_process& Process() { return process_; }

 private:
  Engine_process process_;
  bool started_ = false;
};

// The word after "move " on a move line, without the trailing blank.
std::string Move_word(const std::string& move_line);

// "edit", "#", one word per man of the placement (capitals white, small letters
// black), then ".".
std::vector<std::string> Edit_script(const std::string& placement);

// The lines Table::Print_table prints for the position, captured in this process.
std::vector<std::string> Printed_table(const Table& pos);
// Position from a FEN; an empty record when it is malformed.
Table Fen_position(const std::string& fen);

// The referee's game: legal moves from the engine's own generator, the history
// and the fifty-move count as a front end would keep them.
class Referee {
 public:
  Referee();                               // the initial position
  // Any position, history starting there; its en-passant square is the FEN's
  // fourth field as written.
  explicit Referee(const std::string& fen);
  // Plays a move word; false when it names no legal move.
  bool Play(const std::string& word);
  std::vector<std::string> Legal_words() const;
  bool Has_legal_move() const { return !Legal_words().empty(); }
  // The turn passes without a move, as after a "go" that found none.
  void Pass() { pos_.side_to_move ^= 1; }
  // Whether the word's to-square is occupied or its man is a pawn.
  bool Resets_fifty(const std::string& word) const;
  int Occurrences() const;  // of the current position in the history
  int Fifty() const { return fifty_; }
  const Table& Position() const { return pos_; }

 private:
  // A front end counts a position as the same one only when its side, board,
  // castlings and en-passant square agree. The referee keeps the square by its
  // own rule, as a FEN writes it: only where a pawn may take (a pinned one too).
  struct Seen {
    int side;
    std::vector<int> board;
    std::vector<int> castlings;
    std::string en_passant;
    bool operator==(const Seen& other) const {
      return side == other.side && board == other.board && castlings == other.castlings &&
             en_passant == other.en_passant;
    }
  };
  Seen Seen_of() const;
  std::string En_passant_after(const std::string& word) const;
  Table pos_;
  std::string en_passant_;
  std::vector<Seen> history_;
  int fifty_ = 0;
};

// Plies of quiet moves that never repeat a position and never leave the side to
// move without a legal move, taken greedily in generation order. The last ply
// leaves a position in which no reply mates or stalemates.
std::vector<std::string> Quiet_walk(const std::string& fen, int plies);
