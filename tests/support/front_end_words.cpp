/*
 * Picks out the output lines that contain any phrase of a fixed list, matched as case-sensitive
 * substrings; the list is built once on first use.
 */
#include "tests/support/front_end_words.h"

const std::vector<std::string>& Front_end_refusal_phrases() {
  static const std::vector<std::string> phrases = {"not found",         "No such file",   "can't alloc",
                                                   "Permission denied", "unknown host",  "No remote directory"};
  return phrases;
}

std::vector<std::string> Lines_a_front_end_refuses(const std::vector<std::string>& lines) {
  std::vector<std::string> refused;
  for (const std::string& line : lines) {
    for (const std::string& phrase : Front_end_refusal_phrases()) {
      if (line.find(phrase) != std::string::npos) {
        refused.push_back(line);
        // Stop at the first phrase found, so a line holding two phrases is listed once.
        break;
      }
    }
  }
  return refused;
}
