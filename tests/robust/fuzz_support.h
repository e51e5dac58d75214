// Shared pieces of the seeded fuzzers: the number of scripts, random words and
// a printable form of what was sent, for the report of a failing seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Scripts per fuzz test: `normal` in an optimised build, `sanitized` under the
// sanitizers. BELVANE_FUZZ_SCRIPTS overrides both, for longer runs by hand;
// BELVANE_FUZZ_SEED moves the first seed.
int Fuzz_script_count(int normal, int sanitized);
uint32_t Fuzz_first_seed();
// Milliseconds scaled for the slower sanitizer build.
int Fuzz_timeout_ms(int normal_ms);

class Fuzz_random {
 public:
  explicit Fuzz_random(uint32_t seed) : engine_(seed) {}
  int Below(int n) { return static_cast<int>(engine_() % static_cast<uint32_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) { return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))]; }

  std::string Square();
  // Printable characters without white space, of the given length.
  std::string Printable(int length);
  // Bytes 1 to 255 that the engine does not read as white space.
  std::string Binary(int length);
  // An integer word: plain, signed, hexadecimal, octal, out of range or no number.
  std::string Integer_word();

 private:
  std::mt19937 engine_;
};

// Bytes with control and high bytes written as \xNN.
std::string Printable_form(const std::string& bytes);
