// Directories of a test's own under the system temporary directory (TMPDIR
// honoured), named belvane_<what>_XXXXXX so that runs sharing a machine never
// meet, and removed with everything in them however the test ends: a failed
// ASSERT returns early, and the destructors still run.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

// A fresh <temporary directory>/belvane_<what>_XXXXXX; empty when none could be made.
std::string Make_temp_directory(const std::string& what = "test");
// Removes a directory and everything in it; nothing for an empty name.
void Remove_directory(const std::string& dir);

// Owns such a directory from the constructor to the destructor. A local for
// one test, a fixture member, or a static for files a whole test program
// shares. Only the process that made it removes it: a forked child that exits
// (a death test) leaves its parent's directory alone.
class Temp_directory {
 public:
  explicit Temp_directory(const std::string& what);
  ~Temp_directory();
  Temp_directory(const Temp_directory&) = delete;
  Temp_directory& operator=(const Temp_directory&) = delete;

  // Empty when the directory could not be made.
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
  pid_t owner_;
};

// A Temp_directory that is the working directory while the object lives. The
// destructor goes back to the directory it started in, then removes it.
class Temp_working_directory {
 public:
  explicit Temp_working_directory(const std::string& what);
  ~Temp_working_directory();
  Temp_working_directory(const Temp_working_directory&) = delete;
  Temp_working_directory& operator=(const Temp_working_directory&) = delete;

  // False when the directory could not be made or entered.
  bool Entered() const { return entered_; }
  const std::string& Path() const { return dir_.Path(); }

 private:
  Temp_directory dir_;
  std::filesystem::path saved_;
  bool entered_ = false;
};
