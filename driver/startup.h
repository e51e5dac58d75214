// Start-up and shut-down of the engine: main runs these steps in the order it
// lists them. Tests build their tables with the same steps.
#pragma once

// Line-buffered standard output and the signals a front end may send.
void Set_up_console();
// The tables every later step relies on, built first of all: the evaluation's
// piece-square tables, the square and attack masks, the square relations, and
// the search's part of the move maker's error report.
void Build_start_up_tables();
// The calendar time in seconds, the engine's seed for its random numbers.
unsigned Clock_seed();
void Seed_random_from_clock();
void Print_banner();
// Registers the tables along TbPath, reports what was found, and gives the
// block cache its memory when any were.
void Set_up_tablebases();
void Report_tablebases();
void Set_up_tablebase_cache();
// The pawn cache and the transposition table for a "hash:" setting, cleared,
// with their keys drawn from `key_seed`.
void Set_up_hash_tables(int hash_mb, unsigned key_seed);
// An empty move string, clear ordering tables, the initial position, and "*"
// as the loop's word.
void Set_up_game();
// After the loop: "quit" and the end of the input end the same way.
void Shut_down();

void Set_up_signals();
