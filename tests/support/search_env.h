// Shared set-up of the search tests: the start-up tables, a quiet standard input,
// a reset of the search state and colour-mirrored positions.
#pragma once

#include <string>

#include "position/table.h"

// The tables the evaluation and the searches read, built once per program.
void Prepare_engine();

// Standard input replaced by an empty pipe for the object's lifetime, so that the
// input poll sees nothing while a search runs.
class Quiet_input {
 public:
  Quiet_input();
  ~Quiet_input();
  Quiet_input(const Quiet_input&) = delete;
  Quiet_input& operator=(const Quiet_input&) = delete;

 private:
  int saved_fd_;
  int pipe_fds_[2];
};

// Search state as the machine's move leaves it before a root search, with an
// allotment that never runs out.
void Reset_search_state(int iteration_depth);

// A position from FEN; fails the calling test when the FEN is malformed.
Table Position(const std::string& fen);

// The placement of a record as FEN, side field included.
std::string Fen_of(const Table& pos);

// The board turned top to bottom with the colours exchanged and the other side to move.
Table Colour_mirror(const Table& pos);
