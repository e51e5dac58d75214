// Seeded random settings files: known keys in any case with odd values, keys
// without their colon or value, overlong words, binary bytes and keys at the
// very end of the file. Whatever the file holds, the engine starts, answers
// and ends quietly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/output.h"
#include "tests/robust/fuzz_support.h"
#include "tests/support/engine_process.h"

namespace {

// Each key keeps its colon: Random_settings drops it with pop_back to make a bare key, and
// Value_word tests for "hash:" with the colon in it.
const std::vector<std::string> KEYS = {"hash:", "TbPath:", "resign:", "check:", "strong:",
                                       "log:", "add_info_in_log:", "new_log_after_start:"};

// Each lowercase letter is rolled on its own, so "hash:" may come out as "hAsH:"; the colon and
// any capitals stay as they are.
std::string Random_case(Fuzz_random& rng, const std::string& word) {
  std::string result = word;
  for (char& c : result) {
    if (rng.Chance(30) && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

// Results of Below(8) that no case from 0 to 4 matches fall to the default, where hash gets a
// short list of small or malformed sizes and every other key gets Integer_word.
std::string Value_word(Fuzz_random& rng, const std::string& key) {
  switch (rng.Below(8)) {
    case 0: return rng.Pick(std::vector<std::string>{"on", "off", "ON", "On", "yes", "1", ""});
    case 1: return rng.Printable(rng.Between(40, 60));
    case 2: return rng.Printable(rng.Between(190, 1200));
    case 3: return rng.Binary(rng.Between(1, 300));
    // The path is Between(1, 6) parts joined by a comma or a semicolon chosen at random; empty
    // parts give runs such as "tb,;." with nothing between the separators.
    case 4: {
      std::string path;
      const int parts = rng.Between(1, 6);
      for (int i = 0; i < parts; ++i) {
        if (i > 0) path += rng.Chance(50) ? "," : ";";
        path += rng.Pick(std::vector<std::string>{"", ".", "tb", "missing/dir", "a/b/c/d/e", rng.Printable(30)});
      }
      return path;
    }
    default:
      // A huge table would take seconds to clear; sizes stay small here.
      if (key == "hash:") return rng.Pick(std::vector<std::string>{"1", "2", "0", "-5", "0x4", "010", "abc", "-2147483648"});
      return rng.Integer_word();
  }
}

// Every word is followed by a separator from a set that holds a NUL byte, CRLF, a tab and a
// vertical tab, so the parser meets unusual word boundaries.
std::string Random_settings(Fuzz_random& rng) {
  static const std::vector<std::string> separators = {" ", "\n", "\t", "\r\n", "  ", std::string(1, '\0'), "\v"};
  std::vector<std::string> words;
  // A count of zero leaves text empty, and the trim at the end then leaves it that way.
  const int count = rng.Between(0, 30);
  for (int i = 0; i < count; ++i) {
    // Below 55 gives a key and its value as two words; 55 to 64 a key without its colon, half the
    // time glued to a value; 65 to 79 one long printable word; the rest raw bytes.
    const int roll = rng.Below(100);
    if (roll < 55) {
      const std::string key = rng.Pick(KEYS);
      words.push_back(Random_case(rng, key));
      words.push_back(Value_word(rng, key));
    } else if (roll < 65) {
      std::string key = rng.Pick(KEYS);
      key.pop_back();
      words.push_back(key + (rng.Chance(50) ? "" : Value_word(rng, key)));
    } else if (roll < 80) {
      words.push_back(rng.Printable(rng.Between(1, 1500)));
    } else {
      words.push_back(rng.Binary(rng.Between(1, 400)));
    }
  }
  // A key as the last word, with nothing after it.
  if (rng.Chance(40)) words.push_back(rng.Pick(KEYS));
  std::string text;
  for (const std::string& word : words) {
    text += word;
    text += rng.Pick(separators);
  }
  // Half the time the last separator is cut off, so the last word, perhaps the bare key added
  // above, ends the file; of a "\r\n" only the "\n" goes.
  if (!text.empty() && rng.Chance(50)) text.pop_back();
  return text;
}

// Each seed gets a fresh engine with only belvane.ini written; every failure prints the seed and a
// printable form of the file so the case can be rebuilt.
TEST(Settings_fuzz, AnySettingsFileLetsTheEngineStartAndAnswer) {
  const int scripts = Fuzz_script_count(12, 5);
  const uint32_t first = Fuzz_first_seed();
  for (int i = 0; i < scripts; ++i) {
    const uint32_t seed = first + static_cast<uint32_t>(i);
    Fuzz_random rng(seed ^ 0x1217u);
    const std::string ini = Random_settings(rng);
    Engine_process engine({{"belvane.ini", ini}});
    ASSERT_TRUE(engine.Start());
    bool complete = false;
    engine.Read_start_up(&complete, Fuzz_timeout_ms(20000));
    ASSERT_TRUE(complete) << "seed " << seed << "\n" << engine.All_output() << engine.Error_output()
                          << "\nbelvane.ini:\n" << Printable_form(ini);
    // In the xboard protocol "sd 1" sets the depth to one, so the reply to "go" comes quickly.
    engine.Send("sd 1");
    engine.Send("go");
    std::string line;
    engine.Read_until_prefix("move ", &line, Fuzz_timeout_ms(20000));
    // compare returns 0 only when the line begins with "move ", so a read that timed out before
    // any move fails here.
    EXPECT_EQ(line.compare(0, 5, "move "), 0) << "seed " << seed << "\n" << engine.All_output();
    engine.Send("quit");
    EXPECT_EQ(engine.Wait_exit(Fuzz_timeout_ms(20000)), 0) << "seed " << seed << "\n" << Printable_form(ini);
    ASSERT_EQ(engine.Error_output(), "") << "seed " << seed << "\n" << Printable_form(ini);
  }
}

}  // namespace
