// belvane.ini: read over the built-in defaults at start-up, written with
// default lines when it is missing or empty. A file the user wrote is never
// overwritten, even when it yields no known key.
#pragma once

#include <cstdio>

// Sets every setting to its default, then reads the settings of the stream,
// no further than SETTINGS_READ_LIMIT bytes: *cut, when given, tells whether
// the stream went on past them. Returns 1 when at least one known key was read.
int Read_settings(FILE* in, int* cut = nullptr);
// The default file, byte for byte, into a new or empty regular file; 0 when it
// is not written. was_missing: nothing had the name when the settings were read,
// so only a file made now is filled.
int Write_default_settings(const char* file_name, int was_missing);
// Start-up: reads belvane.ini in the working directory. Missing, empty or no
// regular file: prints the message and writes the default file where it can. A
// file with words but no known key: one line says so and the file stays.
void Load_settings();

// The stored strength, from the file or the "strong" command: 0 .. STRONG_MAX.
int Clamp_strong(int value);

extern const char* const DEFAULT_SETTINGS_TEXT;
