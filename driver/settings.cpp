#include "driver/settings.h"

#include <cstring>
#include <string>

#include "driver/driver_globals.h"
#include "driver/word_input.h"
#include "platform/file_lock.h"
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
int Read_switch(Bounded_input& in, int* setting) {
  char word[SETTINGS_WORD_SIZE];
  if (Read_word(in, word, SETTINGS_WORD_SIZE) == 0) return 0;
  *setting = Equal_ignoring_case(word, "on");
  return 1;
}

int Read_integer(Bounded_input& in, int* setting) {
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

int Read_settings(FILE* file, int* cut) {
  Set_default_settings();
  if (cut != nullptr) *cut = 0;
  if (file == nullptr) return 0;
  Bounded_input in = {file, SETTINGS_READ_LIMIT, 0};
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
  if (cut != nullptr) *cut = in.cut;
  return key_seen;
}

// Only a new or empty file is filled: whatever the user keeps under the name
// stays. Engines started at once in one directory may all find the file
// missing or empty: the exclusive creation and the lock let one of them fill it.
int Write_default_settings(const char* file_name, int was_missing) {
  FILE* out = nullptr;
  if (was_missing) {
    out = Open_regular_file(file_name, REGULAR_CREATE_NEW);
    // A link that leads nowhere is taken for a missing file: its target is made.
    if (out == nullptr && !Name_taken(file_name)) out = Open_regular_file(file_name, REGULAR_APPEND);
  } else {
    out = Open_regular_file(file_name, REGULAR_APPEND);
  }
  if (out == nullptr) return 0;
  if (Lock_file(out) == FILE_LOCK_BUSY || Regular_file_length(out) != 0) {
    std::fclose(out);
    return 0;
  }
  std::size_t n = std::strlen(DEFAULT_SETTINGS_TEXT);
  int written = std::fwrite(DEFAULT_SETTINGS_TEXT, 1, n, out) == n;
  return (std::fclose(out) == 0) && written;
}

void Load_settings() {
  FILE* in = Open_regular_file(SETTINGS_FILE_NAME, REGULAR_READ);
  const int was_missing = in == nullptr && !Name_taken(SETTINGS_FILE_NAME);
  int cut = 0;
  const int key_seen = Read_settings(in, &cut);
  // Without a known key the reading went on to the end of the file or the bound.
  const bool holds_bytes = in != nullptr && std::ftell(in) > 0;
  if (in != nullptr) std::fclose(in);
  if (cut) {
    Print_and_log("Belvane.ini is longer than " + std::to_string(SETTINGS_READ_LIMIT) +
                  " bytes, more than any settings file: the rest of it is not read");
  }
  if (key_seen) return;
  if (holds_bytes) {
    Print_and_log("Belvane.ini holds no known key: the file is kept as it is and the defaults are used");
    return;
  }
  Print_and_log("Can not open Belvane.ini file!");
  Write_default_settings(SETTINGS_FILE_NAME, was_missing);
}
