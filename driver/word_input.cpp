/*
 * Reads white-space separated words from the command stream or from a file, holds one word given
 * back to the loop, and parses integers and decimal hundredths. Every read goes through
 * Read_word_from, which skips separators, stores what fits and counts the whole word. Command
 * reads go through Read_command_word, which flushes standard output and sets input_ended on the
 * first read that finds no word. Next_loop_word and Read_word_argument hand out a given-back word
 * before reading on, and Set_command_input clears both the end and any given-back word.
 */
#include "driver/word_input.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/clock.h"
#include "platform/input_poll.h"
#include "position/constants.h"

namespace {

// nullptr reads standard input through its reader; tests set a stream with Set_command_input.
FILE* command_input = nullptr;
// Once set, command reads return 0 without touching the stream again.
int input_ended = 0;
char given_back[STROKA_SIZE] = "";
// Marks given_back as pending; the next loop word or argument read takes it and clears the flag.
int has_given_back = 0;

int Lower(int c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// A zero byte separates words too, so a stored word's length is always its strlen.
template <typename Next_byte>
int Read_word_from(Next_byte next, char* buf, int size, char* last_char) {
  int c = next();
  while (c != EOF && Is_word_separator(c)) c = next();
  // length counts every byte of the word, but only the first size - 1 are stored: with size 4,
  // "hello" stores "hel", returns 5 and reports 'o' as the last character.
  int length = 0;
  int stored = 0;
  char last = '\0';
  while (c != EOF && !Is_word_separator(c)) {
    if (stored < size - 1) buf[stored++] = static_cast<char>(c);
    last = static_cast<char>(c);
    // Capped so that an endless word cannot overflow the count.
    if (length < INT_MAX) ++length;
    c = next();
  }
  if (size > 0) buf[stored] = '\0';
  if (last_char != nullptr) *last_char = last;
  return length;
}

// Standard input comes through its reader; a test's stream is read as it is.
int Next_command_byte() { return command_input != nullptr ? std::getc(command_input) : Read_input_byte(); }

void Copy_cut(char* buf, int size, const char* word) {
  std::size_t n = std::strlen(word);
  // Cuts to size - 1 characters, so size must be at least 1.
  if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
  std::memcpy(buf, word, n);
  buf[n] = '\0';
}

void Give_back(const char* word) {
  Copy_cut(given_back, STROKA_SIZE, word);
  has_given_back = 1;
}

// Digits with one decimal point and an optional sign ("0.5", ".75", "-2."), no
// exponent: front ends write a fractional increment so. The value is clamped
// to the range of int, as integers are.
int Parse_decimal_hundredths(const char* word, int64_t* hundredths) {
  const char* p = word;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t whole = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits)
    if (whole <= INT_MAX) whole = whole * 10 + (*p - '0');
  if (*p != '.') return 0;
  ++p;
  // Digits past the third place are dropped, not rounded: "0.1249" keeps 124 thousandths, giving
  // 12 hundredths.
  int64_t fraction = 0;  // in thousandths, for the rounding
  int places = 0;
  for (; *p >= '0' && *p <= '9'; ++p, ++digits)
    if (places < 3) {
      fraction = fraction * 10 + (*p - '0');
      ++places;
    }
  // Rejects a word with no digit at all, such as "." or "-.".
  if (*p != '\0' || digits == 0) return 0;
  for (; places < 3; ++places) fraction *= 10;
  const int64_t largest = static_cast<int64_t>(INT_MAX) * 100;
  // Rounds thousandths to hundredths: "2.5" gives 500 thousandths, so 200 + 505 / 10 = 250;
  // "0.125" gives 13.
  int64_t value = whole * 100 + (fraction + 5) / 10;
  if (value > largest) value = largest;
  *hundredths = negative ? -value : value;
  return 1;
}

int Read_command_word(char* buf, int size, char* last_char) {
  if (input_ended) return 0;
  std::fflush(stdout);
  // A length of 0 means the stream ended before any word.
  if (Read_word_from(Next_command_byte, buf, size, last_char) == 0) {
    input_ended = 1;
    return 0;
  }
  return 1;
}

}  // namespace

int Read_word(FILE* in, char* buf, int size, char* last_char) {
  return Read_word_from([in] { return std::getc(in); }, buf, size, last_char);
}

namespace {

// One byte past the bound is read to tell a word that ended with the bound
// from one the bound cuts.
int Next_bounded_byte(Bounded_input& input, bool* cut_inside_word) {
  // After the bound is crossed, every later read ends at once.
  if (input.cut) return EOF;
  const int c = std::getc(input.in);
  if (c == EOF) return EOF;
  if (input.bytes_left > 0) {
    --input.bytes_left;
    return c;
  }
  input.cut = 1;
  *cut_inside_word = !Is_word_separator(c);
  return EOF;
}

}  // namespace

int Read_word(Bounded_input& input, char* buf, int size) {
  bool cut_inside_word = false;
  const int length =
      Read_word_from([&] { return Next_bounded_byte(input, &cut_inside_word); }, buf, size, nullptr);
  // A word cut by the bound is dropped whole rather than read as a shorter word.
  if (length == 0 || !cut_inside_word) return length;
  if (size > 0) buf[0] = '\0';
  return 0;
}

int Parse_int(const char* word, int* value) {
  if (word == nullptr || *word == '\0') return 0;
  // strtoll would skip leading blanks: the number must start the word.
  if (Is_word_separator(static_cast<unsigned char>(word[0]))) return 0;
  char* end = nullptr;
  long long parsed = std::strtoll(word, &end, 0);
  // end == word means no digits; anything left after the number rejects the word.
  if (end == word || *end != '\0') return 0;
  *value = Clamp_to_int(parsed);
  return 1;
}

int Clamp_to_int(int64_t value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

int Equal_ignoring_case(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = Lower(static_cast<unsigned char>(*a));
    int cb = Lower(static_cast<unsigned char>(*b));
    if (ca != cb) return 0;
    if (ca == '\0') return 1;
  }
}

void Set_command_input(FILE* in) {
  command_input = in;
  input_ended = 0;
  has_given_back = 0;
}

// A given-back word is still handed out after the stream has ended.
int Input_ended() { return input_ended && !has_given_back; }

uint32_t Last_command_arrival() { return command_input != nullptr ? Tick_count() : Last_input_arrival(); }

int Next_loop_word(char* buf, int size) {
  if (has_given_back) {
    has_given_back = 0;
    Copy_cut(buf, size, given_back);
    return 1;
  }
  return Read_command_word(buf, size, nullptr);
}

int Read_word_argument(char* buf, int size, char* last_char) {
  if (has_given_back) {
    has_given_back = 0;
    Copy_cut(buf, size, given_back);
    if (last_char != nullptr) {
      // The last character comes from the stored word, not from the possibly cut copy.
      std::size_t n = std::strlen(given_back);
      *last_char = n > 0 ? given_back[n - 1] : '\0';
    }
    return 1;
  }
  return Read_command_word(buf, size, last_char);
}

int Read_int_argument(int* value) {
  char word[STROKA_SIZE];
  if (!Read_word_argument(word, STROKA_SIZE)) return 0;
  if (Parse_int(word, value)) return 1;
  // The loop then reads this word as its next command.
  Give_back(word);
  return 0;
}

int Read_hundredths_argument(int64_t* hundredths) {
  char word[STROKA_SIZE];
  if (!Read_word_argument(word, STROKA_SIZE)) return 0;
  int whole = 0;
  // An integer is tried first, so "3" is 300 and "0x10" is 1600.
  if (Parse_int(word, &whole)) {
    *hundredths = static_cast<int64_t>(whole) * 100;
    return 1;
  }
  if (Parse_decimal_hundredths(word, hundredths)) return 1;
  Give_back(word);
  return 0;
}

std::string Hundredths_text(int64_t hundredths) {
  const bool negative = hundredths < 0;
  // Kept unsigned so that the lowest value has a magnitude too.
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(hundredths) : static_cast<uint64_t>(hundredths);
  std::string text = (negative ? "-" : "") + std::to_string(magnitude / 100);
  const unsigned fraction = static_cast<unsigned>(magnitude % 100);
  if (fraction != 0) {
    text += '.';
    // The tens digit is always written, so 5 hundredths becomes ".05"; the units digit is left off
    // when it is 0, so 50 becomes ".5".
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}
