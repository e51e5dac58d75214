// The command loop driven end to end: protocol commands, the log, and input
// that a careless or hostile front end might send.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/engine_process.h"

namespace {

// The two lines are expected as the whole answer to "protover 2".
const std::string FEATURE_NAME = "feature myname=\"Belvane 3.0\"";
const std::string FEATURE_DONE = "feature done=1";

// An engine past its start-up, with the given settings.
class Protocol : public testing::Test {
 protected:
  // Each call replaces the engine; the unique_ptr ends the earlier process, so a test can restart
  // inside a loop. A failed ASSERT here returns only from Begin, not from the test.
  void Begin(const std::string& ini) {
    engine_ = std::make_unique<Engine_process>(std::map<std::string, std::string>{{"belvane.ini", ini}});
    ASSERT_TRUE(engine_->Start());
    bool complete = false;
    start_up_ = engine_->Read_start_up(&complete);
    ASSERT_TRUE(complete) << engine_->All_output() << engine_->Error_output();
  }

  // Sends "protover 2" and returns every line printed before its answer; the
  // two feature lines must follow at once.
  std::vector<std::string> Lines_before_protover() {
    bool complete = false;
    std::vector<std::string> lines = engine_->Lines_before_protover_answer(&complete);
    EXPECT_TRUE(complete) << engine_->All_output() << engine_->Error_output();
    return lines;
  }

  // Requires exit status 0, no further lines on standard output and nothing on standard error.
  void Expect_quiet_exit() {
    EXPECT_EQ(engine_->Wait_exit(), 0) << engine_->Error_output();
    EXPECT_EQ(engine_->Read_to_end(), std::vector<std::string>{});
    EXPECT_EQ(engine_->Error_output(), "");
  }

  std::unique_ptr<Engine_process> engine_;
  // Holds the start-up lines, used to predict what the log contains.
  std::vector<std::string> start_up_;
};

// Even "xboard" prints nothing; only protover is answered.
TEST_F(Protocol, ProtoverPrintsExactlyTheTwoFeatureLines) {
  Begin("hash: 16\n");
  engine_->Send("xboard");
  EXPECT_EQ(Lines_before_protover(), std::vector<std::string>{});
  engine_->Send("quit");
  Expect_quiet_exit();
}

// Every set-up command stays silent even with checking on, including results with comments.
TEST_F(Protocol, SetUpCommandsAnswerNothing) {
  Begin("check: on\n");
  for (const char* command :
       {"xboard", "accepted", "myname", "accepted", "done", "post", "hard", "easy", "new", "force",
        "sd 5", "st 10", "time 1000", "otim 900", "level 40 5 0", "level 40 5:00 2", "strong 50",
        "result 1-0 {White mates}", "result 1/2-1/2 {Draw}", "result * {}", "new"}) {
    engine_->Send(command);
  }
  EXPECT_EQ(Lines_before_protover(), std::vector<std::string>{});
  engine_->Send("quit");
  Expect_quiet_exit();
}

TEST_F(Protocol, CommandsAreCaseBlind) {
  Begin("check: on\n");
  for (const char* command : {"XBOARD", "Post", "sD 3", "LEVEL 40 5 0", "Result 0-1 {Black mates}"}) {
    engine_->Send(command);
  }
  EXPECT_EQ(Lines_before_protover(), std::vector<std::string>{});
  engine_->Send("PROTOVER 2");
  EXPECT_EQ(engine_->Read_lines(2), (std::vector<std::string>{FEATURE_NAME, FEATURE_DONE}));
  engine_->Send("QuIt");
  Expect_quiet_exit();
}

// Begin restarts the engine for each setting, so the two runs share no state.
TEST_F(Protocol, UnknownWordsAreAnsweredOnlyWhenChecking) {
  for (bool check : {false, true}) {
    SCOPED_TRACE(check);
    Begin(check ? "check: on\n" : "check: off\n");
    engine_->Send("bogus");
    engine_->Send("e2e4x7");
    std::vector<std::string> expected;
    if (check) expected = {"Error (unknown command): bogus", "Error (unknown command): e2e4x7"};
    EXPECT_EQ(Lines_before_protover(), expected);
    engine_->Send("quit");
    Expect_quiet_exit();
  }
}

// No output follows "quit", which shows that the "protover 2" sent after it was never answered.
TEST_F(Protocol, QuitInAnyCaseAndClosedInputEndQuietly) {
  for (const char* quit : {"quit", "QUIT", "Quit"}) {
    SCOPED_TRACE(quit);
    Begin("check: on\n");
    engine_->Send(quit);
    // Words after "quit" are never read.
    engine_->Send("protover 2");
    Expect_quiet_exit();
  }
  Begin("check: on\n");
  engine_->Close_input();
  Expect_quiet_exit();
}

// "abc" is given back and reported as a command, and "protover" given back by level is answered.
// "sd quit" gives back "quit", which ends the engine.
TEST_F(Protocol, ArgumentThatIsNoNumberIsReadAsTheNextCommand) {
  Begin("check: on\n");
  engine_->Send("time abc");
  engine_->Send("level protover 2");
  EXPECT_EQ(engine_->Read_lines(3),
            (std::vector<std::string>{"Error (unknown command): abc", FEATURE_NAME, FEATURE_DONE}));
  engine_->Send("sd quit");
  Expect_quiet_exit();
}

// Each tail is sent without a newline and the input is then closed, so the input ends halfway
// through a command.
TEST_F(Protocol, EndOfInputInsideACommandEndsTheProgram) {
  for (const char* tail : {"sd", "st", "time", "otim", "strong", "protover", "level", "level 40",
                           "level 40 5", "result", "result 1-0", "result 1-0 {White mates"}) {
    SCOPED_TRACE(tail);
    Begin("check: on\n");
    engine_->Send_raw(tail);
    engine_->Close_input();
    Expect_quiet_exit();
  }
}

// The 5000-character comment is far longer than a 499-character word, yet it still ends at its
// brace. A comment may also span tabs and line breaks.
TEST_F(Protocol, ResultCommentEndsAtTheBraceEvenInAnOverlongWord) {
  Begin("check: on\n");
  engine_->Send("result 1-0 {" + std::string(5000, 'x') + "}");
  engine_->Send("result 0-1 {a\tcomment\nover lines}");
  EXPECT_EQ(Lines_before_protover(), std::vector<std::string>{});
  engine_->Send("quit");
  Expect_quiet_exit();
}

// Words are cut to 499 characters, and the rest of a word is dropped rather than read as another
// word.
TEST_F(Protocol, OverlongWordIsCutAndNeverSpillsIntoTheNext) {
  Begin("check: on\n");
  engine_->Send(std::string(100000, 'w') + " " + std::string(100000, 'p'));
  std::vector<std::string> lines = Lines_before_protover();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Error (unknown command): " + std::string(499, 'w'));
  EXPECT_EQ(lines[1], "Error (unknown command): " + std::string(499, 'p'));
  // An overlong argument is a word too.
  engine_->Send("sd " + std::string(100000, '7'));
  engine_->Send("level " + std::string(3000, '4') + " " + std::string(3000, '5') + " " +
                std::string(3000, '6'));
  engine_->Send("protover " + std::string(100000, '2'));
  engine_->Send("quit");
  EXPECT_EQ(engine_->Read_lines(2), (std::vector<std::string>{FEATURE_NAME, FEATURE_DONE}));
  Expect_quiet_exit();
}

// Bytes 1 to 255 include white space, so they split into several words, and zero bytes are mixed
// in. With checking off, none of these words draws an answer.
TEST_F(Protocol, BinaryBytesAreJustWords) {
  Begin("check: off\n");
  std::string bytes;
  for (int c = 1; c < 256; ++c) bytes.push_back(static_cast<char>(c));
  bytes += std::string("\0\0mid\0word\x80\xff", 13);
  engine_->Send_raw(bytes + "\n");
  EXPECT_EQ(Lines_before_protover(), std::vector<std::string>{});
  engine_->Send("quit");
  Expect_quiet_exit();
}

// With checking on, no error line appears, which shows that every argument here is read as a
// number, clamped or not.
TEST_F(Protocol, HugeAndNegativeIntegersAreStoredSafely) {
  Begin("check: on\n");
  for (const char* command :
       {"st 99999999", "st 99999999999999999999999", "st -99999999", "time 2147483647",
        "time -2147483648", "time -99999999999999", "otim 0x7fffffff", "otim -0x80000001", "sd -5",
        "sd 99999999999", "level 99999999999 x -99999999999", "level -40 0 -3", "strong -0x7fffffff",
        "strong 0xffffffffffffffffffff", "time 1000", "new", "st 077777777777"}) {
    engine_->Send(command);
  }
  EXPECT_EQ(Lines_before_protover(), std::vector<std::string>{});
  engine_->Send("quit");
  Expect_quiet_exit();
}

// The engine still answers protover and exits with 0 after both signals.
TEST_F(Protocol, SignalsOfTheFrontEndDoNotKillTheEngine) {
  Begin("hash: 16\n");
  EXPECT_TRUE(engine_->Send_signal(SIGINT));
  EXPECT_TRUE(engine_->Send_signal(SIGPIPE));
  EXPECT_EQ(Lines_before_protover(), std::vector<std::string>{});
  engine_->Send("quit");
  Expect_quiet_exit();
}

// Each protover answer adds its two feature lines to the log even though standard output is
// closed.
TEST_F(Protocol, ClosedOutputDoesNotKillTheEngine) {
  Begin("hash: 16\n");
  engine_->Close_output();
  for (int i = 0; i < 100; ++i) engine_->Send("protover 2");
  engine_->Send("quit");
  EXPECT_EQ(engine_->Wait_exit(), 0) << engine_->Error_output();
  // The log still gets every line the front end missed.
  EXPECT_EQ(Split_lines(engine_->Read_file("belvane.log")).size(), start_up_.size() + 2 * 101);
}

// While logging is on, the log holds every printed line in order; the
// diagnostic lines are in the log alone.
TEST_F(Protocol, LogMirrorsStandardOutput) {
  // With logging on and no diagnostics, the log and standard output must match byte for byte.
  Begin("check: on\n");
  engine_->Send("bogus");
  engine_->Send("st 5");
  Lines_before_protover();
  engine_->Send("quit");
  Expect_quiet_exit();
  EXPECT_EQ(engine_->Read_file("belvane.log"), engine_->All_output());
}

// The log starts with the separator line, and every command word is logged as a "Stroka:" line.
// Only the error line reaches standard output; the lines written for st, time and otim go to the
// log alone.
TEST_F(Protocol, DiagnosticLinesGoToTheLogOnly) {
  Begin("check: on\nadd_info_in_log: on\n");
  for (const char* command : {"bogus", "st 5", "time 1234", "otim 999", "sd quit"}) engine_->Send(command);
  EXPECT_EQ(engine_->Read_lines(1), std::vector<std::string>{"Error (unknown command): bogus"});
  Expect_quiet_exit();

  std::vector<std::string> expected = {"--------------------------"};
  for (const std::string& line : start_up_) expected.push_back(line);
  for (const char* line :
       {"<<<<<<<<<<<<<< Stroka: protover", "feature myname=\"Belvane 3.0\"", "feature done=1",
        "<<<<<<<<<<<<<< Stroka: bogus", "Error (unknown command): bogus", "Error (unknown command): bogus",
        "<<<<<<<<<<<<<< Stroka: st", "ST MODE 500", "<<<<<<<<<<<<<< Stroka: time", "<<<<<<<  time 1234",
        "<<<<<<<  UKRALI VREMJA: -12340", "<<<<<<<<<<<<<< Stroka: otim", "<<<<<<<  otim 999",
        "<<<<<<<<<<<<<< Stroka: sd", "<<<<<<<<<<<<<< Stroka: quit"}) {
    expected.push_back(line);
  }
  EXPECT_EQ(Split_lines(engine_->Read_file("belvane.log")), expected);
}

// Logging off wins over add_info_in_log, so no log file is created at all.
TEST_F(Protocol, LogOffWritesNoLogAtAll) {
  Begin("log: off\nadd_info_in_log: on\ncheck: on\n");
  engine_->Send("bogus");
  engine_->Send("st 5");
  Lines_before_protover();
  engine_->Send("quit");
  Expect_quiet_exit();
  EXPECT_FALSE(engine_->File_exists("belvane.log"));
}

}  // namespace
