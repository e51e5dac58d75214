#include "driver/startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "book/library.h"
#include "driver/driver_globals.h"
#include "platform/output.h"
#include "position/geometry.h"
#include "position/hash.h"
#include "position/pawn_hash.h"
#include "search/evaluate.h"
#include "search/ordering.h"
#include "tablebases/tb_files.h"
#include "tablebases/tb_probe.h"

// A front end sends SIGINT on this protocol by default, and a front end that
// goes away must not kill the engine in the middle of a write. A write past a
// file-size limit fails like one on a full disk, which the engine reports,
// instead of ending it without a word.
void Set_up_signals() {
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void Print_banner() {
  Print_and_log(std::string("Belvane version ") + VERSION);
  Print_and_log("");
}

void Report_tablebases() {
  Print_and_log(std::string("FileEGTB = ") + TbPath);
  if (max_tb_men > 0) {
    Print_and_log("I have found " + std::to_string(max_tb_men) + "-man Endgame Table Basec");
  } else {
    // A front end drops an engine that prints certain words of failure (one of
    // them is the negated "found"), so the report of no tables avoids them.
    Print_and_log("I have found no Endgame Table Basec");
  }
}

// The block cache lives for the whole run; without tables there is nothing to cache.
void Set_up_tablebase_cache() {
  if (max_tb_men <= 0) return;
  static unsigned char* cache = nullptr;
  if (cache == nullptr) cache = new (std::nothrow) unsigned char[TB_CACHE_BYTES];
  if (cache == nullptr) {
    // Without a cache every read fails; the search then simply goes on without tables.
    Print_and_log("Can not allocate the tablebase cache; tablebases are off");
    max_tb_men = 0;
    return;
  }
  Tb_cache_init(cache, TB_CACHE_BYTES);
}

void Set_up_console() {
  // A front end waits for every line, whoever prints it.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Set_up_signals();
}

void Build_start_up_tables() {
  Init_piece_square_tables();
  Init_attack_masks();
  Init_evaluation_masks();
  Init_square_relations();
  Init_search_report();
}

unsigned Clock_seed() { return static_cast<unsigned>(std::time(nullptr)); }

void Seed_random_from_clock() { std::srand(Clock_seed()); }

void Set_up_tablebases() {
  max_tb_men = Tb_init(TbPath);
  Report_tablebases();
  Set_up_tablebase_cache();
}

void Set_up_hash_tables(int hash_mb, unsigned key_seed) {
  Init_pawn_hash(key_seed);
  Init_hash(hash_mb, key_seed);
  Clear_hash();
}

void Set_up_game() {
  game_move_string[0] = '\0';
  Clear_ordering_tables();
  game_table.Set_start_position();
  std::strcpy(Stroka, "*");
}

void Shut_down() { Free_hash(); }
