/*
 * Finds and inspects the new book files that a running build writes, from outside the engine, and
 * polls for conditions while the build runs. Pid_digits is the one name test behind
 * New_book_files, New_book_size and Pid_of_new_book_file. Long_game_collection makes the build's
 * input, and Wait_for underlies Wait_stopped.
 */
#include "tests/support/book_build_watch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace {

const std::string OWN_MARK = ".belvane-";
const std::string NEW_SUFFIX = ".new";

// The digits of "<book>.belvane-<digits>.new", empty when the name is none.
std::string Pid_digits(const std::string& name, const std::string& book) {
  // Example: for book "w.bin", "w.bin.belvane-123.new" gives "123"; "w.bin.belvane-.new" fails the
  // length test, and "w.bin.belvane-12a.new" fails the digit test.
  const std::string head = book + OWN_MARK;
  if (name.size() <= head.size() + NEW_SUFFIX.size() || name.compare(0, head.size(), head) != 0 ||
      name.compare(name.size() - NEW_SUFFIX.size(), NEW_SUFFIX.size(), NEW_SUFFIX) != 0) {
    return std::string();
  }
  const std::string digits = name.substr(head.size(), name.size() - head.size() - NEW_SUFFIX.size());
  return digits.find_first_not_of("0123456789") == std::string::npos ? digits : std::string();
}

}  // namespace

std::string Long_game_collection(const std::string& first_moves, int games) {
  const char* const replies[] = {"Nf6", "e6", "g6", "c5", "d6", "b6", "Nc6", "a6"};
  const char* const seconds[] = {"Nf3", "c4", "g3", "Nc3", "Bf4", "e3", "h3", "a3"};
  const char* const results[] = {"1-0", "0-1", "1/2-1/2"};
  std::string pgn;
  // Replies cycle with g % 8 and second moves with (g / 8) % 8, so 64 games pass before a pair of
  // them repeats; results cycle with g % 3.
  for (int g = 0; g < games; ++g) {
    const char* result = results[g % 3];
    pgn += std::string("[Event \"Long\"]\n[Round \"") + std::to_string(g) + "\"]\n[Result \"" + result + "\"]\n\n";
    pgn += "1. " + first_moves + " " + replies[g % 8] + " 2. " + seconds[(g / 8) % 8] + " " + result + "\n\n";
  }
  return pgn;
}

std::set<std::string> Directory_names(const std::string& directory) {
  std::set<std::string> names;
  // Passing the error code to the iterator makes a missing directory give an empty set instead of
  // an exception.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::vector<std::string> New_book_files(const std::string& directory, const std::string& book) {
  std::vector<std::string> found;
  for (const std::string& name : Directory_names(directory)) {
    if (!Pid_digits(name, book).empty()) found.push_back(name);
  }
  return found;
}

long New_book_size(const std::string& directory, const std::string& book) {
  const std::vector<std::string> files = New_book_files(directory, book);
  struct stat st;
  // Zero new files, several new files or a failed stat all give -1.
  if (files.size() != 1 || stat((directory + "/" + files[0]).c_str(), &st) != 0) return -1;
  return static_cast<long>(st.st_size);
}

pid_t Pid_of_new_book_file(const std::string& name) {
  const std::size_t mark = name.find(OWN_MARK);
  if (mark == std::string::npos) return 0;
  // The book is everything before the first mark, so Pid_digits checks the name against its own
  // prefix.
  const std::string digits = Pid_digits(name, name.substr(0, mark));
  return digits.empty() ? 0 : static_cast<pid_t>(std::stol(digits));
}

bool Wait_for(const std::function<bool()>& condition, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    // The condition is checked before the deadline, so one that already holds returns true even
    // for a timeout of 0.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    usleep(100);
  }
}

bool Wait_stopped(pid_t pid, int timeout_ms) {
  return Wait_for(
      [pid] {
        // A process that no longer exists gives an empty text, which reads as not stopped.
        std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat_file)), std::istreambuf_iterator<char>());
        // The state follows the command name, which is in parentheses.
        const std::size_t close = text.rfind(')');
        // The last ')' is used because the command name itself may hold ')'; state 'T' is stopped
        // and 't' is stopped under tracing.
        return close != std::string::npos && close + 2 < text.size() &&
               (text[close + 2] == 'T' || text[close + 2] == 't');
      },
      timeout_ms);
}
