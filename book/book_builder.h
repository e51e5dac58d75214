// Turns a PGN game collection into opening-library lines added to bwhite and
// bblack, by way of the intermediate file belvane.tmp (left on disk). Each
// book is replaced whole once both are written.
#pragma once

void Create_book(const char* pgn_name);

// For in-process tests alone, to act at a moment no outside watcher can catch:
// called once both books are found, before the locks of their directories are
// taken. Null in the engine.
extern void (*books_found_hook)();
