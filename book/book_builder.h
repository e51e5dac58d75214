// Turns a PGN game collection into opening-library lines appended to bwhite
// and bblack, by way of the intermediate file belvane.tmp (left on disk).
#pragma once

void Create_book(const char* pgn_name);
