#include "driver/startup.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "driver/driver_globals.h"
#include "driver/output.h"
#include "driver/settings.h"
#include "book/library.h"
#include "position/geometry.h"
#include "position/hash.h"
#include "position/pawn_hash.h"
#include "search/evaluate.h"
#include "search/ordering.h"
#include "tablebases/tb_files.h"
#include "tablebases/tb_probe.h"

void Build_start_up_tables() {
  Init_piece_square_tables();
  Init_attack_masks();
  Init_square_relations();
}

// A front end sends SIGINT on this protocol by default, and a front end that
// goes away must not kill the engine in the middle of a write.
void Set_up_signals() {
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

void Print_banner() {
  Print_and_log(std::string("Belvane version ") + VERSION);
  Print_and_log("");
}

void Register_tablebases() { max_tb_men = Tb_init(TbPath); }

void Report_tablebases() {
  Print_and_log(std::string("FileEGTB = ") + TbPath);
  if (max_tb_men > 0) {
    Print_and_log("I have found " + std::to_string(max_tb_men) + "-man Endgame Table Basec");
  } else {
    Print_and_log("I have not found Endgame Table Basec");
  }
  if (max_tb_men > 0) {
    static unsigned char* cache = static_cast<unsigned char*>(std::malloc(TB_CACHE_BYTES));
    if (cache != nullptr) Tb_cache_init(cache, TB_CACHE_BYTES);
  }
}

void Set_up_hash_tables() {
  Init_pawn_hash();
  Init_hash();
  Clear_hash();
  Load_opening_library();
}

void Set_up_game() {
  game_move_string[0] = '\0';
  Clear_ordering_tables();
  game_table.Set_start_position();
  Stroka[0] = '*';
  Stroka[1] = '\0';
}

void Start_up() {
  // A front end waits for every line, whoever prints it.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  Set_up_signals();
  Build_start_up_tables();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  Load_settings();
  Prepare_log();
  Print_banner();
  Register_tablebases();
  Report_tablebases();
  Set_up_hash_tables();
  Set_up_game();
}

void Shut_down() { Free_hash(); }
