// Board callbacks of the tablebase probe: the index functions locate the men of
// the probed position through these, on a copy of its board.
#pragma once

#include <cstdint>

#include "position/constants.h"

extern int32_t tb_board[BOARD_SQUARES];
extern int32_t tb_swap_colours;
extern int32_t tb_side_white;
extern int32_t tb_side_black;
extern int32_t tb_ep_square;
extern uint32_t tb_index;
extern int32_t tb_cursor;
extern int32_t tb_last_kind;
extern int32_t tb_last_side;
// Tablebase square of each board index: a1 = 0 ... h8 = 63, 0 on the border.
extern const int32_t (&square_to_64)[BOARD_SQUARES];

void Tb_reset_cursor();
void Tb_set_sides();
// Squares are tablebase numbers a1 = 0 ... h8 = 63; 0 when nothing is found.
int Tb_king_square(int side_tag);
int Tb_next_piece(int side_tag, int kind);
int Tb_first_piece(int side_tag, int kind);
int Tb_second_piece(int side_tag, int kind);
int Tb_third_piece(int side_tag, int kind);
int Tb_only_piece(int side_tag, int kind);
