// Process-wide tables of the position subsystem. Defined in globals.cpp; the
// Init_... calls that fill them run in the order main lists them.
#pragma once

#include <cstdint>

#include "position/constants.h"
#include "position/table.h"

// Fixed geometry by board index (a8 = 21 ... h1 = 98).
extern const int file_index[BOARD_SQUARES];
extern const int rank_index[BOARD_SQUARES];
extern const int row_index[BOARD_SQUARES];
extern const int diag9_index[BOARD_SQUARES];
extern const int diag11_index[BOARD_SQUARES];
extern const int square_colour[BOARD_SQUARES];
extern const int square_of_bit[64];
extern const char* const square_names[BOARD_SQUARES];
extern const int empty_board[BOARD_SQUARES];
extern const int start_board[BOARD_SQUARES];

// Filled by Init_attack_masks and Init_square_relations.
extern uint64_t square_mask[BOARD_SQUARES];
extern uint64_t bit_mask[64];
extern uint64_t knight_mask[BOARD_SQUARES];
extern uint64_t king_mask[BOARD_SQUARES];
extern int reach_table[BOARD_SQUARES][BOARD_SQUARES];
// Every square that shares a file or a rank (file_rank_mask), or a diagonal
// (diagonal_mask), with the square, the square itself included: the sliders
// that can reach it stand there.
extern uint64_t file_rank_mask[BOARD_SQUARES];
extern uint64_t diagonal_mask[BOARD_SQUARES];
// The step from a king square toward another square along the line they share,
// 0 when they share none (a square on the king's file counts as a file square
// before a rank, a diagonal one as -9/+9 before -11/+11).
extern int8_t line_step[BOARD_SQUARES][BOARD_SQUARES];

// Zobrist numbers, filled by Init_hash and Init_pawn_hash. Rows: white pawn,
// knight, bishop, rook, queen, king, then the black ones.
extern uint32_t zobrist_lock[12][BOARD_SQUARES];
extern uint32_t zobrist_index[12][BOARD_SQUARES];
extern uint32_t zobrist_pawn[2][BOARD_SQUARES];

// Game history.
extern int game_history_boards[GAME_HISTORY_SIZE][BOARD_SQUARES];
extern int game_history_sides[GAME_HISTORY_SIZE];
// Position_rights of each stored position (position/history.h).
extern int game_history_rights[GAME_HISTORY_SIZE];
extern int game_history_last;

// The generators' shared state.
extern Move_list* cur_move_list;
extern int gen_from;

// The search's part of the move maker's error report: its node count and, for a
// white promotion, the line it was following. The search sits above the move
// maker, so it installs this at start-up (Init_search_report); nullptr adds nothing.
using Search_context_report = void (*)(bool white);
extern Search_context_report search_context_report;
