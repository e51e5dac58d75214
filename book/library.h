// The opening library: the lines of bwhite and bblack held in memory, the
// lookup of the game's next move among them and the library hint.
#pragma once

#include <cstdio>

#include "position/constants.h"
#include "position/table.h"

// The game as the library looks it up: the opponent's moves and the library
// moves as concatenated four-character coordinate moves, and the game's ply
// count, which tells where in a line the next move stands. The driver keeps them.
extern char game_move_string[GAME_MOVE_STRING_SIZE];
extern int game_ply;
// Appends the two square names of a move; a move that no longer fits, or a
// square off the board, leaves the string as it is. Returns 1 when appended.
int Append_game_move(int from, int to);

// The side the engine plays picks the library: bwhite for White, bblack for Black.
extern int engine_side;
// Set once no line continues the game; "new" clears it.
extern int out_of_library;

extern char white_library[LIBRARY_MAX_LINES][LIBRARY_LINE_SIZE];
extern int white_library_lines;
extern char black_library[LIBRARY_MAX_LINES][LIBRARY_LINE_SIZE];
extern int black_library_lines;

// Result of the last lookup: distinct next moves in order of first appearance.
extern Move library_candidates[LIBRARY_MAX_CANDIDATES];
extern int library_candidate_counts[LIBRARY_MAX_CANDIDATES];
extern int library_candidate_last;  // index of the last candidate, -1 for none

// Reads both files; 1 when both opened, 0 (and both libraries empty) otherwise.
int Load_opening_library();

// One file's lines into the rows; returns how many. Only lines ended by a newline
// count, each cut to LIBRARY_LINE_CHARS. Nothing more is read once the rows are
// full, nor past a line that has not ended within LIBRARY_LINE_SCAN_LIMIT characters.
int Read_library_file(FILE* file, char (*lines)[LIBRARY_LINE_SIZE]);

// Counts (from, to) for the candidate among 0 ... last that has those squares
// and returns 0, or returns 1 when it is new and the caller must append it.
int Count_library_candidate(int last, int from, int to);

// Fills the candidate arrays from the lines that continue game_move_string;
// returns the number of candidates.
int Gather_library_candidates(const char (*lines)[LIBRARY_LINE_SIZE], int line_count);

// The library move for the side to move of pos, drawn by weight among the lines
// of the engine's side, after printing the candidate lines. When no line
// continues the game, or the drawn move is no legal move of pos (library moves
// carry no promotion), out_of_library becomes 1 and the empty move is returned.
Move Choose_library_move(const Table& pos);

// Prints "Hint: " and the first continuation in the other side's library when
// the game position can play it, or nothing.
void Library_hint(const Table& game);

// The library step of the machine's move: while the game is in the library,
// the move to play on pos, with the castling marker a library castling carries;
// returns 1 with *move. Returns 0 when the machine must search, having logged
// the game's departure from the library when it happened just now.
int Next_library_move(const Table& pos, Move* move);
