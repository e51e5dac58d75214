// Test files of positions, one a line, as the three test modes read them, and
// the placement parser that turns a line's first field into a position.
#pragma once

#include <cstdio>

#include "position/constants.h"
#include "position/table.h"

struct Test_file {
  std::FILE* file;
  const char* name;           // for the message that ends an endless line
  char line[TEST_LINE_SIZE];  // the current line, zero-terminated, without its line end
  int length;
  int at_end;  // the file (or a 0xFF byte) ended the current line
};

// 1 when the name is a regular file that could be opened for reading.
int Open_test_file(Test_file& test, const char* name);
void Close_test_file(Test_file& test);
// Moves on to the next line of at least min_length characters and returns 1, or
// returns 0 when a short line (an empty one included) ends the file, or when a
// line has not ended within TEST_LINE_SCAN_LIMIT characters: one line then says
// that the rest of the file is not read.
int Next_test_line(Test_file& test, int min_length);

// Puts the men of the placement at the start of line (up to the first blank or the
// line's end) on a position that Clear_table has just emptied; the mirrored form
// reflects ranks and exchanges colours. side_to_move is the side the caller will
// give the position. Returns 1 for eight ranks of eight squares with one king of
// each colour, no pawn on the first or last rank and the side not to move out of
// check; otherwise prints one line saying why and returns 0, and the position is
// not to be used.
int Parse_placement(const char* line, Table& pos, int side_to_move);
int Parse_placement_mirrored(const char* line, Table& pos, int side_to_move);

// The line that refuses a test position, with the line's placement; returns 0.
int Refuse_test_position(const char* line, const char* reason);
