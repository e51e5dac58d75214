/*
 * Helpers that drive an engine through its text protocol for the library tests, and shape checks
 * for the lines it prints. Begin writes the files and starts the engine through Restart. Each
 * exchange then sends one command and reads until a known end: the "move " line in Move_after, or
 * the protover answer in Lines_after. Quit checks for a clean exit with no further output.
 */
#include "tests/bookplay/book_session.h"

#include <filesystem>
#include <regex>

const char* const PLAIN_INI = "hash: 16\n";
const char* const DIAGNOSTIC_INI = "hash: 16\nadd_info_in_log: on\n";

namespace {

const std::string MOVE_PREFIX = "move ";

}  // namespace

std::string Candidate_line(int number, const std::string& move, int count) {
  // Two blanks stand before the count and one after it: Candidate_line(1, "e2e4", 2) gives "1 e2e4
  // 2 ".
  return std::to_string(number) + " " + move + "  " + std::to_string(count) + " ";
}

bool Is_thinking_line(const std::string& line) {
  // The whole line must match, and each field, move included, is followed by one blank: "2 -15 0
  // 40 e2e4 e7e5 " matches.
  static const std::regex shape("[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ ([a-h][1-8][a-h][1-8][qrbn]? )*");
  return std::regex_match(line, shape);
}

bool Has_thinking_line(const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    if (Is_thinking_line(line)) return true;
  return false;
}

std::vector<std::string> Candidate_lines(const std::vector<std::string>& lines) {
  static const std::regex shape("[0-9]+ [a-h][1-8][a-h][1-8]  [0-9]+ ");
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (std::regex_match(line, shape)) found.push_back(line);
  return found;
}

std::vector<std::string> Moves_of(const std::string& line) {
  std::vector<std::string> moves;
  // Leftover characters shorter than a move are dropped: "e2e4e7e5\n" gives e2e4 and e7e5.
  for (std::size_t i = 0; i + 4 <= line.size(); i += 4) moves.push_back(line.substr(i, 4));
  return moves;
}

int Count_lines(const std::string& text, const std::string& line) {
  int count = 0;
  for (const std::string& l : Split_lines(text))
    if (l == line) ++count;
  return count;
}

void Book_session::Begin(const std::map<std::string, std::string>& files,
                         const std::vector<std::string>& directories) {
  engine_ = std::make_unique<Engine_process>(files);
  // The directories are made before the start, so the engine meets a directory where it expects a
  // file.
  for (const std::string& name : directories) std::filesystem::create_directory(engine_->Path(name));
  Restart();
}

void Book_session::Restart() {
  ASSERT_TRUE(engine_->Start());
  bool complete = false;
  start_up_ = engine_->Read_start_up(&complete);
  ASSERT_TRUE(complete) << engine_->All_output() << engine_->Error_output();
}

Engine_reply Book_session::Move_after(const std::string& command) {
  engine_->Send(command);
  Engine_reply reply;
  std::string line;
  reply.before = engine_->Read_until_prefix(MOVE_PREFIX, &line);
  EXPECT_FALSE(line.empty()) << "no move after " << command << "\n" << engine_->All_output();
  // The move comes as the library and the search print every move: with one blank after it.
  if (!line.empty()) {
    EXPECT_EQ(line.back(), ' ') << line;
    // "move e2e4 " becomes "e2e4" once the prefix and trailing blanks are gone.
    std::string move = line.substr(MOVE_PREFIX.size());
    while (!move.empty() && move.back() == ' ') move.pop_back();
    reply.move = move;
  }
  return reply;
}

std::vector<std::string> Book_session::Lines_after(const std::string& command) {
  engine_->Send(command);
  bool complete = false;
  std::vector<std::string> lines = engine_->Lines_before_protover_answer(&complete);
  EXPECT_TRUE(complete) << engine_->All_output() << engine_->Error_output();
  return lines;
}

void Book_session::New_game() {
  // Both commands must print nothing before the protover answer.
  EXPECT_EQ(Lines_after("new"), std::vector<std::string>{});
  EXPECT_EQ(Lines_after("sd 2"), std::vector<std::string>{});
}

void Book_session::Quit() {
  engine_->Send("quit");
  EXPECT_EQ(engine_->Wait_exit(), 0) << engine_->Error_output();
  // After quit, nothing more may be printed on either stream.
  EXPECT_EQ(engine_->Read_to_end(), std::vector<std::string>{});
  EXPECT_EQ(engine_->Error_output(), "");
}
