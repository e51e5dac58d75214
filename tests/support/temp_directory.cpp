/*
 * Creates, removes and enters per-test scratch directories; failures give an empty path or a false
 * Entered rather than exceptions.
 */
#include "tests/support/temp_directory.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

std::string Make_temp_directory(const std::string& what) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return std::string();
  const std::string pattern = (base / ("belvane_" + what + "_XXXXXX")).string();
  // mkdtemp fills in the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy of
  // the pattern.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  return mkdtemp(name.data()) != nullptr ? std::string(name.data()) : std::string();
}

void Remove_directory(const std::string& dir) {
  if (dir.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

Temp_directory::Temp_directory(const std::string& what) : path_(Make_temp_directory(what)), owner_(getpid()) {}

Temp_directory::~Temp_directory() {
  if (getpid() == owner_) Remove_directory(path_);
}

Temp_working_directory::Temp_working_directory(const std::string& what) : dir_(what) {
  std::error_code error;
  saved_ = std::filesystem::current_path(error);
  // On any failure entered_ stays false and the destructor does nothing.
  if (error || dir_.Path().empty()) return;
  std::filesystem::current_path(dir_.Path(), error);
  entered_ = !error;
}

Temp_working_directory::~Temp_working_directory() {
  if (!entered_) return;
  std::error_code ignored;
  // dir_ is destroyed after this body, so the directory is removed only once it is no longer the
  // working directory.
  std::filesystem::current_path(saved_, ignored);
}
