/*
 * Defines the descriptor array that registration, file access and probing all share.
 */
#include "tablebases/tb_types.h"

Tb_descriptor tb_descriptors[TB_TABLE_COUNT + 1];
