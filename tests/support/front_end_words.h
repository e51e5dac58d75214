// The phrases that make xboard take an engine for one that failed to start and
// drop it: it looks for them, case-sensitively, in every line the engine prints.
#pragma once

#include <string>
#include <vector>

const std::vector<std::string>& Front_end_refusal_phrases();

// The lines that hold one of the phrases.
std::vector<std::string> Lines_a_front_end_refuses(const std::vector<std::string>& lines);
