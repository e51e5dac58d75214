// Three short games, one of each result, and what a build of them adds to
// books that held one line each before.
#pragma once

#include <string>

inline const char* const GAMES_PGN =
    "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n\n"
    "[Result \"0-1\"]\n\n1. d4 Nf6 0-1\n\n"
    "[Result \"1/2-1/2\"]\n\n1. c4 c5 1/2-1/2\n";
inline const std::string WHITE_ADDED = "\ne2e4e7e5g1f3b8c6\nc2c4c7c5\n";
inline const std::string BLACK_ADDED = "\nd2d4g8f6\nc2c4c7c5\n";
inline const std::string OLD_WHITE = "g1f3d7d5\n";
inline const std::string OLD_BLACK = "b1c3d7d5\n";
