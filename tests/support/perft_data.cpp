/*
 * Supplies perft reference data and the helpers the move tests use. The built-in cases sit in a
 * function-local static list, suite files are read line by line into a FEN and counts by depth,
 * Move_text and List_text render moves as coordinates, and Position_disagreement checks the
 * redundant parts of a Table against one another and against freshly computed keys.
 */
#include "tests/support/perft_data.h"

#include <fstream>
#include <sstream>

#include "position/globals.h"
#include "position/hash.h"
#include "position/pawn_hash.h"

const std::vector<Perft_case>& Public_perft_cases() {
  static const std::vector<Perft_case> cases = {
      {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5, 4865609},
      {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4, 4085603},
      {"rook_endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 6, 11030083},
      {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 4, 422333},
      {"discovered", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 4, 2103487},
      {"corner_capture", "1k6/1b6/8/8/7R/8/8/4K2R b K -", 5, 1063513},
  };
  return cases;
}

std::vector<Suite_position> Read_perft_suite(const std::string& path) {
  std::vector<Suite_position> positions;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // A suite line is the FEN, then fields of a tag and a count, e.g. "FEN ;D1 20 ;D2 400" gives
    // leaves {0, 20, 400}; reading pairs stops at the first field that is not a number, lines with
    // no ";" are skipped, and a file that cannot be opened yields an empty list.
    const size_t first = line.find(';');
    if (first == std::string::npos) continue;
    Suite_position p;
    p.fen = line.substr(0, first);
    // Slot 0 is padding so that leaves[d] is the count at depth d.
    p.leaves.push_back(0);
    std::istringstream fields(line.substr(first));
    std::string tag;
    uint64_t count;
    while (fields >> tag >> count) p.leaves.push_back(count);
    positions.push_back(p);
  }
  return positions;
}

std::string Move_text(const Move& move) {
  std::string text = std::string(square_names[move.posFrom]) + square_names[move.posTo];
  // posInfo is read as the promotion piece; any other value adds no letter.
  switch (move.posInfo) {
    case WHITE_QUEEN: case BLACK_QUEEN: text += 'q'; break;
    case WHITE_ROOK: case BLACK_ROOK: text += 'r'; break;
    case WHITE_BISHOP: case BLACK_BISHOP: text += 'b'; break;
    case WHITE_KNIGHT: case BLACK_KNIGHT: text += 'n'; break;
    default: break;
  }
  return text;
}

std::string List_text(const Move_list& list) {
  std::string text;
  for (int i = 1; i <= list.count; ++i) {
    if (i > 1) text += ' ';
    text += Move_text(list.moves[i]);
  }
  return text;
}

std::string Position_disagreement(const Table& pos) {
  struct Set_of { int code; uint64_t set; };
  const Set_of sets[10] = {{WHITE_PAWN, pos.WPawns},   {WHITE_KNIGHT, pos.WKnight}, {WHITE_BISHOP, pos.WBishop},
                           {WHITE_ROOK, pos.WRook},    {WHITE_QUEEN, pos.WQuins},   {BLACK_PAWN, pos.BPawns},
                           {BLACK_KNIGHT, pos.BKnight}, {BLACK_BISHOP, pos.BBishop}, {BLACK_ROOK, pos.BRook},
                           {BLACK_QUEEN, pos.BQuins}};
  int men = 0, white_kings = 0, black_kings = 0;
  // Walks every mailbox square, border included: border squares, as empty_board marks them, must
  // still hold OFF_BOARD, and on playing squares each of the ten piece sets must have its bit
  // exactly where the board holds its code.
  for (int sq = 0; sq < BOARD_SQUARES; ++sq) {
    const int code = pos.Array[sq];
    if (empty_board[sq] == OFF_BOARD) {
      if (code != OFF_BOARD) return "border square " + std::to_string(sq) + " holds a man";
      continue;
    }
    // Kings are counted here too, so Kol_figur must cover every man, kings included.
    if (code != EMPTY) ++men;
    if (code == WHITE_KING) {
      ++white_kings;
      if (pos.xywK != sq) return "xywK";
    }
    if (code == BLACK_KING) {
      ++black_kings;
      if (pos.xybK != sq) return "xybK";
    }
    for (const Set_of& s : sets)
      if (((s.set & square_mask[sq]) != 0) != (code == s.code))
        return "piece set of code " + std::to_string(s.code) + " at " + square_names[sq];
  }
  if (men != pos.Kol_figur) return "Kol_figur";
  if (white_kings != 1 || black_kings != 1) return "kings";
  if (pos.hash_lock != Calc_hash_lock(pos)) return "hash_lock";
  if (pos.hash_index != Calc_hash_index(pos)) return "hash_index";
  if (pos.pawn_key != Calc_pawn_key(pos)) return "pawn_key";
  return "";
}
