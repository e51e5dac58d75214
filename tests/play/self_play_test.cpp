// Whole games of the engine against itself: two processes, the moves relayed
// between them as a front end relays them, every move checked by a referee
// that keeps its own copy of the game.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "tests/play/play_env.h"

namespace {

struct Game_setup {
  const char* name;
  std::string white_ini;
  std::string black_ini;
  // Both engines receive the same settings, and only White receives "go".
  std::string level;   // the "level" command both engines receive
  // "time" and "otim" take centiseconds in this protocol.
  int clock_cs;        // "time" and "otim" before every move
  int ply_cap;
};

struct Game_end {
  std::string how;
  int plies = 0;
  std::string moves;
};

// The draw claims the engines print begin with "1/2-1/2 {".
bool Is_claim(const std::string& line) { return line.rfind("1/2-1/2 {", 0) == 0; }

Game_end Play_game(const Game_setup& setup) {
  Engine white(setup.white_ini), black(setup.black_ini);
  Game_end end;
  if (!white.Started() || !black.Started()) {
    ADD_FAILURE() << "an engine did not start";
    return end;
  }
  Engine* players[2] = {&white, &black};
  for (Engine* e : players) e->Send_all({"new", setup.level});
  const std::string time = "time " + std::to_string(setup.clock_cs);
  const std::string otim = "otim " + std::to_string(setup.clock_cs);
  white.Send_all({time, otim, "go"});

  Referee referee;
  for (;;) {
    if (!referee.Has_legal_move()) {
      // The engines announce neither mate nor stalemate; the front end sees it.
      end.how = "no legal move";
      break;
    }
    // Index 0 is White and 1 is Black, so players is indexed by the referee's side to move.
    Engine& mover = *players[referee.Position().side_to_move];
    std::string last;
    const std::vector<std::string> lines = mover.Until_move(&last, 60000);
    bool claimed = false;
    // A claim printed before the move is honoured only after that move is checked and recorded.
    for (const std::string& l : lines) claimed = claimed || Is_claim(l);
    if (last == "resign") {
      end.how = "resign";
      break;
    }
    if (last.empty()) {
      ADD_FAILURE() << "no move after " << end.moves << "\n" << mover.Process().Error_output();
      end.how = "silence";
      break;
    }
    const std::string word = Move_word(last);
    if (!referee.Play(word)) {
      ADD_FAILURE() << "illegal move " << word << " after " << end.moves;
      end.how = "illegal";
      break;
    }
    end.moves += word + " ";
    ++end.plies;
    if (claimed) {
      end.how = "claim by the mover";
      break;
    }
    if (end.plies >= setup.ply_cap) {
      end.how = "move cap";
      break;
    }
    if (!referee.Has_legal_move()) {
      end.how = "no legal move";
      break;
    }
    Engine& other = *players[referee.Position().side_to_move];
    // The opponent gets the clocks and then the bare move word, which it plays and answers. It is
    // not in force mode.
    other.Send_all({time, otim, word});
    // Fifty counts plies, so 100 means fifty moves by each side. Three occurrences include the
    // current one.
    if (referee.Fifty() >= 100 || referee.Occurrences() >= 3) {
      // The opponent claims the draw instead of answering.
      std::vector<std::string> claim = other.Sync();
      // The opponent must print exactly the claim line and no move. Sync is safe to use here
      // because no search is running.
      EXPECT_EQ(claim.size(), 1u) << end.moves;
      if (!claim.empty()) {
        EXPECT_EQ(claim.back(), referee.Fifty() >= 100 ? "1/2-1/2 {Draw by the 50 moves rule}"
                                                       : "1/2-1/2 {Draw by repetition}");
      }
      end.how = "claim after a user move";
      break;
    }
  }
  for (Engine* e : players) {
    e->Send("quit");
    // Each engine must exit with status 0 after "quit" and print nothing to stderr.
    EXPECT_EQ(e->Process().Wait_exit(), 0) << e->Process().Error_output();
    EXPECT_EQ(e->Process().Error_output(), "");
  }
  return end;
}

TEST(Self_play, CompleteGamesOverTheProtocol) {
  const Game_setup games[] = {
      {"forty moves a control", "hash: 8\nlog: off\n", "hash: 8\nlog: off\n", "level 40 5 0", 80, 120},
      {"sudden death, resigning on", "hash: 4\nlog: off\nresign: on\n", "hash: 16\nlog: off\nresign: on\n",
       "level 0 1 0", 60, 140},
  };
  for (const Game_setup& g : games) {
    const Game_end end = Play_game(g);
    EXPECT_GT(end.plies, 0) << g.name;
    EXPECT_NE(end.how, "") << g.name;
    std::cout << g.name << ": " << end.plies << " plies, ended by " << end.how << "\n" << end.moves << "\n";
  }
}

}  // namespace
