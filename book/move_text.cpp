/*
 * Copies the first two characters of coordinate text into a terminated name for Square_from_name.
 */
#include "book/move_text.h"

#include "position/geometry.h"

int Square_of_text(const char* text) {
  const char name[3] = {text[0], text[1], '\0'};
  return Square_from_name(name);
}
