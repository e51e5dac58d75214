// Leaf counts of the legal move tree: the recursion is Table::Perft; these run it
// over a test file ("perfttest") and on the game position ("perft").
#pragma once

#include <cstdint>

#include "position/table.h"

// Leaves counted by Table::Perft; callers set it to 0 before a count. Held in 64
// bits because deep counts pass 2^32; TotalNodes receives its low 32 bits.
extern uint64_t perft_leaves;
// Tick count at the start of a perft run; each depth's line gives the time since.
extern uint32_t perft_start;

// Counts depths 1 to 6 of the position whose placement starts the line, White
// to move, without castling rights or en-passant square. The flag is not read.
void Perft_position(const char* line, int flag);
// Perft_position on every line of the file that holds a position.
void Run_perft_test(const char* file_name, int flag);
// Counts depths 1 to max_depth of the position with its own flags, one line a depth.
void Perft_depths(Table& pos, int max_depth);
// The command loop's "perft": depths 1 to 7 of the game position, which is left as it was.
void Perft_command(Table& game);
