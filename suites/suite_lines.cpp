#include "suites/suite_lines.h"

#include <string>

#include "platform/output.h"
#include "platform/regular_file.h"
#include "position/pieces.h"

int Open_test_file(Test_file& test, const char* name) {
  test.file = Open_regular_file(name, REGULAR_READ);
  test.name = name;
  test.length = 0;
  test.line[0] = '\0';
  test.at_end = 0;
  return test.file != nullptr;
}

void Close_test_file(Test_file& test) {
  if (test.file != nullptr) std::fclose(test.file);
  test.file = nullptr;
}

namespace {

// One line into the buffer: a line feed (or a CR LF pair) ends it, and so do
// the end of the file and a 0xFF byte. Characters past the buffer are dropped.
// Returns 0 for a line that has not ended within the scan limit: some regular
// files never end, and a huge one would keep the engine from its input.
int Read_line(Test_file& test) {
  test.length = 0;
  test.at_end = 0;
  for (long scanned = 0;;) {
    int c = std::fgetc(test.file);
    if (c == EOF || c == 0xFF) {
      test.at_end = 1;
      break;
    }
    if (c == '\n') break;
    if (c == '\r') {
      int next = std::fgetc(test.file);
      if (next == '\n') break;
      std::ungetc(next, test.file);
    }
    if (++scanned > TEST_LINE_SCAN_LIMIT) {
      Print_and_log(std::string("A line of ") + test.name + " has not ended within " +
                    std::to_string(TEST_LINE_SCAN_LIMIT) + " characters: the rest of the file is not read");
      test.length = 0;
      test.line[0] = '\0';
      test.at_end = 1;
      return 0;
    }
    if (test.length < TEST_LINE_SIZE - 1) test.line[test.length++] = static_cast<char>(c);
  }
  test.line[test.length] = '\0';
  return 1;
}

}  // namespace

int Next_test_line(Test_file& test, int min_length) {
  for (;;) {
    if (!Read_line(test)) return 0;
    if (test.length >= min_length) return 1;
    if (test.at_end) return 0;
  }
}

namespace {

int Code_of_letter(char letter) {
  switch (letter) {
    case 'K': return WHITE_KING;
    case 'Q': return WHITE_QUEEN;
    case 'R': return WHITE_ROOK;
    case 'B': return WHITE_BISHOP;
    case 'N': return WHITE_KNIGHT;
    case 'P': return WHITE_PAWN;
    case 'k': return BLACK_KING;
    case 'q': return BLACK_QUEEN;
    case 'r': return BLACK_ROOK;
    case 'b': return BLACK_BISHOP;
    case 'n': return BLACK_KNIGHT;
    case 'p': return BLACK_PAWN;
    default: return 0;
  }
}

// The same kind in the other colour: the white kind bits are the black ones shifted by six.
int Other_colour(int code) {
  return w_figure(code) ? BLACK_BIT | ((code & 0x3F) << 6) : WHITE_BIT | ((code & 0xFC0) >> 6);
}


int Parse(const char* line, Table& pos, int side_to_move, bool mirrored) {
  int row_start = mirrored ? A1 : A8;
  const int next_rank = mirrored ? -10 : 10;
  int ranks_done = 0;
  int column = 0;
  int white_kings = 0;
  int black_kings = 0;
  for (const char* p = line; *p != '\0' && *p != ' '; ++p) {
    const char c = *p;
    if (c == '/') {
      if (column != 8 || ranks_done == 7) return Refuse_test_position(line, "not 8 x 8 squares");
      ++ranks_done;
      row_start += next_rank;
      column = 0;
    } else if (c >= '1' && c <= '8') {
      column += c - '0';
      if (column > 8) return Refuse_test_position(line, "not 8 x 8 squares");
    } else if (int code = Code_of_letter(c)) {
      if (column >= 8) return Refuse_test_position(line, "not 8 x 8 squares");
      // No pawn ever stands there: the generators would give it moves off its rank.
      if (Is_pawn(code) && (ranks_done == 0 || ranks_done == 7))
        return Refuse_test_position(line, "a pawn on the first or last rank");
      if (mirrored) code = Other_colour(code);
      pos.Place(row_start + column, code);
      if (code == WHITE_KING) ++white_kings;
      if (code == BLACK_KING) ++black_kings;
      ++column;
    }
  }
  if (ranks_done != 7 || column != 8) return Refuse_test_position(line, "not 8 x 8 squares");
  if (white_kings != 1 || black_kings != 1) return Refuse_test_position(line, "not one king of each colour");
  pos.Derive_from_board();
  if (pos.In_check(side_to_move == WHITE ? BLACK : WHITE))
    return Refuse_test_position(line, "the side not to move is in check");
  return 1;
}

}  // namespace

int Refuse_test_position(const char* line, const char* reason) {
  std::string placement;
  for (const char* p = line; *p != '\0' && *p != ' '; ++p) placement += *p;
  Print_and_log(std::string("Bad test position (") + reason + "): " + placement);
  return 0;
}

int Parse_placement(const char* line, Table& pos, int side_to_move) { return Parse(line, pos, side_to_move, false); }

int Parse_placement_mirrored(const char* line, Table& pos, int side_to_move) {
  return Parse(line, pos, side_to_move, true);
}
