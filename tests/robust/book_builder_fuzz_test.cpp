// Seeded random game collections for "createbook": tags cut off or overlong,
// moves that fit no man, annotations, binary bytes. The builder must finish,
// the engine must go on answering, and an engine started on the library it
// wrote must still play only legal moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/robust/fuzz_support.h"
#include "tests/robust/game_mirror.h"
#include "tests/support/engine_process.h"
#include "tests/support/search_env.h"

namespace {

// Six of the ten outcomes pick a real move text, including zero castling and promotion. The rest
// give short printable noise, raw bytes, a token of 190 to 600 characters, or a brace comment.
std::string Random_move_text(Fuzz_random& rng) {
  static const std::vector<std::string> moves = {
      "e4", "e5", "d4", "d5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6", "O-O", "Be7", "Re1", "b5", "Bb3",
      "O-O-O", "exd5", "Nxe4", "e8=Q", "Qh5+", "Kxf7", "Rad1", "N1f3", "0-0", "c4", "c5", "g3", "Bg2"};
  switch (rng.Below(10)) {
    case 0: return rng.Printable(rng.Between(1, 8));
    case 1: return rng.Binary(rng.Between(1, 20));
    case 2: return rng.Printable(rng.Between(190, 600));
    case 3: return "{" + rng.Printable(rng.Between(1, 40)) + "}";
    default: return rng.Pick(moves);
  }
}

// Builds 1 to 12 games, each with up to four tags, up to 60 move tokens with random CRLF line
// ends, and a result or none. The tags range from well-formed ones to overlong, quote-filled or
// binary ones.
std::string Random_collection(Fuzz_random& rng) {
  std::string pgn;
  const int games = rng.Between(1, 12);
  for (int g = 0; g < games; ++g) {
    const int tags = rng.Between(0, 4);
    for (int t = 0; t < tags; ++t) {
      switch (rng.Below(5)) {
        case 0: pgn += "[Result \"" + rng.Pick(std::vector<std::string>{"1-0", "0-1", "1/2-1/2", "*"}) + "\"]\n"; break;
        case 1: pgn += "[Event \"" + rng.Printable(rng.Between(400, 900)) + "\"]\n"; break;
        case 2: pgn += "[White \"a\"b\"c\"1-0\"]\n"; break;
        case 3: pgn += "[" + rng.Binary(rng.Between(1, 30)) + "]\n"; break;
        default: pgn += "[Site \"x\"]\n";
      }
    }
    const int moves = rng.Between(0, 60);
    for (int m = 0; m < moves; ++m) {
      // A move number precedes each even-indexed token, the White move of each pair.
      if (m % 2 == 0) pgn += std::to_string(m / 2 + 1) + ". ";
      pgn += Random_move_text(rng) + (rng.Chance(10) ? "\r\n" : " ");
    }
    pgn += rng.Pick(std::vector<std::string>{"1-0", "0-1", "1/2-1/2", "*", ""}) + "\n\n";
  }
  if (rng.Chance(20)) pgn += "[Result \"1-0";  // a tag the file ends inside
  return pgn;
}

TEST(Book_builder_fuzz, AnyCollectionBuildsALibraryThatPlaysLegalMoves) {
  Prepare_engine();
  const int scripts = Fuzz_script_count(6, 2);
  const uint32_t first = Fuzz_first_seed();
  for (int i = 0; i < scripts; ++i) {
    const uint32_t seed = first + static_cast<uint32_t>(i);
    // Each script's stream follows from its seed, which every failure message prints.
    Fuzz_random rng(seed ^ 0xb00cu);
    const std::string pgn = Random_collection(rng);

    Engine_process builder({{"belvane.ini", "log: off\n"}, {"games.pgn", pgn}});
    ASSERT_TRUE(builder.Start());
    bool complete = false;
    builder.Read_start_up(&complete, Fuzz_timeout_ms(20000));
    ASSERT_TRUE(complete) << builder.All_output();
    builder.Send("createbook games.pgn");
    bool found = false;
    // createbook prints Done when it has finished, so its absence means the builder hung or gave
    // up.
    builder.Read_until("Done", &found, Fuzz_timeout_ms(20000));
    ASSERT_TRUE(found) << "seed " << seed << "\n" << builder.All_output() << builder.Error_output();
    builder.Send("quit");
    ASSERT_EQ(builder.Wait_exit(Fuzz_timeout_ms(20000)), 0) << "seed " << seed << builder.Error_output();
    ASSERT_EQ(builder.Error_output(), "");

    // A new engine plays White from the library just written, as far as it reaches.
    Engine_process player({{"belvane.ini", "log: off\n"},
                           {"bwhite", builder.Read_file("bwhite")},
                           {"bblack", builder.Read_file("bblack")}});
    ASSERT_TRUE(player.Start());
    player.Read_start_up(&complete, Fuzz_timeout_ms(20000));
    ASSERT_TRUE(complete) << player.All_output();
    player.Send("sd 1");
    // The mirror keeps its own game state, given the same depth setting, and checks each engine
    // move against its legal moves.
    Game_mirror mirror;
    mirror.Queue({"sd", "1"});
    mirror.Run_next();
    // Each go makes the engine move for the side to move, for up to six plies or until the
    // mirror's game has ended.
    for (int ply = 0; ply < 6; ++ply) {
      if (mirror.Legal_moves().empty()) break;
      player.Send("go");
      std::string line;
      player.Read_until_prefix("move ", &line, Fuzz_timeout_ms(20000));
      ASSERT_EQ(line.compare(0, 5, "move "), 0) << "seed " << seed << "\n" << player.All_output();
      std::string word = line.substr(5);
      while (!word.empty() && word.back() == ' ') word.pop_back();
      Move m;
      ASSERT_TRUE(mirror.Find_printed_move(word, &m)) << "seed " << seed << ": illegal " << line;
      // Playing the move keeps the mirror in step with the engine for the next ply.
      mirror.Play(m);
    }
    player.Send("quit");
    EXPECT_EQ(player.Wait_exit(Fuzz_timeout_ms(20000)), 0);
    EXPECT_EQ(player.Error_output(), "");
  }
}

}  // namespace
