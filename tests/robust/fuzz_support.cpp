/*
 * Sets the fuzzers' run size, first seed and timeouts from the build type and the environment, and
 * draws random words from a seeded Mersenne Twister held by Fuzz_random. Printable_form turns the
 * bytes that were sent into readable text for the report of a failing seed.
 */
#include "tests/robust/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

namespace {

int Environment_int(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  // strtol with base 0 reads decimal, 0x hexadecimal and leading-0 octal, so "0x10" gives 16; text
  // with no digits gives 0, not the fallback.
  return static_cast<int>(std::strtol(text, nullptr, 0));
}

bool Is_engine_separator(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

}  // namespace

int Fuzz_script_count(int normal, int sanitized) {
#ifdef BELVANE_SANITIZE_BUILD
  (void)normal;
  return Environment_int("BELVANE_FUZZ_SCRIPTS", sanitized);
#else
  (void)sanitized;
  return Environment_int("BELVANE_FUZZ_SCRIPTS", normal);
#endif
}

uint32_t Fuzz_first_seed() { return static_cast<uint32_t>(Environment_int("BELVANE_FUZZ_SEED", 1)); }

int Fuzz_timeout_ms(int normal_ms) {
#ifdef BELVANE_SANITIZE_BUILD
  // Sanitized builds get eight times the time, so 5000 ms becomes 40000 ms.
  return normal_ms * 8;
#else
  return normal_ms;
#endif
}

std::string Fuzz_random::Square() {
  std::string name;
  // Files a to h and ranks 1 to 8: draws of 4 and 3 make "e4".
  name += static_cast<char>('a' + Below(8));
  name += static_cast<char>('1' + Below(8));
  return name;
}

std::string Fuzz_random::Printable(int length) {
  std::string word;
  for (int i = 0; i < length; ++i) word += static_cast<char>(Between('!', '~'));
  return word;
}

std::string Fuzz_random::Binary(int length) {
  std::string word;
  while (static_cast<int>(word.size()) < length) {
    const int c = Between(1, 255);
    // Refused bytes are drawn again rather than skipped, so the word always reaches exactly length
    // bytes; only 6 of the 255 values are refused.
    if (!Is_engine_separator(c)) word += static_cast<char>(c);
  }
  return word;
}

std::string Fuzz_random::Integer_word() {
  static const std::vector<std::string> odd = {
      "0",          "-1",          "-0",         "2147483647", "-2147483648", "2147483648",
      "99999999999999999999", "-99999999999999999999", "0x7fffffff", "0xFFFFFFFF", "0x",
      "012",        "08",          "1e5",        "+7",         "--3",         "12x",
      "abc",        "0x-5",        "4294967296"};
  if (Chance(50)) return Pick(odd);
  return std::to_string(Between(-100000, 1000000));
}

std::string Printable_form(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    // A backslash is written as \x5c, so every backslash in the output starts an escape.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      text += static_cast<char>(c);
    } else if (c == '\n') {
      // A newline is shown as \n and also kept, so the report breaks lines where the engine saw
      // one.
      text += "\\n\n";
    } else {
      char code[8];
      std::snprintf(code, sizeof(code), "\\x%02x", c);
      text += code;
    }
  }
  return text;
}
