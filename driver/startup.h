// Start-up and shut-down of the engine, in the order main runs them.
#pragma once

// Everything before the command loop: tables, settings, log, banner,
// tablebases, hash tables, library and the game.
void Start_up();
// After the loop: "quit" and the end of the input end the same way.
void Shut_down();

// The tables every later step relies on, built first of all; tests build them
// the same way.
void Build_start_up_tables();
void Set_up_signals();
void Print_banner();
void Report_tablebases();
void Set_up_tablebase_cache();
