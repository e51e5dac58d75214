// belvane.ini: read over the built-in defaults at start-up, written anew with
// default lines when it yields no known key.
#pragma once

#include <cstdio>

// Sets every setting to its default, then reads the settings of the stream.
// Returns 1 when at least one known key was read.
int Read_settings(FILE* in);
// The default file, byte for byte; 0 when it cannot be written.
int Write_default_settings(const char* file_name);
// Start-up: reads belvane.ini in the working directory; without a known key
// prints the message and writes the default file.
void Load_settings();

// The stored strength, from the file or the "strong" command: 0 .. STRONG_MAX.
int Clamp_strong(int value);

extern const char* const DEFAULT_SETTINGS_TEXT;
