#include "driver/settings.h"

#include <cstring>

#include "driver/driver_globals.h"
#include "driver/word_input.h"
#include "platform/output.h"
#include "platform/regular_file.h"

const char* const DEFAULT_SETTINGS_TEXT =
    "hash: 16\n"
    "resign: off\n"
    "save_in_log: on\n"
    "check: off\n"
    "end \n"
    "      \n"
    "      \n";

namespace {

void Set_default_settings() {
  TbPath[0] = '\0';
  ini_hash_mb = DEFAULT_HASH_MB;
  resign_on = 0;
  log_on = 1;
  new_log_after_start = 0;
  add_info_in_log = 0;
  check_on = 0;
  strong = 0;
}

// A word-valued key: 1 when its value is "on" in any case. Returns 0 when the
// file ends before the value; the setting then stays as it was.
int Read_switch(FILE* in, int* setting) {
  char word[SETTINGS_WORD_SIZE];
  if (Read_word(in, word, SETTINGS_WORD_SIZE) == 0) return 0;
  *setting = Equal_ignoring_case(word, "on");
  return 1;
}

int Read_integer(FILE* in, int* setting) {
  char word[SETTINGS_WORD_SIZE];
  if (Read_word(in, word, SETTINGS_WORD_SIZE) == 0) return 0;
  return Parse_int(word, setting);
}

}  // namespace

int Clamp_strong(int value) {
  if (value < 0) return 0;
  if (value > STRONG_MAX) return STRONG_MAX;
  return value;
}

int Read_settings(FILE* in) {
  Set_default_settings();
  if (in == nullptr) return 0;
  int key_seen = 0;
  char word[SETTINGS_WORD_SIZE];
  int value_read = 1;
  while (value_read && Read_word(in, word, SETTINGS_WORD_SIZE) != 0) {
    if (Equal_ignoring_case(word, "hash:")) {
      value_read = Read_integer(in, &ini_hash_mb);
    } else if (Equal_ignoring_case(word, "TbPath:")) {
      char path[TB_PATH_SIZE];
      value_read = Read_word(in, path, TB_PATH_SIZE) != 0;
      if (value_read) std::memcpy(TbPath, path, sizeof(TbPath));
    } else if (Equal_ignoring_case(word, "resign:")) {
      value_read = Read_switch(in, &resign_on);
    } else if (Equal_ignoring_case(word, "check:")) {
      int on = 0;
      value_read = Read_switch(in, &on);
      if (on) check_on = 1;
    } else if (Equal_ignoring_case(word, "strong:")) {
      value_read = Read_integer(in, &strong);
      strong = Clamp_strong(strong);
    } else if (Equal_ignoring_case(word, "log:")) {
      value_read = Read_switch(in, &log_on);
    } else if (Equal_ignoring_case(word, "add_info_in_log:")) {
      value_read = Read_switch(in, &add_info_in_log);
    } else if (Equal_ignoring_case(word, "new_log_after_start:")) {
      value_read = Read_switch(in, &new_log_after_start);
    } else {
      continue;
    }
    key_seen = 1;
  }
  return key_seen;
}

// Only a new or empty file is filled: whatever the user keeps under the name stays.
int Write_default_settings(const char* file_name) {
  FILE* out = Open_regular_file(file_name, REGULAR_APPEND);
  if (out == nullptr) return 0;
  if (Regular_file_length(out) != 0) {
    std::fclose(out);
    return 0;
  }
  std::size_t n = std::strlen(DEFAULT_SETTINGS_TEXT);
  int written = std::fwrite(DEFAULT_SETTINGS_TEXT, 1, n, out) == n;
  return (std::fclose(out) == 0) && written;
}

void Load_settings() {
  FILE* in = Open_regular_file(SETTINGS_FILE_NAME, REGULAR_READ);
  const int key_seen = Read_settings(in);
  // Without a known key the reading went on to the end of the file.
  const bool holds_bytes = in != nullptr && std::ftell(in) > 0;
  if (in != nullptr) std::fclose(in);
  if (key_seen) return;
  if (holds_bytes) {
    Print_and_log("Belvane.ini holds no known key: the file is kept as it is and the defaults are used");
    return;
  }
  Print_and_log("Can not open Belvane.ini file!");
  Write_default_settings(SETTINGS_FILE_NAME);
}
