/*
 * Reads one program's clock at each of its moves from xboard's debug log. Clocks_at_moves walks
 * that role's lines in order: a "time" sent opens a move, and also a new game if a "new" came
 * before it or no game has begun; thinking lines keep the last depth; the next "move" read closes
 * the move. Lowest_clock and the two text helpers report on the list it returns.
 */
#include "tests/xboard/xboard_clock.h"

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "tests/xboard/xboard_session.h"

std::vector<Clock_at_move> Clocks_at_moves(const std::string& debug_log, const std::string& role) {
  std::vector<Clock_at_move> clocks;
  int game = 0, moves_in_game = 0;
  // xboard sends "new" a few times as it sets up a game, and "time" first once
  // the game is under way.
  bool new_sent = false, time_sent = false;
  long sent_ms = 0, sent_clock_ms = 0;
  int depth = 0;
  // depth, score, centiseconds, nodes, then the line
  const std::regex thinking(R"(^(\d+) -?\d+ \d+ \d+( .*)?$)");
  for (const Traffic_line& line : Traffic(debug_log)) {
    if (line.role != role) continue;
    if (line.sent && line.text == "new") {
      new_sent = true;
      time_sent = false;
    } else if (line.sent && line.text.rfind("time ", 0) == 0) {
      char* end = nullptr;
      const long centiseconds = std::strtol(line.text.c_str() + 5, &end, 10);
      // A "time" without a number is skipped whole, leaving any earlier pending move as it was.
      if (end == line.text.c_str() + 5) continue;
      // Several "new" lines before a game open only one game, because the flag is cleared at the
      // first "time" after them.
      if (new_sent || game == 0) {
        ++game;
        moves_in_game = 0;
        new_sent = false;
      }
      time_sent = true;
      depth = 0;
      sent_ms = line.ms;
      sent_clock_ms = centiseconds * 10;
    } else if (!line.sent && time_sent && std::regex_match(line.text, thinking)) {
      depth = std::atoi(line.text.c_str());
    } else if (!line.sent && line.text.rfind("move ", 0) == 0 && time_sent) {
      time_sent = false;
      std::string move = line.text.substr(5);
      while (!move.empty() && move.back() == ' ') move.pop_back();
      // For "time 52" at 11833 and the move at 12353: 520 ms at start, 520 used, 0 left.
      const long used = line.ms - sent_ms;
      clocks.push_back({game, ++moves_in_game, move, sent_clock_ms, used, sent_clock_ms - used, depth, sent_ms, line.ms});
    }
  }
  return clocks;
}

const Clock_at_move* Lowest_clock(const std::vector<Clock_at_move>& clocks) {
  const Clock_at_move* lowest = nullptr;
  for (const Clock_at_move& c : clocks)
    if (lowest == nullptr || c.clock_left_ms < lowest->clock_left_ms) lowest = &c;
  return lowest;
}

std::string Clock_text(const Clock_at_move& clock) {
  char text[160];
  std::snprintf(text, sizeof(text), "game %d, its move %d (%s): %.3f s left of %.3f s", clock.game, clock.move_number,
                clock.move.c_str(), static_cast<double>(clock.clock_left_ms) / 1000.0,
                static_cast<double>(clock.clock_at_start_ms) / 1000.0);
  return text;
}

std::string Clock_detail(const Clock_at_move& clock) {
  char text[80];
  std::snprintf(text, sizeof(text), ", %.3f s used, depth %d", static_cast<double>(clock.used_ms) / 1000.0,
                clock.depth);
  return Clock_text(clock) + text;
}
