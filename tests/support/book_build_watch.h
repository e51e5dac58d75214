// A book build watched from outside the engine, through the files it makes:
// belvane.tmp, and the new book files "<book>.belvane-<process number>.new"
// that it writes beside each book before renaming them over it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

// A large collection of short games of every result, each opening with the
// given moves, so that a build of it lasts long enough to be watched.
std::string Long_game_collection(const std::string& first_moves, int games);

// The names in a directory (not its subdirectories' contents).
std::set<std::string> Directory_names(const std::string& directory);
// The new files of a book in a directory, by name.
std::vector<std::string> New_book_files(const std::string& directory, const std::string& book);
// The size of the book's one new file, -1 when there is none.
long New_book_size(const std::string& directory, const std::string& book);
// The process number in a new file's name, 0 when the name is none.
pid_t Pid_of_new_book_file(const std::string& name);

// Checks the condition every tenth of a millisecond until it holds: false when
// it has not within the timeout (a hang detector, not a measure).
bool Wait_for(const std::function<bool()>& condition, int timeout_ms);
// Waits until the process is stopped (after a SIGSTOP).
bool Wait_stopped(pid_t pid, int timeout_ms);
