// The settings reader over any bytes: every setting ends inside its range and
// the tablebase path inside its buffer.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/driver_globals.h"
#include "platform/output.h"
#include "driver/settings.h"
#include "tests/fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz_set_up();
  FILE* in = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (in == nullptr) return 0;
  const int key_seen = Read_settings(in);
  std::fclose(in);

  const auto is_flag = [](int value) { return value == 0 || value == 1; };
  if (key_seen != 0 && key_seen != 1) std::abort();
  if (strnlen(TbPath, TB_PATH_SIZE) == TB_PATH_SIZE) std::abort();
  if (strong < 0 || strong > STRONG_MAX) std::abort();
  if (!is_flag(resign_on) || !is_flag(check_on) || !is_flag(log_on) || !is_flag(add_info_in_log) ||
      !is_flag(new_log_after_start))
    std::abort();
  // A file without a known key leaves every default.
  if (!key_seen && (ini_hash_mb != DEFAULT_HASH_MB || TbPath[0] != '\0' || log_on != 1)) std::abort();
  return 0;
}
