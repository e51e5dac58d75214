// The two steps every robustness test takes with the engine process: the lines
// printed before its answer to "protover 2", and a quit that leaves nothing on
// standard error. Timeouts are hang detectors, scaled for the sanitizer build.
#pragma once

#include <string>
#include <vector>

#include "tests/support/engine_process.h"

std::vector<std::string> Lines_before_answer(Engine_process& engine, int normal_timeout_ms);
void Expect_clean_quit(Engine_process& engine, int normal_timeout_ms);
