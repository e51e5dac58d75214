/*
 * Runs the engine as a child process over an xboard-style line protocol, and checks it against an
 * in-process referee built on the engine's own move generator. Engine wraps Engine_process: it
 * writes the ini among the process files, waits for start-up, and reads output up to marker lines.
 * Sync uses "protover 2" as a barrier that flushes earlier output. Referee replays move words on
 * its own Table, keeping a history of Seen records for repetition and a ply counter for the
 * fifty-move rule. Quiet_walk finds reversible move sequences by depth-first search, and
 * Printed_table captures Print_table by redirecting file descriptor 1.
 */
#include "tests/play/play_env.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

#include "position/geometry.h"
#include "position/globals.h"
#include "tests/support/fen.h"
#include "tests/support/search_env.h"
#include "tests/support/temp_directory.h"

namespace {

// Sync reads up to this exact line, so if the engine's reply differs, each Sync waits out its full
// 60000 ms timeout and then fails.
const std::string FEATURE_NAME = "feature myname=\"Belvane 3.0\"";

// Piece codes of either colour map to the same lower-case letter. Any other posInfo gives 0, which
// Word_of takes as no promotion.
char Promotion_letter(int info) {
  switch (info) {
    case WHITE_QUEEN: case BLACK_QUEEN: return 'q';
    case WHITE_ROOK: case BLACK_ROOK: return 'r';
    case WHITE_BISHOP: case BLACK_BISHOP: return 'b';
    case WHITE_KNIGHT: case BLACK_KNIGHT: return 'n';
    default: return 0;
  }
}

// For example, a pawn promoting from e7 to e8 as a queen gives "e7e8q", and an ordinary move gives
// four characters. Referee::Play compares words exactly, so only this lower-case form matches.
std::string Word_of(const Move& m) {
  std::string word = std::string(square_names[m.posFrom]) + square_names[m.posTo];
  if (char letter = Promotion_letter(m.posInfo)) word += letter;
  return word;
}

// Gen_legal_moves is not called on the caller's table, only on a copy. It fills whatever the
// global cur_move_list points at, which is repointed here to the local list. Moves sit in slots
// 1..count, hence the +1 on both bounds.
std::vector<Move> Legal_moves(const Table& pos) {
  Table copy = pos;
  Move_list list;
  cur_move_list = &list;
  copy.Gen_legal_moves(copy.side_to_move);
  return std::vector<Move>(list.moves + 1, list.moves + 1 + list.count);
}

// The key holds the raw square codes and the side byte, but no castling or en-passant state.
// Quiet_walk therefore treats positions that differ only in those as one.
std::string Board_key(const Table& pos) {
  std::string key(pos.Array, pos.Array + BOARD_SQUARES);
  return key + static_cast<char>(pos.side_to_move);
}

}  // namespace

void Prepare_play_tables() { Prepare_engine(); }

// The lambda copies the extra files and sets "belvane.ini" last, so the ini argument overrides any
// entry of that name in files. If the start or the start-up read fails, started_ stays false.
Engine::Engine(const std::string& ini, const std::map<std::string, std::string>& files)
    : process_([&] {
        std::map<std::string, std::string> all = files;
        all["belvane.ini"] = ini;
        return all;
      }()) {
  if (!process_.Start()) return;
  bool complete = false;
  process_.Read_start_up(&complete);
  started_ = complete;
}

void Engine::Send_all(const std::vector<std::string>& commands) {
  for (const std::string& c : commands) Send(c);
}

// The engine answers "protover 2" with feature lines. Read_until returns only the lines before
// FEATURE_NAME, for example "Illegal move" replies to earlier commands. Exactly one following
// line, "feature done=1", must come next for ok to be true. A failure is recorded as a nonfatal
// expectation that carries all of the output.
std::vector<std::string> Engine::Sync(bool* ok) {
  process_.Send("protover 2");
  bool found = false;
  std::vector<std::string> lines = process_.Read_until(FEATURE_NAME, &found, 60000);
  const bool done = found && process_.Read_lines(1) == std::vector<std::string>{"feature done=1"};
  if (ok != nullptr) *ok = done;
  EXPECT_TRUE(done) << process_.All_output() << process_.Error_output();
  return lines;
}

std::vector<std::string> Engine::Until_move(std::string* last, int timeout_ms) {
  std::vector<std::string> lines;
  std::string line;
  last->clear();
  // The move line itself is not added to the returned lines. If a read times out, *last stays
  // empty, and Play_game reports that as silence.
  while (process_.Read_line(&line, timeout_ms)) {
    if (line.rfind("move ", 0) == 0 || line == "resign") {
      *last = line;
      break;
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Engine::Table_lines() {
  Send("table");
  std::vector<std::string> lines;
  std::string line;
  while (process_.Read_line(&line, 30000)) {
    lines.push_back(line);
    // The printout's last line starts with "Kol_figur". Each line gets up to 30000 ms.
    if (line.rfind("Kol_figur", 0) == 0) break;
  }
  return lines;
}

std::string Move_word(const std::string& move_line) {
  // For example, "move e2e4" gives "e2e4". A line of five characters or fewer gives an empty word.
  std::string word = move_line.size() > 5 ? move_line.substr(5) : "";
  while (!word.empty() && word.back() == ' ') word.pop_back();
  return word;
}

std::vector<std::string> Edit_script(const std::string& placement) {
  std::vector<std::string> script = {"edit", "#"};
  // Rows advance in steps of 10 through square_names. For "8/4P3/…", the '8' moves file from 1 to
  // 9, the '/' sets row 3 and file 1, the '4' moves file to 5, and 'P' is then named by index
  // 10*3+5 = 35.
  int row = 2, file = 1;
  for (char c : placement) {
    if (c == '/') {
      ++row;
      file = 1;
    } else if (c >= '1' && c <= '8') {
      file += c - '0';
    } else {
      script.push_back(std::string(1, c) + square_names[10 * row + file]);
      ++file;
    }
  }
  script.push_back(".");
  return script;
}

std::vector<std::string> Printed_table(const Table& pos) {
  // The flush keeps output already buffered in stdout from landing in the capture file.
  std::fflush(stdout);
  const Temp_directory dir("table");
  int fd = open(dir.File("printed").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return {};
  int saved = dup(1);
  // File descriptor 1 is copied first so it can be restored once Print_table has written through
  // it.
  dup2(fd, 1);
  pos.Print_table();
  std::fflush(stdout);
  dup2(saved, 1);
  close(saved);
  std::string text;
  char buffer[4096];
  // Writing left the offset at the end of the file, so it is rewound before reading. If the open
  // failed, an empty vector was returned earlier.
  lseek(fd, 0, SEEK_SET);
  ssize_t n;
  while ((n = read(fd, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return Split_lines(text);
}

Table Fen_position(const std::string& fen) {
  Prepare_play_tables();
  Table pos;
  // A FEN that Load_fen rejects yields a default-constructed Table, not a partly loaded one.
  if (!Load_fen(pos, fen)) return Table();
  return pos;
}

Referee::Referee() : Referee("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1") {}

namespace {

// The fourth field of a FEN, as the test wrote it.
std::string Fen_en_passant_field(const std::string& fen) {
  std::istringstream fields(fen);
  std::string placement, side, castlings, en_passant;
  fields >> placement >> side >> castlings >> en_passant;
  // Anything other than two characters, such as "-" or a missing field, becomes the empty string.
  return en_passant.size() == 2 ? en_passant : "";
}

}  // namespace

Referee::Referee(const std::string& fen) : pos_(Fen_position(fen)), en_passant_(Fen_en_passant_field(fen)) {
  // The starting position is recorded so that Occurrences counts it.
  history_.push_back(Seen_of());
}

Referee::Seen Referee::Seen_of() const {
  return {pos_.side_to_move,
          std::vector<int>(pos_.Array, pos_.Array + BOARD_SQUARES),
          {pos_.wRokirB, pos_.wRokirK, pos_.bRokirB, pos_.bRokirK},
          en_passant_};
}

// The square a pawn passed over, named as a FEN names it, when the pawn just
// stepped twice and a pawn of the other side stands beside it; else empty.
std::string Referee::En_passant_after(const std::string& word) const {
  const int from = Square_from_name(word.substr(0, 2).c_str());
  const int to = Square_from_name(word.substr(2, 2).c_str());
  const int pawn = pos_.Array[to];
  // This runs after Make_move, so Array[to] holds the man that moved. A difference of 20 is two
  // rows of 10, so only a double step passes.
  if ((pawn != WHITE_PAWN && pawn != BLACK_PAWN) || (to - from != 20 && from - to != 20)) return "";
  const int enemy = pawn == WHITE_PAWN ? BLACK_PAWN : WHITE_PAWN;
  const char file = word[2];
  // The file checks keep to-1 and to+1 from reaching past the a- and h-files. With "e2e4" and a
  // black pawn on d4 or f4, the result is "e3".
  const bool left = file > 'a' && pos_.Array[to - 1] == enemy;
  const bool right = file < 'h' && pos_.Array[to + 1] == enemy;
  if (!left && !right) return "";
  return std::string(1, file) + (pawn == WHITE_PAWN ? "3" : "6");
}

bool Referee::Play(const std::string& word) {
  for (const Move& m : Legal_moves(pos_)) {
    if (Word_of(m) != word) continue;
    // Resets_fifty must read the board before Make_move changes it, and En_passant_after must read
    // it afterwards.
    fifty_ = Resets_fifty(word) ? 0 : fifty_ + 1;
    pos_.Make_move(m.posFrom, m.posTo, m.posInfo);
    // The side is flipped by hand, as after every Make_move call in these files.
    pos_.side_to_move ^= 1;
    en_passant_ = En_passant_after(word);
    history_.push_back(Seen_of());
    return true;
  }
  return false;
}

std::vector<std::string> Referee::Legal_words() const {
  std::vector<std::string> words;
  for (const Move& m : Legal_moves(pos_)) words.push_back(Word_of(m));
  return words;
}

bool Referee::Resets_fifty(const std::string& word) const {
  if (word.size() < 4) return false;
  const int from = Square_from_name(word.substr(0, 2).c_str());
  const int to = Square_from_name(word.substr(2, 2).c_str());
  const int mover = pos_.Array[from];
  // An en-passant capture lands on an empty square but still resets, because the mover is a pawn.
  // Castling does not reset. Words shorter than four characters return false.
  return mover == WHITE_PAWN || mover == BLACK_PAWN || pos_.Array[to] != EMPTY;
}

int Referee::Occurrences() const {
  int count = 0;
  // The current position's own entry is in history_ after Play, so a position reached for the
  // first time counts 1. Play_game treats 3 as a repetition claim.
  const Seen now = Seen_of();
  for (const Seen& seen : history_)
    if (seen == now) ++count;
  return count;
}

namespace {

bool Is_quiet(const Table& pos, const Move& m) {
  const int mover = pos.Array[m.posFrom];
  // A king move to an empty square, castling included, counts as quiet.
  return pos.Array[m.posTo] == EMPTY && mover != WHITE_PAWN && mover != BLACK_PAWN;
}

// No reply from `after` leaves its mover's opponent without a legal move.
bool Safe_for_reply(const Table& after) {
  for (const Move& reply : Legal_moves(after)) {
    Table next = after;
    next.Make_move(reply.posFrom, reply.posTo, reply.posInfo);
    next.side_to_move ^= 1;
    if (Legal_moves(next).empty()) return false;
  }
  return true;
}

// Depth-first, backing out of dead ends; positions once tried stay tried.
bool Extend_walk(const Table& pos, int plies_left, std::set<std::string>& seen,
                 std::vector<std::string>& words) {
  if (plies_left == 0) return true;
  for (const Move& m : Legal_moves(pos)) {
    if (!Is_quiet(pos, m)) continue;
    Table after = pos;
    after.Make_move(m.posFrom, m.posTo, m.posInfo);
    after.side_to_move ^= 1;
    // A key enters seen before the no-legal-move test, so rejected positions are never tried again
    // either.
    if (!seen.insert(Board_key(after)).second || Legal_moves(after).empty()) continue;
    // Only the final position is checked for mating or stalemating replies, because that check
    // searches one ply deeper.
    if (plies_left == 1 && !Safe_for_reply(after)) continue;
    words.push_back(Word_of(m));
    if (Extend_walk(after, plies_left - 1, seen, words)) return true;
    // Backtracking pops the word pushed for this branch.
    words.pop_back();
  }
  return false;
}

}  // namespace

std::vector<std::string> Quiet_walk(const std::string& fen, int plies) {
  const Table pos = Fen_position(fen);
  // The start position is seeded into seen so the walk never returns to it. If no walk reaches the
  // requested length, every pushed word has been popped and the result is empty.
  std::set<std::string> seen = {Board_key(pos)};
  std::vector<std::string> words;
  Extend_walk(pos, plies, seen, words);
  return words;
}
