// Seeded random protocol scripts against the engine process: real commands with
// odd arguments, board editing, move words legal and not, noise, long words and
// binary bytes. The engine must keep answering, relay only legal moves, answer
// exactly the words it cannot use, and end quietly on "quit".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tablebases/tb_catalogue.h"
#include "tablebases/tb_types.h"
#include "tests/robust/fuzz_support.h"
#include "tests/robust/game_mirror.h"
#include "tests/support/engine_process.h"
#include "tests/support/search_env.h"

namespace {

// Seeded random protocol scripts run against the engine process. For each seed, Start_files builds
// a settings file and sometimes random opening libraries and three-man table files. A Script then
// sends random units of words with random separators and lets a Game_mirror replay the same words
// to predict the position, the refused-word answers and the pending feature pairs. Sync sends
// "protover 2" and reads every line up to that answer, and the refused-word answers must match the
// mirror's list exactly. Every relayed move or hint is looked up among the mirror's legal moves,
// and only the first failure is kept, together with the seed and the tails of the output and the
// input.
const std::string FEATURE_NAME = "feature myname=\"Belvane 3.0\"";
const std::string FEATURE_DONE = "feature done=1";
const std::string ERROR_PREFIX = "Error (unknown command): ";
const std::string ILLEGAL_PREFIX = "Illegal move: ";

// A normal script sends between 25 and 70 units before the final Sync and quit.
constexpr int UNITS_PER_SCRIPT_MIN = 25;
constexpr int UNITS_PER_SCRIPT_MAX = 70;
constexpr int LONG_GAME_PERCENT = 10;
// A long game sends 700 units in force mode, mostly legal moves, so it can run past the game
// history's length.
constexpr int LONG_GAME_UNITS = 700;
// Searches of depth 3 or less end on their own; a wait longer than this means
// a heavy position, and the next input stops the search instead.
constexpr int ANSWER_WAIT_MS = 1500;
// Passed through Fuzz_timeout_ms for each line of the protover answer and for the wait on exit.
constexpr int SYNC_TIMEOUT_MS = 20000;
// Table ids 1 to 5, each with a .nbw and a .nbb file, so Add_random_tables writes ten files.
constexpr int THREE_MAN_TABLES = 5;

// When text is shorter than prefix, compare sees unequal lengths and returns nonzero, so the
// result is false.
bool Starts_with(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Lines that may stand in for a move: Take_answer accepts them outside analysis, and
// Wait_for_answer stops on them.
bool Is_no_move_claim(const std::string& line) {
  return line == "1/2-1/2 {Draw by repetition}" || line == "1/2-1/2 {Draw by the 50 moves rule}" ||
         line == "1/2-1/2 {50 moves}";
}

// The word of a "move " or "Hint: " line: the engine ends the move with a blank.
std::string Move_of_line(const std::string& line, std::size_t prefix_length) {
  // For example "move e2e4 " with prefix_length 5 gives "e2e4".
  std::string word = line.substr(prefix_length);
  while (!word.empty() && word.back() == ' ') word.pop_back();
  return word;
}

class Script {
 public:
  // rng_ takes the same seed, so one seed replays the same script; seed_ is kept for the failure
  // text.
  Script(uint32_t seed, std::unique_ptr<Engine_process> engine) : seed_(seed), rng_(seed), engine_(std::move(engine)) {}

  void Run() {
    // Some scripts play one long game, past the length of the game history.
    long_game_ = rng_.Chance(LONG_GAME_PERCENT);
    const int units = long_game_ ? LONG_GAME_UNITS : rng_.Between(UNITS_PER_SCRIPT_MIN, UNITS_PER_SCRIPT_MAX);
    // Every script starts with a depth of 1 to 3, so Take_answer can wait for searches that end on
    // their own.
    Send_unit({"sd", std::to_string(rng_.Between(1, 3))});
    // In force mode the engine plays neither side, so the long game's legal moves come from the
    // mirror for both colours.
    if (long_game_) Send_unit({"force"});
    for (int i = 0; i < units && !failed_; ++i) Send_unit(long_game_ ? Next_long_game_unit() : Next_unit());
    if (failed_) return;
    Sync();
    if (failed_) return;
    // Three spellings of quit; each one must end the engine with status 0, no later output and an
    // empty standard error.
    const std::string quit = rng_.Pick(std::vector<std::string>{"quit", "QUIT", "Quit"});
    Send_words({quit});
    const int status = engine_->Wait_exit(Fuzz_timeout_ms(SYNC_TIMEOUT_MS));
    if (status != 0) Fail("exit status " + std::to_string(status) + " after quit");
    const std::vector<std::string> rest = engine_->Read_to_end(1000);
    if (!rest.empty()) Fail("output after quit: " + rest.front());
    if (!engine_->Error_output().empty()) Fail("standard error: " + engine_->Error_output());
  }

  bool Failed() const { return failed_; }
  const std::string& Failure() const { return failure_; }

 private:
  // ------------------------------------------------ words to send
  std::vector<std::string> Next_unit() {
    // Thresholds out of 1000 pick the unit: roll 430 falls in [390, 450) and sends "sd" with a
    // Depth_word.
    const int roll = rng_.Below(1000);
    if (roll < 200) return {Legal_move_word()};
    if (roll < 280) return {Odd_move_word()};
    if (roll < 350) return {"go"};
    if (roll < 390) return {"force"};
    if (roll < 450) return {"sd", Depth_word()};
    if (roll < 455) return {"st", rng_.Chance(70) ? "1" : rng_.Integer_word()};
    if (roll < 485) return Level_unit();
    if (roll < 535) return {rng_.Chance(50) ? "time" : "otim", rng_.Integer_word()};
    if (roll < 575) return {rng_.Chance(50) ? "white" : "black"};
    if (roll < 645) return Edit_unit();
    if (roll < 675) return {rng_.Chance(50) ? "table" : "all_moves"};
    if (roll < 705) return {"hint"};
    if (roll < 725) return Result_unit();
    if (roll < 755) return {"analyze"};
    if (roll < 785) return {"new"};
    if (roll < 800) return {"protover", rng_.Chance(80) ? "2" : Noise_word()};
    if (roll < 830) return {rng_.Pick(std::vector<std::string>{"xboard", "accepted", "post", "done", "hard", "easy",
                                                                "myname", "XBoard", "Post"})};
    if (roll < 840) return {"strong", rng_.Integer_word()};
    if (roll < 855) return {rng_.Pick(std::vector<std::string>{"sd", "st", "time", "otim"}), Noise_word()};
    // The last 145 rolls out of 1000 send a lone noise word.
    return {Noise_word()};
  }

  std::vector<std::string> Next_long_game_unit() {
    const int roll = rng_.Below(1000);
    // 900 legal moves, 50 go, 20 force and 10 hint per 1000 rolls; the remaining 20 fall back to a
    // normal unit.
    if (roll < 900) return {Legal_move_word()};
    if (roll < 950) return {"go"};
    if (roll < 970) return {"force"};
    if (roll < 980) return {"hint"};
    return Next_unit();
  }

  std::string Depth_word() {
    if (rng_.Chance(90)) return std::to_string(rng_.Between(1, 3));
    // One time in ten the depth is zero, negative, hex, zero-padded or INT_MIN.
    return rng_.Pick(std::vector<std::string>{"0", "-1", "0x2", "03", "-2147483648"});
  }

  std::string Legal_move_word() {
    const std::vector<Move> legal = mirror_.Legal_moves();
    if (legal.empty()) return Odd_move_word();
    const Move& m = rng_.Pick(legal);
    std::string word = Move_word(m);
    // For a move whose posInfo has WHITE_BIT or BLACK_BIT set, the word's last letter is replaced
    // by a random suffix, which may be empty or a letter that names no piece.
    if ((m.posInfo & (WHITE_BIT | BLACK_BIT)) != 0) {
      word.pop_back();
      word += rng_.Pick(std::vector<std::string>{"q", "r", "b", "n", "Q", "R", "B", "N", "", "k", "x", "p"});
    } else if (rng_.Chance(10)) {
      // Otherwise, one time in ten, a stray letter follows an ordinary move word.
      word += rng_.Pick(std::vector<std::string>{"q", "n", "K", "z"});
    }
    return word;
  }

  std::string Odd_move_word() {
    switch (rng_.Below(6)) {
      case 0: return rng_.Square() + rng_.Square();
      case 1: return rng_.Square() + rng_.Square() + rng_.Pick(std::vector<std::string>{"q", "r", "b", "n", "x", "K"});
      case 2: {
        std::string word = rng_.Square() + rng_.Square();
        // Only the file letters 'a' to 'h' become capitals; the rank digits stay.
        for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'h' ? c - 'a' + 'A' : c);
        return word;
      }
      // Off-board squares, castling-shaped words, a null move a1a1 and a five-letter word.
      case 3: return rng_.Pick(std::vector<std::string>{"e2e9", "i1a1", "a0a1", "e1g1", "e8c8", "e1c1", "e8g8",
                                                         "a7a8", "h2h1", "e2e4e", "a1a1"});
      case 4: {
        const std::vector<Move> legal = mirror_.Legal_moves();
        if (legal.empty()) return rng_.Square() + rng_.Square();
        // A legal move's origin square with a random target.
        return Move_word(rng_.Pick(legal)).substr(0, 2) + rng_.Square();
      }
      default: return rng_.Square() + rng_.Square() + rng_.Printable(1);
    }
  }

  std::vector<std::string> Level_unit() {
    // Move counts, base times and increments, including negatives, INT_MAX and words that are not
    // numbers.
    static const std::vector<std::string> moves = {"40", "0", "300", "1", "-5", "2147483647", "abc", "0x10"};
    static const std::vector<std::string> bases = {"5", "5:00", "0:30", "0", "x", "-1", "999999999"};
    static const std::vector<std::string> increments = {"0", "2", "-3", "99999999", "2147483647", "junk"};
    return {"level", rng_.Pick(moves), rng_.Pick(bases), rng_.Pick(increments)};
  }

  std::vector<std::string> Result_unit() {
    std::vector<std::string> words = {"result", rng_.Pick(std::vector<std::string>{"1-0", "0-1", "1/2-1/2", "*"})};
    // Four forms of comment: empty braces, two words, a long comment split over two words, or one
    // long word.
    switch (rng_.Below(4)) {
      case 0: words.push_back("{}"); break;
      case 1: words.insert(words.end(), {"{White", "mates}"}); break;
      case 2: words.insert(words.end(), {"{" + rng_.Printable(600), rng_.Printable(3) + "}"}); break;
      default: words.push_back("{" + rng_.Printable(700) + "}");
    }
    return words;
  }

  // Few men, so that the tables answer: both kings most of the time, one or
  // two men anywhere, back ranks included.
  std::vector<std::string> Endgame_edit_unit() {
    std::vector<std::string> words = {"edit", "#"};
    if (rng_.Chance(90)) words.push_back("K" + rng_.Square());
    const int men = rng_.Between(0, 2);
    // After "#", zero to two men of either colour go on any square, and "c" switches to placing
    // black men as in xboard editing.
    for (int i = 0; i < men; ++i) words.push_back(std::string(1, "PNBRQpnbrq"[rng_.Below(10)]) + rng_.Square());
    words.push_back("c");
    if (rng_.Chance(90)) words.push_back("K" + rng_.Square());
    words.push_back(".");
    return words;
  }

  std::vector<std::string> Edit_unit() {
    if (rng_.Chance(35)) return Endgame_edit_unit();
    std::vector<std::string> words = {"edit"};
    if (rng_.Chance(60)) words.push_back(rng_.Pick(std::vector<std::string>{"#", "clear", "CLEAR"}));
    const int count = rng_.Between(0, 12);
    for (int i = 0; i < count; ++i) {
      const int roll = rng_.Below(100);
      if (roll < 75) {
        // The thirteen letters include '0', which names no man.
        words.push_back(std::string(1, "PNBRQKpnbrqk0"[rng_.Below(13)]) + rng_.Square());
      } else if (roll < 82) {
        words.push_back(rng_.Chance(50) ? "c" : "C");
      } else if (roll < 88) {
        words.push_back(rng_.Pick(std::vector<std::string>{"0", "K", "Kz9", "x", "Ke", "Ke11", "k" + rng_.Square() + "x",
                                                            "#x", "q" + rng_.Square()}));
      } else if (roll < 94) {
        // A man word followed by 60 to 300 printable characters in the same word.
        words.push_back(std::string(1, "KQk"[rng_.Below(3)]) + rng_.Square() + rng_.Printable(rng_.Between(60, 300)));
      } else {
        words.push_back(rng_.Chance(50) ? rng_.Binary(rng_.Between(1, 8)) : rng_.Printable(rng_.Between(1, 5)));
      }
    }
    // The closing word varies in case; "." and "end" both end editing.
    words.push_back(rng_.Pick(std::vector<std::string>{".", "end", "END", "End"}));
    // An edit word that happens to be "end" or "." ends the editing early; the
    // mirror follows the engine there too, so the rest is only noise.
    return words;
  }

  std::string Noise_word() {
    for (;;) {
      std::string word;
      switch (rng_.Below(6)) {
        case 0: word = rng_.Printable(rng_.Between(1, 6)); break;
        case 1: word = rng_.Printable(rng_.Between(400, 2000)); break;
        case 2: word = rng_.Binary(rng_.Between(1, 40)); break;
        case 3: word = rng_.Pick(std::vector<std::string>{"exit", ".", "bk", "?", "undo", "remove", "ping", "1",
                                                           "usermove", "setboard", "computer", "draw", "random"}); break;
        case 4: word = std::string(rng_.Between(499, 501), 'x'); break;
        default: word = rng_.Binary(rng_.Between(450, 900));
      }
      // A word longer than STROKA_SIZE - 1 is judged by its first STROKA_SIZE - 1 characters, the
      // part the engine echoes, so no noise word can act as a command.
      if (!Is_command_word(word.size() > STROKA_SIZE - 1 ? word.substr(0, STROKA_SIZE - 1) : word)) return word;
    }
  }

  // ------------------------------------------------ sending and checking
  void Send_words(const std::vector<std::string>& words) {
    // The blank appears three times, so it is the most likely pick; NUL, \v and \f must also
    // separate words, and the last word always gets "\n".
    static const std::vector<std::string> separators = {" ", " ", " ", "\n", "\t", "\r\n", "  ", "\v", "\f",
                                                         std::string(1, '\0')};
    std::string bytes;
    for (std::size_t i = 0; i < words.size(); ++i) {
      bytes += words[i];
      bytes += i + 1 < words.size() ? rng_.Pick(separators) : "\n";
    }
    // transcript_ keeps every byte sent, for the failure text and the dump file.
    transcript_ += bytes;
    if (!engine_->Send_raw(bytes)) Fail("the engine no longer reads");
  }

  void Send_unit(const std::vector<std::string>& words) {
    Send_words(words);
    mirror_.Queue(words);
    Unit_result last;
    while (mirror_.Has_words()) {
      // Only a unit's last word may draw an answer; a word after an answered one means the
      // generator, not the engine, is wrong.
      if (last.kind != Unit_kind::quiet) return Fail("test fault: a unit goes on after an answered word");
      last = mirror_.Run_next();
      // incomplete means the mirror found a command without its arguments.
      if (last.incomplete) return Fail("test fault: a unit without its arguments");
      expected_errors_.insert(expected_errors_.end(), last.errors.begin(), last.errors.end());
      feature_pairs_ += last.feature_pairs;
    }
    switch (last.kind) {
      case Unit_kind::quiet:
        // Pending feature pairs mean a protover was sent whose answer is still unread, so Sync
        // must consume it now; other quiet units sync one time in five.
        if (feature_pairs_ > 0 || rng_.Chance(20)) Sync();
        return;
      case Unit_kind::hint:
        Sync();
        for (const std::string& line : lines_) {
          Move m;
          // 6 is the length of "Hint: "; hints are checked against the mirror's legal moves but
          // never played.
          if (Starts_with(line, "Hint: ") && !mirror_.Find_printed_move(Move_of_line(line, 6), &m))
            return Fail("hint of a move that is not legal: " + line);
        }
        return;
      case Unit_kind::answered:
      case Unit_kind::analyze:
        Take_answer(last.kind == Unit_kind::analyze);
        return;
    }
  }

  // The machine's answer to "go", a user move or "analyze".
  void Take_answer(bool analysis) {
    // The legal moves are taken before the answer, while the mirror still shows the position the
    // engine searched.
    const std::vector<Move> legal = mirror_.Legal_moves();
    const int depth = mirror_.Depth_limit();
    // With no legal moves or a deeper search there is no wait; the protover that Sync sends then
    // stops the search.
    if (!legal.empty() && depth <= 3) Wait_for_answer();
    Sync();
    if (failed_) return;
    std::vector<std::string> moves;
    bool resigned = false, claimed = false;
    for (const std::string& line : lines_) {
      if (Starts_with(line, "move ")) moves.push_back(Move_of_line(line, 5));
      resigned = resigned || line == "resign";
      claimed = claimed || Is_no_move_claim(line);
    }
    // One answer must give at most one move; the move from an analysis is checked but not played
    // in the mirror.
    if (moves.size() > 1) return Fail("more than one move for one answer");
    if (moves.size() == 1) {
      Move m;
      if (!mirror_.Find_printed_move(moves[0], &m)) return Fail("illegal move relayed: move " + moves[0]);
      if (!analysis) mirror_.Play(m);
      return;
    }
    if (resigned) {
      // A resignation or a position without legal moves passes the turn to the other side in the
      // mirror.
      if (!analysis) mirror_.Give_turn_away();
      return;
    }
    // A draw claim outside analysis ends the answer without a move.
    if (claimed && !analysis) return;
    if (!legal.empty()) return Fail("no answer although legal moves exist");
    if (!analysis) mirror_.Give_turn_away();
  }

  void Wait_for_answer() {
    std::string line;
    // Lines read here are put first in lines_ by the next Sync, so their order with the error
    // answers is kept.
    while (engine_->Read_line(&line, Fuzz_timeout_ms(ANSWER_WAIT_MS))) {
      early_lines_.push_back(line);
      if (Starts_with(line, "move ") || line == "resign" || Is_no_move_claim(line)) return;
    }
  }

  // Sends "protover 2" and collects every line up to its answer, checking the
  // unknown-word answers and the engine's own error reports on the way.
  void Sync() {
    if (failed_) return;
    Send_words({"protover", "2"});
    mirror_.Queue({"protover", "2"});
    // feature_pairs_ counts every expected name-and-done pair, those from the script's own
    // protover words included.
    feature_pairs_ += mirror_.Run_next().feature_pairs;
    lines_ = early_lines_;
    early_lines_.clear();
    std::string line;
    while (feature_pairs_ > 0) {
      if (!engine_->Read_line(&line, Fuzz_timeout_ms(SYNC_TIMEOUT_MS))) return Fail("no answer to protover");
      // Other lines are collected; a FEATURE_NAME line must be followed at once by FEATURE_DONE.
      if (line != FEATURE_NAME) {
        lines_.push_back(line);
        continue;
      }
      if (!engine_->Read_line(&line, Fuzz_timeout_ms(SYNC_TIMEOUT_MS)) || line != FEATURE_DONE)
        return Fail("feature lines broken: " + line);
      --feature_pairs_;
    }
    std::vector<std::string> errors;
    for (const std::string& l : lines_) {
      // Both refusal prefixes count, and they must match the mirror's list in order and number.
      if (Starts_with(l, ERROR_PREFIX) || Starts_with(l, ILLEGAL_PREFIX)) errors.push_back(l);
      if (Starts_with(l, "SUPER ERROR") || Starts_with(l, "ERRPR") || Starts_with(l, "SuperError"))
        return Fail("engine reports an internal fault: " + l);
    }
    if (errors != expected_errors_) {
      std::ostringstream text;
      text << "answers to refused words differ: expected " << expected_errors_.size() << ", got " << errors.size();
      // Reports only the first differing index, cut to 80 characters; a missing side shows as
      // "(none)".
      for (std::size_t i = 0; i < errors.size() || i < expected_errors_.size(); ++i) {
        const std::string got = i < errors.size() ? errors[i] : "(none)";
        const std::string want = i < expected_errors_.size() ? expected_errors_[i] : "(none)";
        if (got != want) {
          text << "\n first difference: got [" << Printable_form(got.substr(0, 80)) << "] expected ["
               << Printable_form(want.substr(0, 80)) << "]";
          break;
        }
      }
      return Fail(text.str());
    }
    // Cleared only after a match, so the next Sync compares only the refusals sent since this one.
    expected_errors_.clear();
  }

  void Fail(const std::string& what) {
    // Only the first failure is kept; the last 1500 characters of output and 3000 of input go into
    // the message.
    if (failed_) return;
    failed_ = true;
    std::ostringstream text;
    const std::string& output = engine_->All_output();
    text << "seed " << seed_ << ": " << what << "\nstandard error: " << engine_->Error_output()
         << "\nlast output:\n" << Printable_form(output.size() > 1500 ? output.substr(output.size() - 1500) : output)
         << "\nlast input sent:\n"
         << Printable_form(transcript_.size() > 3000 ? transcript_.substr(transcript_.size() - 3000) : transcript_);
    failure_ = text.str();
    // When BELVANE_FUZZ_DUMP names a file, the whole transcript is written there in binary, so the
    // exact input can be fed again.
    if (const char* dump = std::getenv("BELVANE_FUZZ_DUMP")) {
      std::ofstream out(dump, std::ios::binary);
      out << transcript_;
    }
  }

  uint32_t seed_;
  Fuzz_random rng_;
  std::unique_ptr<Engine_process> engine_;
  Game_mirror mirror_;
  std::vector<std::string> expected_errors_;
  std::vector<std::string> lines_;
  std::vector<std::string> early_lines_;
  // Pairs of name and done lines still to be read before the next Sync can finish.
  int feature_pairs_ = 0;
  std::string transcript_;
  bool long_game_ = false;
  bool failed_ = false;
  std::string failure_;
};

std::string Settings_for(Fuzz_random& rng) {
  // check is always on, log is on one time in four, and resign is on three times in ten.
  std::string ini = "check: on\n";
  ini += rng.Chance(25) ? "log: on\n" : "log: off\n";
  if (rng.Chance(30)) ini += "resign: on\n";
  return ini;
}

// A line of a random game from the initial position, as the library stores it.
std::string Random_game_line(Fuzz_random& rng) {
  Game_mirror game;
  std::string line;
  // 1 to 22 plies; for example two plies could give "e2e4e7e5", since each move adds only its
  // first four letters.
  const int plies = rng.Between(1, 22);
  for (int i = 0; i < plies; ++i) {
    const std::vector<Move> legal = game.Legal_moves();
    if (legal.empty()) break;
    const Move m = rng.Pick(legal);
    line += Move_word(m).substr(0, 4);
    game.Play(m);
  }
  return line;
}

// Library lines of random games, some of them damaged: cut, overlong, with
// letters changed, binary, or without their last line end.
std::string Random_library(Fuzz_random& rng) {
  std::string text;
  const int lines = rng.Between(1, 40);
  for (int i = 0; i < lines; ++i) {
    std::string line = Random_game_line(rng);
    const int roll = rng.Below(100);
    // Below 8 the line is cut to a random length, possibly empty; below 14 another game and junk
    // are appended; below 22 one letter changes; below 26 it becomes binary; otherwise it stays
    // intact.
    if (roll < 8) line = line.substr(0, static_cast<std::size_t>(rng.Below(static_cast<int>(line.size()) + 1)));
    else if (roll < 14) line += Random_game_line(rng) + rng.Printable(rng.Between(50, 300));
    else if (roll < 22 && !line.empty()) line[static_cast<std::size_t>(rng.Below(static_cast<int>(line.size())))] = rng.Printable(1)[0];
    else if (roll < 26) line = rng.Binary(rng.Between(1, 200));
    text += line;
    text += rng.Chance(10) ? "\r\n" : "\n";
  }
  // When the last line ended in "\r\n", only its "\n" is dropped.
  if (rng.Chance(20)) text.pop_back();
  return text;
}

// Raw files of every three-man table with random entries: whatever a table
// says, the engine must still play legal moves.
void Add_random_tables(Fuzz_random& rng, std::map<std::string, std::string>* files) {
  // The static flag fills the catalogue once per test process.
  static bool catalogue_ready = false;
  if (!catalogue_ready) {
    Tb_fill_catalogue();
    catalogue_ready = true;
  }
  for (int id = 1; id <= THREE_MAN_TABLES; ++id) {
    for (int side = 0; side < 2; ++side) {
      // Each file gets the size the catalogue gives for that id and side, filled with random
      // bytes.
      std::string bytes(Tb_catalogue_size(id, side), '\0');
      for (char& b : bytes) b = static_cast<char>(rng.Below(256));
      (*files)[std::string(tb_descriptors[id].name) + (side == 0 ? ".nbw" : ".nbb")] = bytes;
    }
  }
}

std::map<std::string, std::string> Start_files(uint32_t seed) {
  // The start files use a stream apart from the script's, which Script seeds with the plain seed.
  Fuzz_random rng(seed ^ 0x5eed5u);
  std::map<std::string, std::string> files = {{"belvane.ini", Settings_for(rng)}};
  if (rng.Chance(35)) {
    files["bwhite"] = Random_library(rng);
    files["bblack"] = Random_library(rng);
  }
  if (rng.Chance(30)) Add_random_tables(rng, &files);
  return files;
}

TEST(Protocol_fuzz, RandomScriptsKeepTheEngineAnsweringWithLegalMoves) {
  Prepare_engine();
  const int scripts = Fuzz_script_count(24, 10);
  const uint32_t first = Fuzz_first_seed();
  for (int i = 0; i < scripts; ++i) {
    // Consecutive seeds from Fuzz_first_seed; a failure message names its seed.
    const uint32_t seed = first + static_cast<uint32_t>(i);
    auto engine = std::make_unique<Engine_process>(Start_files(seed));
    ASSERT_TRUE(engine->Start());
    bool complete = false;
    engine->Read_start_up(&complete);
    // Start-up must finish before the script runs, so the first Sync reads only answers to
    // scripted words.
    ASSERT_TRUE(complete) << engine->All_output() << engine->Error_output();
    Script script(seed, std::move(engine));
    script.Run();
    // The test stops at the first script that fails.
    ASSERT_FALSE(script.Failed()) << script.Failure();
  }
}

}  // namespace
