// The parsing pieces of the driver, run in-process on streams held in memory.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "book/library.h"
#include "driver/command_loop.h"
#include "driver/commands.h"
#include "driver/driver_globals.h"
#include "driver/settings.h"
#include "driver/startup.h"
#include "driver/word_input.h"
#include "platform/output.h"
#include "position/globals.h"
#include "position/history.h"

namespace {

// A stream over a copy of the text; closed with the object.
class Memory_stream {
 public:
  // An empty text is served by an empty temporary file rather than fmemopen, so the reader still
  // gets a stream that reports the end of input at once. Otherwise fmemopen reads straight from
  // the copy held in text_, which must outlive the stream.
  explicit Memory_stream(const std::string& text) : text_(text) {
    stream_ = text_.empty() ? std::tmpfile() : fmemopen(text_.data(), text_.size(), "r");
  }
  // Closing happens in the destructor's body, before text_ is destroyed, so the stream never
  // outlives the buffer it reads.
  ~Memory_stream() {
    if (stream_ != nullptr) std::fclose(stream_);
  }
  FILE* get() const { return stream_; }

 private:
  std::string text_;
  FILE* stream_;
};

// Reads words into a buffer of size bytes until Read_word returns 0. Each word is kept up to its
// first zero byte, so a size of 50 keeps at most 49 characters of a word.
std::vector<std::string> Words_of(const std::string& text, int size) {
  Memory_stream in(text);
  std::vector<std::string> words;
  std::vector<char> buf(static_cast<std::size_t>(size));
  while (Read_word(in.get(), buf.data(), size) != 0) words.emplace_back(buf.data());
  return words;
}

// Spaces, tabs, carriage returns, line feeds, vertical tabs and form feeds all count as
// separators. Input that is empty or only white space gives no words at all.
TEST(Read_word, AnyWhiteSpaceSeparates) {
  EXPECT_EQ(Words_of("  one\ttwo\r\nthree\v\ffour  \n\n", 50),
            (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(Words_of("", 50), std::vector<std::string>{});
  EXPECT_EQ(Words_of(" \n\t ", 50), std::vector<std::string>{});
}

// The cut word's remaining 951 characters are read and dropped, not returned as a word of their
// own. Read_word returns 301, the length of the whole word, while the 10-byte buffer keeps 9
// characters and last receives the word's final character.
TEST(Read_word, OverlongWordIsCutAndReadWhole) {
  std::string text = std::string(1000, 'a') + " next";
  EXPECT_EQ(Words_of(text, 50), (std::vector<std::string>{std::string(49, 'a'), "next"}));
  Memory_stream in(std::string(300, 'b') + "}");
  char buf[10];
  char last = 0;
  EXPECT_EQ(Read_word(in.get(), buf, sizeof(buf), &last), 301);
  EXPECT_EQ(std::string(buf), std::string(9, 'b'));
  EXPECT_EQ(last, '}');
}

// The 7-byte text holds a zero byte between "a" and "b". The test expects that byte to split them,
// and bytes above 127 to stay inside a word.
TEST(Read_word, BinaryBytesAndZeroBytes) {
  std::string text("\x01\xff\x80 a\0b", 7);
  EXPECT_EQ(Words_of(text, 50), (std::vector<std::string>{"\x01\xff\x80", "a", "b"}));
}

// ok is the return Parse_int must give; value is checked only when ok is 1.
struct Int_case {
  const char* word;
  int ok;
  int value;
};

// A leading 0 means octal and 0x or 0X means hex, and a sign is allowed on either. Values past the
// int range clamp to INT_MAX or INT_MIN and still count as read. "08" fails because 8 is no octal
// digit, and a leading space or trailing characters fail the whole word.
TEST(Parse_int, SignedDecimalHexAndOctal) {
  const Int_case cases[] = {
      {"0", 1, 0},         {"42", 1, 42},          {"-7", 1, -7},         {"+9", 1, 9},
      {"0x10", 1, 16},     {"0X1f", 1, 31},        {"012", 1, 10},        {"0100", 1, 64},
      {"-0x40", 1, -64},   {"2147483647", 1, INT_MAX}, {"-2147483648", 1, INT_MIN},
      {"2147483648", 1, INT_MAX}, {"-99999999999999999999999", 1, INT_MIN},
      {"0xffffffffffffffffffff", 1, INT_MAX},
      {"", 0, 0},          {"abc", 0, 0},          {"12abc", 0, 0},       {"08", 0, 0},
      {"0x", 0, 0},        {"-", 0, 0},            {" 5", 0, 0},          {"5:00", 0, 0},
  };
  for (const Int_case& c : cases) {
    // The sentinel 12345 shows that a failed parse leaves the output untouched.
    int value = 12345;
    EXPECT_EQ(Parse_int(c.word, &value), c.ok) << c.word;
    EXPECT_EQ(value, c.ok ? c.value : 12345) << c.word;
  }
}

// Only ASCII letters fold. 0xC9 and 0xE9 differ only by the 0x20 bit, yet they must stay unequal.
TEST(Equal_ignoring_case, AsciiOnly) {
  EXPECT_TRUE(Equal_ignoring_case("QuIt", "quit"));
  EXPECT_TRUE(Equal_ignoring_case("TBPATH:", "TbPath:"));
  EXPECT_FALSE(Equal_ignoring_case("quit", "quits"));
  EXPECT_FALSE(Equal_ignoring_case("qui", "quit"));
  EXPECT_FALSE(Equal_ignoring_case("\xc9", "\xe9"));
}

// ------------------------------------------------ settings

struct Settings_case {
  const char* text;
  int key_seen;
  int hash;
  const char* tb_path;
  int resign;
  int check;
  int strong_value;
  int log;
  int add_info;
  int new_log;
};

// Keys match only in the "key:" form and ignore case, and an unknown key such as save_in_log is
// not counted. A switch turns on only for "on" in any case, so "yes" leaves it off, and a later
// value wins. strong clamps to 1000 above and 0 below, TbPath takes one word cut to 199
// characters, and hash clamps to INT_MAX.
TEST(Read_settings, KeysValuesAndDefaults) {
  const std::string long_path(250, 'p');
  const std::string long_path_text = "TbPath: " + long_path;
  const std::string cut_path(199, 'p');
  const Settings_case cases[] = {
      // text                                   seen hash path  res chk strong log info new
      {"", 0, 16, "", 0, 0, 0, 1, 0, 0},
      {"hash: 64", 1, 64, "", 0, 0, 0, 1, 0, 0},
      {"HASH: 0x40", 1, 64, "", 0, 0, 0, 1, 0, 0},
      {"hash: 0100", 1, 64, "", 0, 0, 0, 1, 0, 0},
      {"hash 64 hash:64 Hash:: 3", 0, 16, "", 0, 0, 0, 1, 0, 0},
      {DEFAULT_SETTINGS_TEXT, 1, 16, "", 0, 0, 0, 1, 0, 0},
      {"save_in_log: on", 0, 16, "", 0, 0, 0, 1, 0, 0},
      {"resign: yes", 1, 16, "", 0, 0, 0, 1, 0, 0},
      {"resign: ON", 1, 16, "", 1, 0, 0, 1, 0, 0},
      {"check: on check: off", 1, 16, "", 0, 1, 0, 1, 0, 0},
      {"check: off", 1, 16, "", 0, 0, 0, 1, 0, 0},
      {"strong: 5000", 1, 16, "", 0, 0, 1000, 1, 0, 0},
      {"strong: -7", 1, 16, "", 0, 0, 0, 1, 0, 0},
      {"strong: 0x7fffffffffff", 1, 16, "", 0, 0, 1000, 1, 0, 0},
      {"log: off", 1, 16, "", 0, 0, 0, 0, 0, 0},
      {"LOG: Off add_info_in_log: on new_log_after_start: ON", 1, 16, "", 0, 0, 0, 0, 1, 1},
      {"TbPath: first second", 1, 16, "first", 0, 0, 0, 1, 0, 0},
      {"tbpath: c:\\tb;d:\\tb", 1, 16, "c:\\tb;d:\\tb", 0, 0, 0, 1, 0, 0},
      {long_path_text.c_str(), 1, 16, cut_path.c_str(), 0, 0, 0, 1, 0, 0},
      {"hash: 32 hash: 48", 1, 48, "", 0, 0, 0, 1, 0, 0},
      {"hash: 99999999999", 1, INT_MAX, "", 0, 0, 0, 1, 0, 0},
      // A value that cannot be read ends the reading; what came before stays.
      {"resign: on hash: lots check: on", 1, 16, "", 1, 0, 0, 1, 0, 0},
      {"strong: 5 strong: x strong: 9", 1, 16, "", 0, 0, 5, 1, 0, 0},
      {"log: off hash:", 1, 16, "", 0, 0, 0, 0, 0, 0},
      {"check: on TbPath:", 1, 16, "", 0, 1, 0, 1, 0, 0},
      {"hash: 8 resign:", 1, 8, "", 0, 0, 0, 1, 0, 0},
  };
  for (const Settings_case& c : cases) {
    SCOPED_TRACE(c.text);
    // Settings left over from an earlier case must not leak in.
    check_on = 1;
    // 77 is neither a default nor a clamp result, so a case expecting 0 proves that Read_settings
    // restores the default rather than keeping what was there.
    strong = 77;
    Memory_stream in(c.text);
    // "hash 64 hash:64 Hash:: 3" returns 0 and keeps the hash at 16, because none of its words is
    // exactly a known "key:".
    EXPECT_EQ(Read_settings(in.get()), c.key_seen);
    EXPECT_EQ(ini_hash_mb, c.hash);
    EXPECT_STREQ(TbPath, c.tb_path);
    EXPECT_EQ(resign_on, c.resign);
    EXPECT_EQ(check_on, c.check);
    EXPECT_EQ(strong, c.strong_value);
    EXPECT_EQ(log_on, c.log);
    EXPECT_EQ(add_info_in_log, c.add_info);
    EXPECT_EQ(new_log_after_start, c.new_log);
  }
  // A null stream returns 0 yet still sets the hash back to its default, replacing the 8 left by
  // the last case.
  EXPECT_EQ(Read_settings(nullptr), 0);
  EXPECT_EQ(ini_hash_mb, DEFAULT_HASH_MB);
}

// ------------------------------------------------ the command loop

// Runs the loop over the given input with logging off and the state of a new game.
class Loop : public testing::Test {
 protected:
  // The tables are built once for the suite, before any SetUp calls New_game.
  static void SetUpTestSuite() { Build_start_up_tables(); }
  // Tests that loop over cases call SetUp again themselves, so that each case starts from the same
  // state.
  void SetUp() override {
    log_on = 0;
    check_on = 0;
    st_time = 0;
    time_plus = 0;
    strong = 0;
    opponent_time = 0;
    New_game();
  }
  // Leaves no command input behind for later tests after an assertion ends a test early.
  void TearDown() override { Set_command_input(nullptr); }

  // Run does not reset state, so values set by one Run remain for the next unless a test calls
  // SetUp.
  void Run(const std::string& text) {
    Memory_stream in(text);
    Set_command_input(in.get());
    std::strcpy(Stroka, "*");
    Run_command_loop();
    // Detaches the stream before in closes it at the end of this scope.
    Set_command_input(nullptr);
  }
};

// In "sd 9 sd abc" the unreadable argument leaves 9 in place. A bare "sd" at the end of input
// leaves the 50 that SetUp produced.
TEST_F(Loop, SdReadsSignedHexAndOctal) {
  const std::pair<const char*, int> cases[] = {
      {"sd 0x10", 16}, {"sd 012", 10}, {"SD 7", 7}, {"sd -3", -3}, {"sd 9 sd abc", 9}, {"sd", 50},
  };
  for (const auto& [text, depth] : cases) {
    SetUp();
    Run(text);
    EXPECT_EQ(depth_limit, depth) << text;
  }
}

TEST_F(Loop, NumberlessArgumentIsTheLoopsNextWord) {
  // "quit" given back by "sd" still ends the loop, so the last "sd" is never read.
  Run("sd quit sd 7");
  EXPECT_EQ(depth_limit, DEFAULT_DEPTH_LIMIT);
  // "sd" is no number, so time leaves engine_time at its default and the loop reads "sd 12" as a
  // command. otim likewise gives back "st", and "st 4" then sets the time per move.
  Run("time sd 12 otim st 4");
  EXPECT_EQ(engine_time, DEFAULT_ENGINE_TIME);
  EXPECT_EQ(depth_limit, 12);
  EXPECT_EQ(opponent_time, 0);
  EXPECT_EQ(ST_MODE, 1);
  // st takes seconds and stores hundredths: 4 becomes 400.
  EXPECT_EQ(st_time, 400);
}

// A count of 300 moves is capped, and -5 moves becomes 0, but a negative increment of -2 is kept.
// "level 30" sets the moves and leaves the -2 from the previous run, since Run resets nothing.
TEST_F(Loop, LevelCapsTheMovesAndReadsTheIncrement) {
  Run("level 300 5 0");
  EXPECT_EQ(all_moves_game, MAX_MOVES_PER_CONTROL);
  EXPECT_EQ(time_plus, 0);
  Run("level 0 5:00 3");
  EXPECT_EQ(all_moves_game, 0);
  EXPECT_EQ(time_plus, 3);
  Run("level 40 0:30 12");
  EXPECT_EQ(all_moves_game, 40);
  EXPECT_EQ(time_plus, 12);
  Run("level -5 1 -2");
  EXPECT_EQ(all_moves_game, 0);
  EXPECT_EQ(time_plus, -2);
  // Missing arguments: what was read stays.
  Run("level 30");
  EXPECT_EQ(all_moves_game, 30);
  EXPECT_EQ(time_plus, -2);
}

// Front ends send the increment as the user set it: fractions in decimal, read
// to the hundredth, integers as every integer argument is read.
TEST_F(Loop, LevelReadsAFractionalIncrementWhole) {
  // Fractions round to the hundredth, so 0.125 gives 0.13, 0.124 gives 0.12 and 1.999 gives 2.
  // Integers read as Parse_int reads them: 0x10 is 16, 010 is 8, and the huge value clamps to
  // INT_MAX.
  const std::pair<const char*, double> cases[] = {
      {"level 0 0:10 0.5", 0.5},  {"level 40 5 2.5", 2.5},    {"level 0 1 .25", 0.25},
      {"level 0 1 3.", 3},        {"level 0 1 0.125", 0.13},  {"level 0 1 0.124", 0.12},
      {"level 0 1 1.999", 2},     {"level 0 1 -0.5", -0.5},   {"level 0 1 0x10", 16},
      {"level 0 1 010", 8},       {"level 0 1 +1.5", 1.5},
      {"level 0 1 99999999999.5", 2147483647.0},
  };
  for (const auto& [text, seconds] : cases) {
    SetUp();
    Run(text);
    EXPECT_DOUBLE_EQ(time_plus, seconds) << text;
  }
}

TEST_F(Loop, LevelGivesBackAnIncrementThatIsNoNumber) {
  check_on = 1;
  for (const char* word : {"1e3", ".", "0.5.5", "1,5", "inf", "0x1.8p1", "--1"}) {
    SetUp();
    // SetUp clears check_on, so it is set again for each word; without it no error line would be
    // printed.
    check_on = 1;
    time_plus = 7;
    testing::internal::CaptureStdout();
    Run(std::string("level 0 1 ") + word);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Error (unknown command): ") + word + "\n");
    EXPECT_EQ(time_plus, 7) << word;
  }
}

TEST_F(Loop, StTimeAndNew) {
  Run("st 5");
  EXPECT_EQ(ST_MODE, 1);
  EXPECT_EQ(st_time, 500);
  Run("time 1234");
  EXPECT_EQ(engine_time, 1234);
  EXPECT_EQ(st_time, 1234);
  // "new" clears ST_MODE, force mode, the moves per control, the depth and engine_time. It keeps
  // st_time, the increment, strong and opponent_time.
  Run("otim 4321 force level 20 1 7 sd 9 strong 33 new");
  EXPECT_EQ(ST_MODE, 0);
  EXPECT_EQ(st_time, 1234);
  EXPECT_EQ(engine_time, DEFAULT_ENGINE_TIME);
  EXPECT_EQ(force_mode, 0);
  EXPECT_EQ(all_moves_game, DEFAULT_MOVES_PER_CONTROL);
  EXPECT_EQ(depth_limit, DEFAULT_DEPTH_LIMIT);
  EXPECT_EQ(time_plus, 7);
  EXPECT_EQ(strong, 33);
  EXPECT_EQ(opponent_time, 4321);
  // Without "st", "time" leaves the time per move alone.
  Run("time 99");
  EXPECT_EQ(engine_time, 99);
  EXPECT_EQ(st_time, 1234);
}

// st 99999999 is 9999999900 hundredths, past INT_MAX, so it clamps. 21474836 gives 2147483600,
// which still fits and is kept exactly.
TEST_F(Loop, TimeValuesNeverOverflow) {
  Run("st 99999999");
  EXPECT_EQ(st_time, INT_MAX);
  Run("st -99999999");
  EXPECT_EQ(st_time, INT_MIN);
  Run("st 21474836");
  EXPECT_EQ(st_time, 2147483600);
  // ST_MODE is still on from the st runs above, so time also writes st_time.
  Run("time -5");
  EXPECT_EQ(engine_time, -5);
  EXPECT_EQ(st_time, -5);
  Run("time 99999999999999");
  EXPECT_EQ(engine_time, INT_MAX);
}

// "strong many" is no number, so the 100 from the previous run stays.
TEST_F(Loop, StrongIsClamped) {
  Run("strong 5000");
  EXPECT_EQ(strong, STRONG_MAX);
  Run("strong -7");
  EXPECT_EQ(strong, 0);
  Run("strong 0x64");
  EXPECT_EQ(strong, 100);
  Run("strong many");
  EXPECT_EQ(strong, 100);
}

// In "result } {x}" the result word is "}" and "{x}" is a one-word comment. A comment that never
// closes swallows "sd 8" up to the end of input, so the depth stays 7.
TEST_F(Loop, ForceAndResultLeaveTheStateAlone) {
  Run("force result 1-0 {White mates} sd 3");
  EXPECT_EQ(force_mode, 1);
  EXPECT_EQ(depth_limit, 3);
  // A one-word comment ends the command at once; the result word is always read.
  Run("result 1/2-1/2 {Draw} sd 4");
  EXPECT_EQ(depth_limit, 4);
  Run("result } {x} sd 5");
  EXPECT_EQ(depth_limit, 5);
  // The comment swallows everything up to its closing brace.
  Run("result 0-1 {sd 6 quit} sd 7");
  EXPECT_EQ(depth_limit, 7);
  Run("result 0-1 {no end sd 8");
  EXPECT_EQ(depth_limit, 7);
}

// "quit" is not in the table; the loop handles it itself. The pairwise check ensures that no two
// table words are equal ignoring case, so any word matches at most one entry.
TEST_F(Loop, CommandTableIsCaseBlindAndExact) {
  EXPECT_TRUE(Run_command("XBOARD"));
  EXPECT_TRUE(Run_command("Hard"));
  EXPECT_FALSE(Run_command("xboar"));
  EXPECT_FALSE(Run_command("xboardx"));
  EXPECT_FALSE(Run_command("quit"));
  EXPECT_FALSE(Run_command(""));
  for (int i = 0; i < command_count; ++i) {
    for (int j = i + 1; j < command_count; ++j) {
      EXPECT_FALSE(Equal_ignoring_case(command_table[i].word, command_table[j].word)) << command_table[j].word;
    }
  }
}

// "new" puts white back to move after "black".
TEST_F(Loop, WhiteAndBlackSetTheSideToMove) {
  Run("black");
  EXPECT_EQ(game_table.side_to_move, BLACK);
  Run("WHITE");
  EXPECT_EQ(game_table.side_to_move, WHITE);
  Run("black new");
  EXPECT_EQ(game_table.side_to_move, WHITE);
}

// Five pushed entries and the other values set here are all non-initial, so each expectation below
// proves that "new" resets it. Afterwards the history holds only the start position, at index 0.
TEST_F(Loop, NewRecordsTheInitialPositionAlone) {
  game_table.Clear_table();
  for (int i = 0; i < 5; ++i) Push_game_history(BLACK, game_table.Array, NO_RIGHTS);
  std::strcpy(game_move_string, "e2e4e7e5");
  game_ply = 2;
  fifty_move_count = 7;
  hint_ready = 1;
  out_of_library = 1;
  make_moves_game[WHITE] = make_moves_game[BLACK] = 3;
  Run("new");
  EXPECT_EQ(game_history_last, 0);
  EXPECT_EQ(game_history_sides[0], WHITE);
  EXPECT_EQ(std::memcmp(game_history_boards[0], start_board, sizeof(game_history_boards[0])), 0);
  EXPECT_EQ(std::memcmp(game_table.Array, start_board, sizeof(game_table.Array)), 0);
  EXPECT_STREQ(game_move_string, "");
  EXPECT_EQ(game_ply, 0);
  EXPECT_EQ(fifty_move_count, 0);
  EXPECT_EQ(hint_ready, 0);
  EXPECT_EQ(out_of_library, 0);
  EXPECT_EQ(make_moves_game[WHITE], 0);
  EXPECT_EQ(make_moves_game[BLACK], 0);
}

// A count of -1 cannot come from a real move list, so 20, the move count of the start position,
// shows the list was rebuilt after the single word.
TEST_F(Loop, EveryWordRefreshesTheLegalMoves) {
  game_move_list.count = -1;
  Run("xboard");
  EXPECT_EQ(cur_move_list, &game_move_list);
  EXPECT_EQ(game_move_list.count, 20);
}

// E1 - 10 * 1 names e2 and E1 - 10 * 3 names e4, so ranks lie 10 numbers apart and the comments
// give the expected four characters.
TEST(Append_game_move, FourCharactersPerMoveUntilTheBufferIsFull) {
  game_move_string[0] = '\0';
  EXPECT_EQ(Append_game_move(E1 - 10 * 1, E1 - 10 * 3), 1);  // e2e4
  EXPECT_EQ(Append_game_move(G1, 76), 1);                     // g1f3
  EXPECT_STREQ(game_move_string, "e2e4g1f3");
  // Squares off the board name no move.
  EXPECT_EQ(Append_game_move(0, E1), 0);
  EXPECT_EQ(Append_game_move(E1, 99), 0);
  EXPECT_EQ(Append_game_move(E1, 30), 0);
  EXPECT_EQ(Append_game_move(-5, 1000), 0);
  EXPECT_STREQ(game_move_string, "e2e4g1f3");

  // The count starts at 2 for e2e4 and g1f3, and a8h1 is appended until the buffer refuses. Each
  // move takes 4 characters, and the length stays below the array size so the terminator fits.
  int appended = 2;
  while (Append_game_move(A8, H1)) ++appended;
  const std::size_t length = std::strlen(game_move_string);
  EXPECT_EQ(length, static_cast<std::size_t>(appended) * 4);
  EXPECT_LT(length, sizeof(game_move_string));
  // The history's whole game fits.
  EXPECT_GE(appended, GAME_HISTORY_SIZE);
  EXPECT_EQ(game_move_string[length - 4], 'a');
  EXPECT_EQ(game_move_string[length - 1], '1');
  // Empties the shared string so later tests start without these moves.
  game_move_string[0] = '\0';
}

}  // namespace
