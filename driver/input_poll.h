// Whether the front end has sent anything while the engine searches.
#pragma once

// 0 when standard input holds nothing to read; otherwise a positive count (the
// bytes waiting, or 1 when the end of input, an error or a file makes every read
// succeed at once). Never blocks, never consumes input, and cannot see what the
// command loop's own stream has already buffered.
int Input_available();
