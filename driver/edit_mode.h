// Board editing: "edit" and the words that place and remove men up to "end" or ".".
#pragma once

#include "position/table.h"

// The "edit" command on the game position: reads its own words until "end",
// "." or the end of the input.
void Run_edit_mode();

// One edit word on pos; *capitals_black tells the colour of capital letters and
// is set by "c". Returns 1 for the word that ends the editing.
int Apply_edit_word(Table& pos, const char* word, int* capitals_black);

// Brings the rest of the record in line with the edited board: piece sets, the
// men count, the king squares, the three keys and the en-passant flag. The side
// to move and the castling flags stay as they are.
void Finish_editing(Table& pos);
