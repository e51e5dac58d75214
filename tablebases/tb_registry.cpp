// Start-up registration of the table files found along the configured directories.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tablebases/index/tb_index.h"
#include "tablebases/tb_catalogue.h"
#include "tablebases/tb_files.h"
#include "tablebases/tb_probe.h"
#include "tablebases/tb_tree.h"

// Counts the compressed sides registered since Tb_init released the old ones; a non-zero count
// makes Tb_init allocate the decode block.
int32_t tb_compressed_files = 0;

namespace {

// Prints the message with the file name in its %s and ends the process with status 1.
[[noreturn]] void Fatal_file_problem(const char* format, const std::string& name) {
  std::printf(format, name.c_str());
  std::exit(1);
}

// Frees every side's path, bucket array and compressed header and sets them to null, so the path
// test in Tb_register_file sees every side as unregistered again.
void Release_registrations() {
  for (int id = 1; id <= TB_TABLE_COUNT; ++id) {
    Tb_descriptor& d = tb_descriptors[id];
    for (int side = 0; side < 2; ++side) {
      std::free(d.path[side]);
      d.path[side] = nullptr;
      std::free(d.buckets[side]);
      d.buckets[side] = nullptr;
      if (d.info[side] != nullptr) Tb_free_file_info(d.info[side]);
      d.info[side] = nullptr;
    }
  }
  tb_compressed_files = 0;
  Tb_decoder_free();
}

// The three name forms of a table side, in the order they are preferred.
enum class File_form { raw, compressed, compressed_short };

// Tries the raw name, then the name with .emd added, then a short form that drops the dot before
// the suffix: base kpk.nbw tries kpk.nbw, kpk.nbw.emd and kpknbw.emd. The first that opens wins
// and fixes the form.
FILE* Open_table_side(const std::string& base, std::string* full_name, File_form* form) {
  const std::string candidates[3] = {
      base, base + ".emd",
      base.substr(0, base.size() - 4) + base.substr(base.size() - 3) + ".emd"};  // kpknbw.emd
  const File_form forms[3] = {File_form::raw, File_form::compressed, File_form::compressed_short};
  for (int i = 0; i < 3; ++i) {
    FILE* file = Tb_open_regular_file(candidates[i].c_str());
    if (file != nullptr) {
      *full_name = candidates[i];
      *form = forms[i];
      return file;
    }
  }
  return nullptr;
}

// Only the low byte of the code picks a message; null makes the caller print the number instead.
const char* Error_kind_text(int code) {
  switch (code & 0xFF) {
    case TB_ERR_READ: return "read error\n";
    case TB_ERR_MEMORY: return "out of memory\n";
    case TB_ERR_BROKEN: return "file broken\n";
    default: return nullptr;
  }
}

// The decoded length of a verified compressed file.
uint64_t Compressed_length(const Tb_file_info* info) {
  return static_cast<uint64_t>(TB_BLOCK_SIZE) * static_cast<uint64_t>(Tb_info_block_count(info) - 1) +
         static_cast<uint64_t>(Tb_info_last_length(info));
}

}  // namespace

int Tb_register_file(const std::string& directory, int id, int side) {
  Tb_descriptor& d = tb_descriptors[id];
  // A side already registered from an earlier directory counts as found and is kept, so the first
  // directory in the list that has the file wins.
  if (d.path[side] != nullptr) return 1;
  std::string base = directory;
  // An empty directory entry leaves the name relative to the working directory.
  if (!base.empty()) base += '/';
  base += d.name;
  base += side == 0 ? ".nbw" : ".nbb";
  std::string full_name;
  File_form form = File_form::raw;
  FILE* file = Open_table_side(base, &full_name, &form);
  // A side found in no form is left unregistered, and the caller only misses its id for
  // largest_id.
  if (file == nullptr) return 0;

  uint64_t length = 0;
  Tb_file_info* info = nullptr;
  // A raw file's length is its byte size and a compressed file's is its decoded length, so both
  // compare against the same catalogue size.
  if (form == File_form::raw) {
    if (std::fseek(file, 0, SEEK_END) != 0) Fatal_file_problem("*** Seek in %s failed\n", full_name);
    long end = std::ftell(file);
    if (end < 0) Fatal_file_problem("*** Seek in %s failed\n", full_name);
    length = static_cast<uint64_t>(end);
  } else {
    ++tb_compressed_files;
    int code = Tb_read_compressed_header(&info, file);
    if (code != 0) {
      std::printf("*** Unable to read %s - ", full_name.c_str());
      const char* text = Error_kind_text(code);
      if (text != nullptr) std::printf("%s", text);
      else std::printf("error %d\n", code);
      std::exit(1);
    }
    // Compressed_length counts full blocks as TB_BLOCK_SIZE, so any other block size is refused
    // before that.
    if (Tb_info_block_size(info) != TB_BLOCK_SIZE) {
      std::printf("*** %s: Unsupported block size %d\n", full_name.c_str(), Tb_info_block_size(info));
      std::exit(1);
    }
    length = Compressed_length(info);
  }
  // A length that differs from the catalogue ends the process instead of skipping the file.
  if (length != Tb_catalogue_size(id, side)) Fatal_file_problem("*** %s corrupted\n", full_name);
  // From here on, size holds the length found, and Tb_probe_node uses it as the bound on entry
  // numbers.
  d.size[side] = static_cast<uint32_t>(length);
  std::fclose(file);
  // Both sides of one table call this; the second call rewrites the same two leaves with the same
  // values.
  if (!Tb_register_in_tree(d)) Fatal_file_problem("*** Unable to register %s\n", full_name);

  // A non-null path is what marks the side as registered, both for the early return above and in
  // Tb_probe_node.
  d.path[side] = static_cast<char*>(Tb_alloc(full_name.size() + 1));
  std::memcpy(d.path[side], full_name.c_str(), full_name.size() + 1);
  // Each registered side gets TB_CHAINS empty chain heads for its cache.
  d.buckets[side] = static_cast<Tb_cache_entry**>(Tb_alloc(sizeof(Tb_cache_entry*) * TB_CHAINS));
  for (int c = 0; c < TB_CHAINS; ++c) d.buckets[side][c] = nullptr;
  // info stays null for a raw file.
  d.info[side] = info;
  return 1;
}

int Tb_init(const char* path_list) {
  // Tb_init can run again with a new list. Old registrations are released and the tree leaves
  // cleared before the catalogue is refilled, while Tb_build_tree keeps a tree it already built.
  Tb_close_all_files();
  Tb_init_enumerations();
  Tb_build_tree();
  Release_registrations();
  Tb_clear_tree();
  Tb_fill_catalogue();

  int largest_id = 0;
  // A null list becomes one empty entry, which searches the working directory.
  std::string list = path_list != nullptr ? path_list : "";
  size_t start = 0;
  for (;;) {
    // Commas and semicolons both separate entries: a;b scans a then b, and two adjacent separators
    // give an empty entry, which searches the working directory.
    size_t end = list.find_first_of(",;", start);
    std::string directory = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (int id = 1; id <= TB_TABLE_COUNT; ++id)
      for (int side = 0; side < 2; ++side)
        if (Tb_register_file(directory, id, side) && id > largest_id) largest_id = id;
    if (end == std::string::npos) break;
    start = end + 1;
  }

  if (tb_compressed_files != 0) {
    int code = Tb_decoder_alloc(TB_BLOCK_SIZE);
    if (code != 0) {
      std::printf("*** Cannot allocate decode block: error code %d\n", code);
      std::exit(1);
    }
  }
  // Ids from 36 up return 5, from 6 up return 4 and from 1 up return 3, so a largest id of 20
  // returns 4.
  if (largest_id >= 36) return 5;
  if (largest_id >= 6) return 4;
  if (largest_id >= 1) return 3;
  return 0;
}
