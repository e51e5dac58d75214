#include "tests/fuzz/harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver_globals.h"
#include "driver/settings.h"
#include "driver/startup.h"
#include "platform/output.h"
#include "position/hash.h"
#include "position/pawn_hash.h"
#include "tests/support/key_seed.h"

namespace {

constexpr int FUZZ_HASH_MB = 1;  // "new" clears the table for every input

void Replace_descriptor(int fd, int replacement) {
  if (replacement < 0) std::abort();
  if (dup2(replacement, fd) < 0) std::abort();
  close(replacement);
}

// The flags of the fuzzer that name files or directories.
constexpr const char* PATH_FLAGS[] = {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                      "-merge_control_file=", "-features_dir="};

std::string Absolute(const std::string& path, const std::string& base) {
  return !path.empty() && path[0] == '/' ? path : base + "/" + path;
}

}  // namespace

// The targets work in a directory of their own, so the corpus directories and
// files on the command line are made absolute before the fuzzer reads them,
// and crash files go where the fuzzer was started unless a prefix is given.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<std::string> args;
  static std::vector<char*> pointers;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) std::abort();
  const std::string base = cwd;
  bool prefix_given = false;
  for (int i = 0; i < *argc; ++i) {
    std::string arg = (*argv)[i];
    if (i > 0 && !arg.empty() && arg[0] != '-') arg = Absolute(arg, base);
    for (const char* flag : PATH_FLAGS) {
      const std::string name = flag;
      if (arg.compare(0, name.size(), name) == 0) arg = name + Absolute(arg.substr(name.size()), base);
    }
    if (arg.compare(0, 17, "-artifact_prefix=") == 0) prefix_given = true;
    args.push_back(arg);
  }
  if (!prefix_given) args.push_back("-artifact_prefix=" + base + "/");
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(args.size());
  *argv = pointers.data();
  Fuzz_set_up();
  return 0;
}

void Fuzz_set_up() {
  static bool done = false;
  if (done) return;
  done = true;

  // Under the system temporary directory, TMPDIR honoured.
  std::error_code error;
  static std::string dir = (std::filesystem::temp_directory_path(error) / "belvane_fuzz_XXXXXX").string();
  if (error || mkdtemp(dir.data()) == nullptr || chdir(dir.c_str()) != 0) std::abort();
  // A run that ends normally takes its directory with it; a crash leaves it to look at.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  });

  std::fflush(stdout);
  Replace_descriptor(STDOUT_FILENO, open("/dev/null", O_WRONLY));
  int input[2];
  if (pipe(input) != 0) std::abort();
  Replace_descriptor(STDIN_FILENO, input[0]);  // input[1] stays open: the pipe never ends

  Build_start_up_tables();
  Read_settings(nullptr);
  log_on = 0;
  ini_hash_mb = FUZZ_HASH_MB;
  Set_up_hash_tables(ini_hash_mb, FIXED_KEY_SEED);
}

void Fuzz_write_file(const char* name, const uint8_t* data, size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string Fuzz_read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Fuzz_remove_files() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(".", ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}
