/*
 * Builds xboard's command line and files from a Match_setup, runs them through Run_xboard, and
 * reads what comes back: the game file becomes Game_records, and xboard's debug log yields
 * fairymax's end, the engine's clock at each move and the moves sent before "go". Every check adds
 * plain sentences to one faults list in a fixed order: fairymax's, the run's own, the game
 * records', clocks below half the reserve, then the log around each such move. Parse_game_file and
 * Moves_sent_before_go each keep a game in progress and close it with a finish step, both when the
 * next game starts and once after the last line, so the last game is kept.
 */
#include "tests/xboard/xboard_match.h"

#include <algorithm>
#include <regex>
#include <utility>

#include "tests/support/engine_process.h"

namespace {

// Faults name the engine by this, and Faults_in_games takes a loser's tag that begins with it as
// the engine, so a version after the name still matches.
const std::string ENGINE_NAME = "Belvane";
// At most this many traffic lines from the log's end go with a match; MOVE_LOG_LINES bounds the
// lines shown for each move that left too little.
constexpr int DEBUG_LOG_END_LINES = 60;
constexpr int MOVE_LOG_LINES = 40;

// An absent tag reads as empty, so a record without a Result tag is reported as having no result
// instead of throwing, as at() would.
std::string Tag(const Game_record& game, const std::string& name) {
  const auto it = game.tags.find(name);
  return it != game.tags.end() ? it->second : "";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

std::vector<Game_record> Parse_game_file(const std::string& text) {
  std::vector<Game_record> games;
  const std::regex tag(R"re(^\[(\w+) "(.*)"\]\s*$)re");
  const std::regex result_token(R"((1-0|0-1|1/2-1/2|\*)\s*$)");
  const std::regex move_number(R"((\d+)\.)");
  Game_record* game = nullptr;
  std::string move_text;
  // Splits the gathered move text into comments and plain text. Each "{" restarts the comment, and
  // the last comment whose outermost "}" closes becomes the ending, where xboard gives the reason
  // for the result. Example: "1. e4 {book} e5 {White wins on time} 1-0" gives the ending "White
  // wins on time" and the plain text "1. e4  e5  1-0".
  auto finish = [&]() {
    if (game == nullptr) return;
    std::string plain;
    int depth = 0;
    std::string comment, last_comment;
    for (char c : move_text) {
      if (c == '{') {
        ++depth;
        comment.clear();
      } else if (c == '}' && depth > 0) {
        if (--depth == 0) last_comment = comment;
      } else if (depth > 0) {
        comment += c;
      } else {
        plain += c;
      }
    }
    game->ending = last_comment;
    // The result token is removed only at the very end of the text; then each run of whitespace
    // becomes one space and a space at either end goes. Example: "1. e4 e5\n2. Nf3 *\n" becomes
    // "1. e4 e5 2. Nf3".
    plain = std::regex_replace(plain, result_token, "");
    game->moves = std::regex_replace(std::regex_replace(plain, std::regex(R"(\s+)"), " "), std::regex("^ | $"), "");
    // full_moves is the highest move number in the text, so "1. e4 e5 2. Nf3" gives 2; it stays 0
    // when there are no moves.
    for (std::sregex_iterator it(game->moves.begin(), game->moves.end(), move_number), end; it != end; ++it)
      game->full_moves = std::max(game->full_moves, std::stoi((*it)[1]));
  };
  for (const std::string& line : Split_lines(text)) {
    std::smatch m;
    if (std::regex_match(line, m, tag)) {
      // Only an Event tag starts a record, so tags and text before the first Event line are
      // dropped, and any other tag joins the game in progress.
      if (m[1] == "Event") {
        finish();
        games.emplace_back();
        game = &games.back();
        move_text.clear();
      }
      if (game != nullptr) game->tags[m[1]] = m[2];
    } else if (game != nullptr) {
      // Every non-tag line after an Event, blank lines included, goes into that game's move text.
      move_text += line + "\n";
    }
  }
  // The last game has no Event after it to close it.
  finish();
  return games;
}

std::vector<std::string> Faults_in_games(const std::vector<Game_record>& games, int expected_games,
                                         const std::string& engine_name) {
  std::vector<std::string> faults;
  if (expected_games >= 0 && static_cast<int>(games.size()) != expected_games)
    faults.push_back("the game file holds " + std::to_string(games.size()) + " games, not " +
                     std::to_string(expected_games));
  for (std::size_t i = 0; i < games.size(); ++i) {
    const Game_record& g = games[i];
    const std::string result = Tag(g, "Result");
    const std::string name = "game " + std::to_string(i + 1) + " (" + Tag(g, "White") + " - " + Tag(g, "Black") +
                             " " + result + " {" + g.ending + "})";
    // An unfinished game ("*") or a missing Result is reported whichever program it concerns, and
    // nothing more is read of that game.
    if (result != "1-0" && result != "0-1" && result != "1/2-1/2") {
      faults.push_back(name + " has no result");
      continue;
    }
    // Draws and the other program's losses need no reason: only a game the engine lost is searched
    // for why.
    if (result == "1/2-1/2") continue;
    const std::string loser = Tag(g, result == "1-0" ? "Black" : "White");
    if (loser.rfind(engine_name, 0) != 0) continue;
    if (Contains(g.ending, "wins on time")) faults.push_back(name + ": " + engine_name + " lost on time");
    // "llegal" matches both "Illegal" and "illegal".
    if (Contains(g.ending, "Forfeit") || Contains(g.ending, "llegal"))
      faults.push_back(name + ": " + engine_name + " forfeited for an illegal move");
    // A false claim needs both words somewhere in the ending, in either order.
    if (Contains(g.ending, "False") && Contains(g.ending, "claim"))
      faults.push_back(name + ": " + engine_name + " forfeited for a false claim");
  }
  return faults;
}

Match_outcome Play_xboard_match(const Xboard_tools& tools, const Match_setup& setup) {
  Xboard_run run;
  // Each program gets its own directory, so files of the same name such as a book can differ
  // between the two, and Run_xboard's engine watch tells the engine's two processes apart by the
  // directory each runs in.
  run.directories = {"first", "second"};
  for (const auto& [name, text] : setup.first_files) run.files["first/" + name] = text;
  for (const auto& [name, text] : setup.second_files) run.files["second/" + name] = text;
  // These files go into the run directory, which the options function receives as dir, so the
  // paths given to -lpf and -lgf point at them.
  if (!setup.start_fen.empty()) run.files["start.fen"] = setup.start_fen + "\n";
  if (!setup.openings_pgn.empty()) run.files["openings.pgn"] = setup.openings_pgn;
  // Run_xboard calls this only once it has made the run directory; the lambda holds setup and
  // tools by reference, and both outlive the call to Run_xboard below.
  run.options = [&](const std::string& dir) {
    // The move cap bounds a game.
    std::vector<std::string> options = {
        "-fcp", setup.first_program, "-fd", dir + "/first",
        "-scp", setup.against_itself ? std::string(BELVANE_EXE) : tools.fairymax, "-sd", dir + "/second",
        "-mg", std::to_string(setup.games),
        "-adjudicateDrawMoves", std::to_string(setup.draw_after_moves),
        "-matchPause", std::to_string(setup.pause_between_games_ms),
        "-testLegality", "true", "-testClaims", "true", "-autoCallFlag", "true",
        "-xponder", "-xanimate", "-saveGameFile", dir + "/games.pgn"};
    // xboard sends each program "computer" as a game between two engines
    // begins. fairymax 5.0b takes the word for a move and indexes its board with
    // values its failed parse never set, which crashes it now and then where
    // addresses are randomised; the engine reads the word and ignores it.
    if (!setup.against_itself) options.insert(options.end(), {"-secondComputerString", ""});
    // A fixed time per move takes precedence over the clock. Without one, no increment gives
    // moves_per_control moves in base_time, so the defaults give "-tc 0:20 -mps 40"; an increment
    // gives base_time for the whole game plus the increment after each move, e.g. "-tc 0:01 -inc
    // 0.5".
    if (!setup.time_per_move.empty())
      options.insert(options.end(), {"-st", setup.time_per_move});
    else if (setup.increment.empty())
      options.insert(options.end(), {"-tc", setup.base_time, "-mps", std::to_string(setup.moves_per_control)});
    else
      options.insert(options.end(), {"-tc", setup.base_time, "-inc", setup.increment});
    if (!setup.start_fen.empty()) options.insert(options.end(), {"-lpf", dir + "/start.fen"});
    // Index -1: the next game of the file for each game of the match.
    if (!setup.openings_pgn.empty()) options.insert(options.end(), {"-lgf", dir + "/openings.pgn", "-lgi", "-1"});
    return options;
  };
  // Only directories that run the engine get a role, so fairymax's process is never watched and
  // gets no clocks read.
  run.engine_roles = {{"first", "first"}};
  if (setup.against_itself) run.engine_roles["second"] = "second";
  run.read_back = {"games.pgn"};
  run.deadline_seconds = setup.deadline_seconds;

  Xboard_run_result result = Run_xboard(tools, run);
  Match_outcome outcome;
  // A game fairymax ended is named for it before what its end left unplayed.
  if (!setup.against_itself) outcome.faults = Faults_of_fairymax(result.debug_log, "second", "first");
  outcome.faults.insert(outcome.faults.end(), result.faults.begin(), result.faults.end());
  // An absent or empty games.pgn parses to no games, which Faults_in_games then reports as the
  // wrong number of games.
  outcome.games = Parse_game_file(result.files["games.pgn"]);
  for (const std::string& f : Faults_in_games(outcome.games, setup.games, ENGINE_NAME)) outcome.faults.push_back(f);
  // Clocks are read for each engine role, so against fairymax only "first" has an entry.
  for (const auto& [engine_dir, role] : run.engine_roles)
    outcome.clocks[role] = Clocks_at_moves(result.debug_log, role);
  // Faults_in_clocks gives one summary for each role; the loop below adds the log span of each
  // move it counted, using the same test.
  for (const std::string& f : Faults_in_clocks(outcome.clocks, setup.reserve)) outcome.faults.push_back(f);
  // What went on in xboard from the clock sent to the move, for each move that
  // left too little: whether the time went before the search, in it or after.
  for (const auto& [role, clocks] : outcome.clocks)
    for (const Clock_at_move& c : clocks)
      if (Below_half_the_reserve(setup.reserve, c))
        outcome.faults.push_back("xboard's debug log at " + Clock_text(c) + ":\n" +
                                 Lines_between(result.debug_log, c.sent_at_ms, c.arrived_at_ms, MOVE_LOG_LINES));
  // The end is cut before the whole log is moved into the outcome, since the move leaves
  // result.debug_log with no known content.
  outcome.debug_log_end = Last_lines(result.debug_log, DEBUG_LOG_END_LINES);
  outcome.debug_log = std::move(result.debug_log);
  outcome.milliseconds = result.milliseconds;
  return outcome;
}

// The reserve is the larger of the floor and the start clock divided by clock_share, and the least
// is half of it, rounded down. Example with a floor of 100 ms and a share of 20: a clock of 20000
// ms gives max(100, 1000) / 2 = 500 ms, and a clock of 1000 ms gives max(100, 50) / 2 = 50 ms.
// clock_share must not be zero.
long Least_clock_left_ms(const Reserve_rule& reserve, long clock_at_start_ms) {
  return static_cast<long>(std::max<int64_t>(reserve.floor_ms, clock_at_start_ms / reserve.clock_share) / 2);
}

// Exactly half the reserve left counts as below, so a move has to leave strictly more.
bool Below_half_the_reserve(const Reserve_rule& reserve, const Clock_at_move& clock) {
  return clock.clock_left_ms <= Least_clock_left_ms(reserve, clock.clock_at_start_ms);
}

std::vector<std::string> Faults_in_clocks(const std::map<std::string, std::vector<Clock_at_move>>& clocks,
                                          const Reserve_rule& reserve) {
  std::vector<std::string> faults;
  for (const auto& [role, moves] : clocks) {
    std::vector<const Clock_at_move*> below;
    for (const Clock_at_move& c : moves)
      if (Below_half_the_reserve(reserve, c)) below.push_back(&c);
    // A role with no moves, or with none below, adds nothing.
    if (below.empty()) continue;
    // Each such move with its time and depth, so that a failure tells its own cause.
    std::string each;
    for (const Clock_at_move* c : below) each += "\n  " + Clock_detail(*c);
    // "the first" is the earliest such move in the log's order, while "the least" is taken over
    // all of the role's moves, not only those below.
    faults.push_back("the " + role + " program (" + ENGINE_NAME + ") had half its reserve or less left at " +
                     std::to_string(below.size()) + " of its " + std::to_string(moves.size()) +
                     " moves, the first at " + Clock_text(*below.front()) + "; the least at " +
                     Clock_text(*Lowest_clock(moves)) + "; each of them:" + each);
  }
  return faults;
}

std::vector<std::string> Faults_of_fairymax(const std::string& debug_log, const std::string& role,
                                            const std::string& engine_role) {
  std::vector<std::string> faults;
  // A game number of more digits than an int holds is no game xboard played.
  const std::regex new_game(R"(^New game \((\d{1,9})\))");
  const std::string engine_move = Received_mark(engine_role) + "move ";
  // Until a "New game" line matches, the game is taken to be 1; a game number too long for the
  // pattern matches nothing and also leaves it at 1.
  int game = 1, engine_moves = 0;
  for (const std::string& line : Debug_log_lines(debug_log)) {
    std::smatch m;
    // Each new game resets the count of the engine's moves, so the message tells how far into that
    // game fairymax ended.
    if (std::regex_search(line, m, new_game)) {
      game = std::stoi(m[1]);
      engine_moves = 0;
    } else if (Contains(line, engine_move)) {
      ++engine_moves;
    } else if (const std::string words = Lost_program_words(line, role); !words.empty()) {
      faults.push_back("fairymax ended during game " + std::to_string(game) + ", after " +
                       std::to_string(engine_moves) + (engine_moves == 1 ? " move" : " moves") +
                       " of the engine (xboard: " + words + ")");
      // Only the first loss of fairymax in the log is reported.
      break;
    }
  }
  // The count of "computer" lines covers the whole log, every game, and is reported whether or not
  // fairymax ended.
  const int computer = Times_sent(debug_log, role, "computer");
  if (computer > 0)
    faults.push_back("xboard sent fairymax, the " + role + " program, \"computer\" (" + std::to_string(computer) +
                     (computer == 1 ? " line" : " lines") +
                     " of its debug log): fairymax takes the word for a move and can crash on it (-" + role +
                     "ComputerString \"\" keeps it from being sent)");
  return faults;
}

std::vector<std::vector<std::string>> Moves_sent_before_go(const std::string& debug_log, const std::string& role) {
  // xboard sends "new" a few times as it sets up each game; the segment after
  // the last of them holds the game's moves.
  const std::regex move_word("[a-h][1-8][a-h][1-8][qrbn]?");
  std::vector<std::vector<std::string>> games;
  std::vector<std::string> moves;
  // in_game records that a move or "go" came since the last "new", so several "new" lines in a row
  // add no empty games; gone stops the recording once the program is told to go. Example: "new",
  // "new", "e2e4", "e7e5", "go", "g1f3", "new" gives one game, ["e2e4", "e7e5"].
  bool in_game = false, gone = false;
  auto finish = [&]() {
    if (in_game) games.push_back(moves);
    moves.clear();
    in_game = gone = false;
  };
  for (const Traffic_line& line : Traffic(debug_log)) {
    // Only lines xboard sent to this role count; the program's replies and the other role are
    // ignored.
    if (!line.sent || line.role != role) continue;
    if (line.text == "new") {
      finish();
    } else if (line.text == "go") {
      in_game = gone = true;
    } else if (std::regex_match(line.text, move_word)) {
      in_game = true;
      if (!gone) moves.push_back(line.text);
    }
  }
  // The last game has no "new" after it to close it.
  finish();
  return games;
}
