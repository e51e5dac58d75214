// Turns a PGN game collection into opening-library lines added to bwhite and
// bblack, by way of the intermediate file belvane.tmp (left on disk). Each
// book is replaced whole once both are written.
#pragma once

void Create_book(const char* pgn_name);
