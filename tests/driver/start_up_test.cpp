// The engine started end to end in a fresh directory with various settings files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "driver/settings.h"
#include "platform/output.h"
#include "tests/support/engine_process.h"

namespace {

// The cases point at this object, and the test tells it apart from KEPT_MESSAGE by address, so a
// case that copied this text would not get the check that belvane.ini was rewritten with
// DEFAULT_SETTINGS_TEXT.
const std::string MESSAGE = "Can not open Belvane.ini file!";
// A file with words but no known key is kept.
const std::string KEPT_MESSAGE =
    "Belvane.ini holds no known key: the file is kept as it is and the defaults are used";

// What start-up prints after the settings message.
std::vector<std::string> Start_up_report(const std::string& tb_path, int hash_mb) {
  // The hash size is given in megabytes and printed in bytes: hash_mb 64 gives "Hashsize 67108864
  // bytes", and the default 16 gives 16777216.
  return {"Belvane version 3.0", "", "FileEGTB = " + tb_path, "I have found no Endgame Table Basec",
          "Hashsize " + std::to_string(hash_mb * 1048576) + " bytes", "Can not open library bwhite"};
}

// One run of the engine, described by the settings file it finds and by everything expected
// afterwards: the printed lines, the files left behind, and the answer to an unknown word.
struct Start_up_case {
  const char* name;
  // An engaged empty string still creates belvane.ini, with nothing in it.
  std::optional<std::string> ini;  // none: no belvane.ini at all
  // nullptr means the start-up report is printed with no settings line before it.
  const std::string* message;      // the settings line, if any; MESSAGE comes with a default file
  // When true, belvane.log must exist after quitting and hold exactly the engine's whole standard
  // output.
  bool log_written;
  // This is the text expected after "FileEGTB = ". The tb_path_two_words case shows that only the
  // first word of the value is kept.
  std::string tb_path;
  bool check;  // unrecognised words are answered
  int hash_mb;
};

// gtest prints a parameter this way in failure messages, so only the case name is shown.
void PrintTo(const Start_up_case& c, std::ostream* out) { *out << c.name; }

// Both 0x40 and 0100 are expected to give 64, so the value takes C base prefixes, and the key
// name's case is ignored. Of the check values, only "on" turns the switch on, whatever its case;
// "yes" leaves it off.
const Start_up_case START_UP_CASES[] = {
    {"no_file", std::nullopt, &MESSAGE, true, "", false, 16},
    {"empty_file", std::string(""), &MESSAGE, true, "", false, 16},
    {"hash_64", std::string("hash: 64\n"), nullptr, true, "", false, 64},
    {"hash_capitals_hex", std::string("HASH: 0x40\n"), nullptr, true, "", false, 64},
    {"hash_octal", std::string("hash: 0100"), nullptr, true, "", false, 64},
    // Below 1 MB the table takes 1 MB, and says so.
    {"hash_zero", std::string("hash: 0\n"), nullptr, true, "", false, 1},
    {"hash_negative", std::string("hash: -5\n"), nullptr, true, "", false, 1},
    {"only_unknown_keys", std::string("save_in_log: on\nhash 16\nhash:16\n"), &KEPT_MESSAGE, true, "", false, 16},
    {"binary_no_key", std::string("\x7f" "ELF\x02\x01\xff\xfe\x80 hash;64 \x01\x02\n"), &KEPT_MESSAGE, true, "",
     false, 16},
    {"log_off", std::string("log: off\n"), nullptr, false, "", false, 16},
    {"tb_path", std::string("TbPath: /data/tb;/more/tb\n"), nullptr, true, "/data/tb;/more/tb", false, 16},
    {"tb_path_two_words", std::string("TbPath: first second\n"), nullptr, true, "first", false, 16},
    {"check_on", std::string("check: on\n"), nullptr, true, "", true, 16},
    {"check_stays_on", std::string("check: ON check: off\n"), nullptr, true, "", true, 16},
    {"check_yes", std::string("check: yes\n"), nullptr, true, "", false, 16},
    {"strong_clamped", std::string("strong: 5000\n"), nullptr, true, "", false, 16},
    {"default_file", std::string(DEFAULT_SETTINGS_TEXT), nullptr, true, "", false, 16},
};

class Start_up : public testing::TestWithParam<Start_up_case> {};

TEST_P(Start_up, TranscriptFilesAndCheck) {
  const Start_up_case& c = GetParam();
  std::map<std::string, std::string> files;
  // With no ini value, the working directory starts with no belvane.ini at all.
  if (c.ini) files["belvane.ini"] = *c.ini;
  Engine_process engine(files);
  ASSERT_TRUE(engine.Start());
  bool complete = false;
  std::vector<std::string> lines = engine.Read_start_up(&complete);
  // If the report never completes, the failure message shows both the standard output and the
  // error output.
  ASSERT_TRUE(complete) << engine.All_output() << engine.Error_output();

  std::vector<std::string> expected;
  if (c.message != nullptr) expected.push_back(*c.message);
  for (const std::string& line : Start_up_report(c.tb_path, c.hash_mb)) expected.push_back(line);
  EXPECT_EQ(lines, expected);

  // The check switch shows in the answer to a word that is no command.
  engine.Send("nonsense");
  // The feature lines end the answer. If an error line is printed for nonsense, it comes before
  // them; with check off, nonsense gets no answer at all.
  engine.Send("protover 2");
  std::vector<std::string> answer = {"feature myname=\"Belvane 3.0\"", "feature done=1"};
  if (c.check) answer.insert(answer.begin(), "Error (unknown command): nonsense");
  // Exactly as many lines are read as are expected, so an extra error line would show up as a
  // mismatch.
  EXPECT_EQ(engine.Read_lines(static_cast<int>(answer.size())), answer);

  engine.Send("quit");
  EXPECT_EQ(engine.Wait_exit(), 0);
  // After quit and an exit status of 0, nothing more may be printed.
  EXPECT_EQ(engine.Read_to_end(), std::vector<std::string>{});

  // Only the no-file and empty-file cases expect the defaults to be written. Every other case,
  // including a file with no known key, must leave belvane.ini byte for byte as it was.
  if (c.message == &MESSAGE) {
    EXPECT_EQ(engine.Read_file("belvane.ini"), DEFAULT_SETTINGS_TEXT);
  } else {
    EXPECT_EQ(engine.Read_file("belvane.ini"), *c.ini);
  }
  EXPECT_EQ(engine.File_exists("belvane.log"), c.log_written);
  if (c.log_written) {
    EXPECT_EQ(engine.Read_file("belvane.log"), engine.All_output());
  }
}

// The fourth argument names each instance after its case, for example
// Settings/Start_up.TranscriptFilesAndCheck/hash_64.
INSTANTIATE_TEST_SUITE_P(Settings, Start_up, testing::ValuesIn(START_UP_CASES),
                         [](const testing::TestParamInfo<Start_up_case>& info) {
                           return std::string(info.param.name);
                         });

TEST(Start_up_log, EarlierRunsStayUnlessAFreshLogIsAsked) {
  const std::string old_log = "a line of an earlier run\n";
  // With log: on, the earlier run's text stays and this run's output is appended after it.
  // new_log_after_start empties the log first.
  for (bool fresh : {false, true}) {
    std::map<std::string, std::string> files = {
        {"belvane.ini", fresh ? "new_log_after_start: on\n" : "log: on\n"}, {"belvane.log", old_log}};
    Engine_process engine(files);
    ASSERT_TRUE(engine.Start());
    bool complete = false;
    engine.Read_start_up(&complete);
    ASSERT_TRUE(complete);
    ASSERT_EQ(engine.Finish(), 0);
    EXPECT_EQ(engine.Read_file("belvane.log"), (fresh ? "" : old_log) + engine.All_output()) << fresh;
  }
}

TEST(Start_up_log, FreshLogWithDiagnosticsBeginsWithTheSeparator) {
  std::map<std::string, std::string> files = {
      {"belvane.ini", "new_log_after_start: on add_info_in_log: on\n"}, {"belvane.log", "old\n"}};
  Engine_process engine(files);
  ASSERT_TRUE(engine.Start());
  bool complete = false;
  std::vector<std::string> printed = engine.Read_start_up(&complete);
  ASSERT_TRUE(complete);
  ASSERT_EQ(engine.Finish(), 0);
  std::vector<std::string> log = Split_lines(engine.Read_file("belvane.log"));
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "--------------------------");
  // std::min keeps the slice inside the log when the log has fewer lines after the separator than
  // were printed.
  std::vector<std::string> start(log.begin() + 1, log.begin() + 1 + std::min(log.size() - 1, printed.size()));
  EXPECT_EQ(start, printed);
}

TEST(Start_up_log, UnwritableLogLeavesStandardOutputAlone) {
  std::map<std::string, std::string> files = {{"belvane.ini", "hash: 16\n"}};
  Engine_process engine(files);
  // A directory in the log's place cannot be opened for writing.
  std::filesystem::create_directory(engine.Path("belvane.log"));
  ASSERT_TRUE(engine.Start());
  bool complete = false;
  std::vector<std::string> printed = engine.Read_start_up(&complete);
  ASSERT_TRUE(complete);
  // The report is the usual one with no settings line, because hash is a known key.
  EXPECT_EQ(printed, Start_up_report("", 16));
  EXPECT_EQ(engine.Finish(), 0);
}

}  // namespace
