// The piece-count tree: ten counters (White P N B R Q, then Black's) to a signed table id.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tablebases/tb_types.h"

// Heap block for the tablebase subsystem; a failure ends the process.
void* Tb_alloc(size_t bytes);

void Tb_build_tree();
// Forgets every registered table, so that a new registration starts from an empty tree.
void Tb_clear_tree();
bool Tb_set_tree_leaf(int value, const int counts[10]);
int Tb_lookup_counts(const int counts[10]);
// Fills the five counters of one side from a name part; returns the position of the
// next 'k' or of the end of the text.
int Tb_parse_side(int counts[5], const char* text);
void Tb_parse_name(int counts[10], const char* name);
// Enters a table for both colour assignments: +id with side A White, then -id.
bool Tb_register_in_tree(const Tb_descriptor& descriptor);
