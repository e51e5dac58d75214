// Whether the front end has sent anything while the engine searches.
#pragma once

// 0 when standard input holds nothing to read; otherwise a positive count (the
// bytes waiting, or 1 when the end of input, an error or a file makes every read
// succeed at once). Never blocks and never consumes input; a word that standard
// input's stream has already buffered counts as waiting too.
int Input_available();
