// Every named constant of the engine lives here, so that one number has one name.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- pieces
constexpr int WHITE_BIT = 0x2000;
constexpr int BLACK_BIT = 0x1000;

constexpr int WHITE_PAWN = 0x2001;
constexpr int WHITE_KNIGHT = 0x2002;
constexpr int WHITE_BISHOP = 0x2004;
constexpr int WHITE_ROOK = 0x2008;
constexpr int WHITE_QUEEN = 0x2010;
constexpr int WHITE_KING = 0x2020;
constexpr int BLACK_PAWN = 0x1040;
constexpr int BLACK_KNIGHT = 0x1080;
constexpr int BLACK_BISHOP = 0x1100;
constexpr int BLACK_ROOK = 0x1200;
constexpr int BLACK_QUEEN = 0x1400;
constexpr int BLACK_KING = 0x1800;
constexpr int EMPTY = 0x4000;
constexpr int OFF_BOARD = 0;

// Kind groups tested with one AND against a board value.
constexpr int WHITE_ROOK_OR_QUEEN = 0x18;
constexpr int WHITE_BISHOP_OR_QUEEN = 0x14;
constexpr int WHITE_PAWN_OR_KING = 0x21;
constexpr int BLACK_ROOK_OR_QUEEN = 0x600;
constexpr int BLACK_BISHOP_OR_QUEEN = 0x500;
constexpr int BLACK_PAWN_OR_KING = 0x840;

constexpr int w_figure(int code) { return code & WHITE_BIT; }
constexpr int b_figure(int code) { return code & BLACK_BIT; }

// A piece-or-side value means Black when it is nonzero and carries no white bit.
constexpr bool Means_black(int piece_or_side) {
  return piece_or_side != 0 && (piece_or_side & WHITE_BIT) == 0;
}

constexpr int WHITE = 0;
constexpr int BLACK = 1;

// ---------------------------------------------------------------- board
constexpr int BOARD_SQUARES = 120;
constexpr int A8 = 21, B8 = 22, C8 = 23, D8 = 24, E8 = 25, F8 = 26, G8 = 27, H8 = 28;
constexpr int A1 = 91, B1 = 92, C1 = 93, D1 = 94, E1 = 95, F1 = 96, G1 = 97, H1 = 98;

// ---------------------------------------------------------------- moves
constexpr int MAX_MOVES = 400;  // slots 0..399; slot 0 unused
constexpr int GAME_HISTORY_SIZE = 500;

// Castling markers carried by moves taken from the opening library.
constexpr int BOOK_WHITE_SHORT_CASTLE = 0x11;
constexpr int BOOK_WHITE_LONG_CASTLE = 0x10;
constexpr int BOOK_BLACK_SHORT_CASTLE = 0x101;
constexpr int BOOK_BLACK_LONG_CASTLE = 0x100;

// Undo record move types.
constexpr int MOVE_QUIET = 0;
constexpr int MOVE_CAPTURE = 1;
constexpr int MOVE_PROMOTION = 2;
constexpr int MOVE_PROMOTION_CAPTURE = 22;
constexpr int MOVE_WHITE_SHORT_CASTLE = 3;
constexpr int MOVE_WHITE_LONG_CASTLE = 4;
constexpr int MOVE_BLACK_SHORT_CASTLE = 5;
constexpr int MOVE_BLACK_LONG_CASTLE = 6;

// ---------------------------------------------------------------- hashing
constexpr int DEFAULT_HASH_MB = 16;
constexpr int HASH_MB_BYTES = 1048576;
// The byte count is kept in 32 bits, so the table stays below 4096 MB.
constexpr int MAX_HASH_MB = 4095;
constexpr int HASH_ENTRY_BYTES = 32;
// The table is cleared in runs of this many entries, one 4096-byte page each:
// only the runs that a store wrote since the last clear are written again.
constexpr uint32_t HASH_REGION_ENTRIES = 128;
constexpr int ZOBRIST_NUMBERS = 2880;  // 24 rows of 120
constexpr int BOUND_EXACT = 0;
constexpr int BOUND_LOWER = 1;
constexpr int BOUND_UPPER = 2;
// Pattern of a cleared transposition-table entry; 5 is no side, so no probe matches it.
constexpr uint32_t EMPTY_ENTRY_LOCK = 777;
constexpr int EMPTY_ENTRY_DRAFT = -50;
constexpr int EMPTY_ENTRY_BOUND = 100;
constexpr int EMPTY_ENTRY_SCORE = 220;
constexpr int EMPTY_ENTRY_SIDE = 5;
constexpr int PAWN_TABLE_MB = 2;
constexpr int PAWN_ENTRY_BYTES = 168;

// ---------------------------------------------------------------- search
constexpr int MAX_PLY = 50;
constexpr int MATE_SCORE = 600000;
constexpr int DRAW_SCORE = 0;
constexpr int INFINITY_SCORE = 60000001;
constexpr int TB_MAX_MEN = 5;

// ---------------------------------------------------------------- evaluation
constexpr int PAWN_VALUE = 100;
constexpr int KNIGHT_VALUE = 300;
constexpr int BISHOP_VALUE = 300;
constexpr int ROOK_VALUE = 500;
constexpr int QUEEN_VALUE = 900;
constexpr int LONE_ROOK_BONUS = 25000;
constexpr int LONE_QUEEN_BONUS = 25500;

// ---------------------------------------------------------------- driver
constexpr const char* VERSION = "3.0";
constexpr int STROKA_SIZE = 500;     // the loop's word: 499 characters and the zero
constexpr int FILE_NAME_SIZE = 200;  // file-name arguments: 199 characters
constexpr int WORD_ARG_SIZE = 50;    // other word arguments: 49 characters
constexpr int TB_PATH_SIZE = 200;    // "TbPath:" value: 199 characters
constexpr int SETTINGS_WORD_SIZE = 50;
// Four characters per ply for twice the plies the history holds, and the zero.
constexpr int GAME_MOVE_STRING_SIZE = 8 * GAME_HISTORY_SIZE + 1;
constexpr int PERFT_COMMAND_DEPTH = 7;
constexpr int PERFT_FILE_DEPTH = 6;
constexpr int PERFT_WINDOW = 700000;
constexpr int DEFAULT_MOVES_PER_CONTROL = 40;
constexpr int DEFAULT_ENGINE_TIME = 30000;
constexpr int DEFAULT_DEPTH_LIMIT = 50;
constexpr int MAX_MOVES_PER_CONTROL = 200;
constexpr int ANALYZE_TIME = 999999999;
constexpr int STRONG_MAX = 1000;
constexpr int FIFTY_MOVE_PLIES = 100;
constexpr int INSUFFICIENT_MATERIAL_LIMIT = 300;
// Values of the insufficient-material claim: a lone minor piece is no win, anything else may be.
constexpr int CLAIM_MINOR_VALUE = 300;
constexpr int CLAIM_MAJOR_VALUE = 500;
constexpr int ASPIRATION_LIMIT = 75;
constexpr int ASPIRATION_HALF = 37;
constexpr int RESEARCH_WINDOW = 200;
constexpr int RESIGN_SCORE = -50000;
constexpr int SUDDEN_DEATH_MOVES = 30;
// What a move never plans to leave on the clock: the larger of a floor and a
// share of the clock as the move begins. A move that reaches the flag at
// exactly its allotment is lost to the first delay of a loaded machine or a
// slow front end; the floor covers the last seconds, the share the rest. Its
// 200 ms are twice the least that would do, since on a loaded machine a
// move's end has been seen to come more than a tenth of a second late.
constexpr int64_t TIME_RESERVE_MIN_MS = 200;
constexpr int64_t TIME_RESERVE_CLOCK_SHARE = 10;  // a tenth of the clock
// The first iteration may run past the allotment, so that an allotment eaten by
// the reserve still gives a searched move; but in a position with many queens
// it can take minutes, so the clock stops it at this share of itself, which
// leaves the rest of the clock for the move to arrive.
constexpr int64_t FIRST_ITERATION_CLOCK_SHARE = 2;  // half the clock
// With nothing or less on the clock (a front end that let the game go on past
// the flag), or when the search begins later than half the clock after the
// word that asked for it, half the clock is nothing: the first iteration may
// still run this long past the start of the search, since a searched move
// keeps a game that a few milliseconds cannot lose, and even the position with
// most queens then moves at once. Two or three ticks of the coarse clock, and
// more than a depth-1 search of a game's position takes under the sanitizers.
constexpr int64_t FIRST_ITERATION_FLOOR_MS = 10;
// A fixed time per move ends the reserve's floor early, as the front end's
// clock runs out at its end; but it keeps at least this share of the time.
constexpr int64_t FIXED_TIME_LEAST_SHARE = 2;  // half the time
constexpr const char* SETTINGS_FILE_NAME = "belvane.ini";
// Bytes of belvane.ini read at most, white space and zero bytes included (the
// default file has 67): a longer file is no settings file, and some regular
// files never end.
constexpr long SETTINGS_READ_LIMIT = 65536;

// ---------------------------------------------------------------- library
constexpr int LIBRARY_LINE_CHARS = 91;
constexpr int LIBRARY_LINE_SIZE = 100;
constexpr int LIBRARY_MAX_LINES = 2500;
// A library line not ended within this many characters (a whole game would fit
// many times over) ends the reading of its file.
constexpr int LIBRARY_LINE_SCAN_LIMIT = 4096;
constexpr int LIBRARY_MAX_CANDIDATES = 47;
constexpr int BOOK_MAX_PLIES = 25;
constexpr int BOOK_WORD_SIZE = 200;
constexpr int BOOK_TAG_SIZE = 480;
constexpr const char* LIBRARY_WHITE_FILE = "bwhite";
constexpr const char* LIBRARY_BLACK_FILE = "bblack";
constexpr const char* BOOK_TMP_FILE = "belvane.tmp";
// A PGN line (a tag's included) not ended within this many characters ends the
// build: a game's move text written on one line, comments and all, stays far below.
constexpr long PGN_LINE_SCAN_LIMIT = 1048576;
constexpr int LIBRARY_MOVE_CHARS = 4;  // from- and to-square names back to back
constexpr uint32_t BOOK_RANDOM_MULTIPLIER = 1103515245u;
constexpr uint32_t BOOK_RANDOM_INCREMENT = 12345u;
constexpr uint32_t BOOK_RANDOM_MASK = 0x7FFFu;  // 15-bit draws
// The builder's result of the game being replayed; none before the first result letter.
constexpr int BOOK_RESULT_WHITE = 1;
constexpr int BOOK_RESULT_BLACK = -1;
constexpr int BOOK_RESULT_DRAW = 0;
constexpr int BOOK_RESULT_NONE = 2;

// ---------------------------------------------------------------- test modes
constexpr int TEST_LINE_SIZE = 1000;  // 999 characters and the zero
// A test-file line not ended within this many characters ends the reading of
// the file; a longer line that ends sooner is cut to the buffer.
constexpr long TEST_LINE_SCAN_LIMIT = 65536;
constexpr int PERFT_FILE_MIN_LINE = 7;
constexpr int EPD_MIN_LINE = 8;
constexpr int EPD_MAX_DEPTH = 100;
constexpr int EPD_WINDOW = 600001;
constexpr int EPD_MAX_SOLUTIONS = 50;
constexpr int EPD_SOLUTION_SIZE = 50;
constexpr int EPD_MAX_POSITIONS = 9999;
constexpr int EPD_MS_PER_SECOND = 1000;
constexpr int EVAL_TEST_MIN_LINE = 7;
constexpr int EVAL_TEST_QUIESCE_MS = 10000;
// Windows of the evaluation test: the twins are scored with different ones on
// purpose, so that a score that depended on the window shows up as a difference.
constexpr int EVAL_TEST_A_ALPHA = -100000000;
constexpr int EVAL_TEST_A_BETA = 10000000;
constexpr int EVAL_TEST_B_STATIC_ALPHA = -1000000;
constexpr int EVAL_TEST_B_STATIC_BETA = 100000;
constexpr int EVAL_TEST_B_QUIESCE_ALPHA = -900000;
constexpr int EVAL_TEST_B_QUIESCE_BETA = 900000;

// ---------------------------------------------------------------- tablebases
constexpr int TB_TABLE_COUNT = 145;
constexpr int NO_EN_PASSANT = 11164;
constexpr int TB_BLOCK_SIZE = 8192;
constexpr int TB_CHAINS = 32;
constexpr int TB_CACHE_ENTRY_BYTES = 8260;
constexpr int TB_CACHE_DATA_BYTES = 8228;  // a block and room for the decoder's overshoot
constexpr int TB_CACHE_BYTES = 16777216;
constexpr int TB_VALUE_BROKEN = 127;
constexpr int TB_NO_VALUE = 1000;  // a read that yielded no stored byte
constexpr int TB_SCORE_BASE = 32640;
constexpr int TB_SCORE_BROKEN = 32767;
constexpr int TB_PAWN = 1;
constexpr int TB_KNIGHT = 2;
constexpr int TB_BISHOP = 3;
constexpr int TB_ROOK = 4;
constexpr int TB_QUEEN = 5;
constexpr int TB_NO_KIND = 123;
constexpr int TB_SIDE_A_TAG = 1;
constexpr int TB_SIDE_B_TAG = 2;
constexpr int NO_KING_PAIR = 4000;
constexpr int TB_FULL_NAME_SIZE = 256;
constexpr int TB_ERR_READ = 2;
constexpr int TB_ERR_MEMORY = 5;
constexpr int TB_ERR_BROKEN = 6;
constexpr int TB_ERR_ARGUMENT = 7;
constexpr int COMPRESSED_MIN_HEADER = 84;
constexpr int COMPRESSED_DISTANCES = 24;
constexpr uint32_t COMPRESSED_FORMAT_TAG = 0x004001F5;
constexpr uint32_t DECODER_MAGIC = 0x79A3F29D;
constexpr uint32_t TB_NO_INDEX = 0xFFFFFFFFu;  // an index function's answer for an impossible position
// Compressed table files.
constexpr int COMPRESSED_FIXED_HEADER = 80;  // signature and fixed fields before the block checks
constexpr int COMPRESSED_SIGNATURE_BYTES = 64;
constexpr int COMPRESSED_SIGNATURE_TEXT = 58;  // printable text before CR, LF and four zeros
constexpr int COMPRESSED_MAX_BLOCK_BITS = 16;
constexpr int TB_FILE_SYMBOLS = 1024;
constexpr int TB_FILE_TABLE_BITS = 13;
constexpr int TB_SMALL_SYMBOLS = 64;  // each of the two codes of the code-length stream
constexpr int TB_SMALL_TABLE_BITS = 8;
constexpr int TB_DIRECT_LENGTHS_MAX = 128;  // symbol counts up to this use the direct form
constexpr int TB_MAX_CODE_LENGTH = 31;
constexpr int TB_DECODE_TABLE_ENTRIES = (1 << TB_FILE_TABLE_BITS) + 2 * TB_FILE_SYMBOLS;
constexpr int TB_INPUT_PADDING = 8;  // zeroed bytes after a block's stored bytes
constexpr int TB_DECODER_ALLOC_FAILED = 210693;
