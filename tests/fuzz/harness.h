// What every fuzz target shares: the engine's start-up tables, a private
// working directory that is the only place a target writes to, standard
// output thrown away, and small file helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Once per process: builds the tables, the settings' defaults with logging off
// and a small transposition table, enters a fresh temporary directory and
// sends standard output to /dev/null. Standard input becomes an empty pipe
// that stays open, so a search hears no input and runs to its depth limit.
void Fuzz_set_up();

// Writes the bytes as a file of the working directory.
void Fuzz_write_file(const char* name, const uint8_t* data, size_t size);
std::string Fuzz_read_file(const char* name);
// Removes the files a previous input may have left.
void Fuzz_remove_files();
