// The catalogue of the 145 tables: names, expected file lengths and the index
// function of each side to move.
#pragma once

#include <cstdint>

#include "tablebases/tb_types.h"

// Writes the static part (id, index functions, name, sizes) of every descriptor.
void Tb_fill_catalogue();
// The length the catalogue expects of a table side's file; 0 for no such side.
uint32_t Tb_catalogue_size(int id, int side);
