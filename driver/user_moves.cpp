#include "driver/user_moves.h"

#include <cstring>

#include "driver/driver_globals.h"
#include "driver/game_record.h"
#include "platform/output.h"
#include "position/geometry.h"
#include "position/pieces.h"

namespace {

struct Promotion_letter {
  char letter;
  int white_code;
  int black_code;
};

constexpr Promotion_letter PROMOTION_LETTERS[] = {
    {'q', WHITE_QUEEN, BLACK_QUEEN},
    {'r', WHITE_ROOK, BLACK_ROOK},
    {'b', WHITE_BISHOP, BLACK_BISHOP},
    {'n', WHITE_KNIGHT, BLACK_KNIGHT},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first legal move from `from` to `to`: a promotion comes four times,
// once per piece, and the word's letter picks the piece.
const Move* Find_legal_move(int from, int to) {
  for (int i = 1; i <= game_move_list.count; ++i) {
    const Move& m = game_move_list.moves[i];
    if (m.posFrom == from && m.posTo == to) return &m;
  }
  return nullptr;
}

int Is_promotion(const Move& m) { return (m.posInfo & (WHITE_BIT | BLACK_BIT)) != 0; }

// The opponent's move, or any move entered in force mode, keeps the whole record.
constexpr Record_choice USER_MOVE = {/*count_fifty=*/true, /*append_move=*/true, /*count_ply=*/true,
                                     /*pass_turn=*/true, /*push_history=*/true};

}  // namespace

int Promotion_code(char letter, int side) {
  for (const Promotion_letter& p : PROMOTION_LETTERS)
    if (Lower(letter) == p.letter) return side == WHITE ? p.white_code : p.black_code;
  return 0;
}

User_move_result Play_user_move(const char* word) {
  const std::size_t length = std::strlen(word);
  if (length != 4 && length != 5) return NOT_A_MOVE_WORD;
  const int from = Square_from_text(word);
  const int to = Square_from_text(word + 2);
  if (from == 0 || to == 0) return NOT_A_MOVE_WORD;
  const Move* found = Find_legal_move(from, to);
  if (found == nullptr) return USER_MOVE_ILLEGAL;

  Table& game = game_table;
  int info = found->posInfo;
  // Only the move itself is played: a fifth letter must name the piece of a
  // promotion, or the front end meant some other move than the one on the board.
  if (Is_promotion(*found)) {
    // A promotion written without its letter makes a queen, so that no pawn vanishes.
    info = Promotion_code(length == 5 ? word[4] : 'q', game.side_to_move);
    if (info == 0) return USER_MOVE_ILLEGAL;
  } else if (length == 5) {
    return USER_MOVE_ILLEGAL;
  }

  Enter_game_move(game, Move{from, to, info}, USER_MOVE);
  const int threefold = Is_claimable_repetition(game, game.side_to_move);

  if (force_mode) return USER_MOVE_PLAYED;
  if (Insufficient_material(game)) Print_and_log("1/2-1/2 {Draw by insufficient material}");
  if (fifty_move_count >= FIFTY_MOVE_PLIES) {
    Print_and_log("1/2-1/2 {Draw by the 50 moves rule}");
    return USER_MOVE_PLAYED;
  }
  if (threefold) {
    Print_and_log("1/2-1/2 {Draw by repetition}");
    return USER_MOVE_PLAYED;
  }
  game.Mashine_chod();
  game.side_to_move = 1 - game.side_to_move;
  return USER_MOVE_PLAYED;
}

int Claim_before_go() {
  const Table& game = game_table;
  if (Is_claimable_repetition(game, game.side_to_move)) {
    Print_and_log("1/2-1/2 {Draw by repetition}");
    return 1;
  }
  if (fifty_move_count >= FIFTY_MOVE_PLIES) {
    Print_and_log("1/2-1/2 {50 moves}");
    return 1;
  }
  return 0;
}
