// The EPD best-move test: every position of a suite is searched for a fixed time
// and the move found is judged against the solutions written after "bm ".
#pragma once

#include "position/constants.h"
#include "position/table.h"

// The solution words of one line, each kept to the characters that can name a
// man, a file, a rank or a promotion, with every '=' written twice.
struct Epd_solutions {
  int count;
  char words[EPD_MAX_SOLUTIONS][EPD_SOLUTION_SIZE];
};

// Every blank-separated word after the line's first "bm ", up to the line's end;
// none without "bm ". Words past EPD_MAX_SOLUTIONS are dropped and a word is cut
// after EPD_SOLUTION_SIZE - 1 kept characters.
void Extract_solutions(const char* line, Epd_solutions* solutions);

// 1 when the move, from the position before it is made, matches the kept form of
// one solution word. The matching is loose: a lower-case letter also names a
// black man, and a castling word never matches.
int Move_matches_solution(const Table& pos, const Move& m, const char* solution);
int Move_matches_any(const Table& pos, const Move& m, const Epd_solutions& solutions);

// The en-passant square of the line, read from the side character on (side_at is
// its index) up to "bm ". The first square name found is taken only when a pawn
// of the side not to move stands right behind it; the position's ep_square then
// names that pawn. Otherwise the position gets no en-passant square. Returns 0,
// after the refusing line, when that pawn cannot have just made its double step
// because a man stands on the square it passed or the one it came from.
int Set_en_passant_from_line(const char* line, int side_at, Table& pos);

// The whole suite, each position searched for the given seconds.
void Run_epd_test(int seconds, const char* file_name);

