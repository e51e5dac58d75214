/*
 * Both helpers pass the timeout through Fuzz_timeout_ms and report with non-fatal EXPECT checks,
 * so a test carries on after a hang or a bad exit and still shows its later failures.
 */
#include "tests/robust/robust_session.h"

#include <gtest/gtest.h>

#include "tests/robust/fuzz_support.h"

std::vector<std::string> Lines_before_answer(Engine_process& engine, int normal_timeout_ms) {
  bool complete = false;
  std::vector<std::string> lines = engine.Lines_before_protover_answer(&complete, Fuzz_timeout_ms(normal_timeout_ms));
  EXPECT_TRUE(complete) << engine.All_output();
  return lines;
}

void Expect_clean_quit(Engine_process& engine, int normal_timeout_ms) {
  engine.Send("quit");
  EXPECT_EQ(engine.Wait_exit(Fuzz_timeout_ms(normal_timeout_ms)), 0);
  EXPECT_EQ(engine.Error_output(), "");
}
