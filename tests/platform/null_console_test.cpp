// The null console of headless runs: it draws nothing and has no keyboard.
#include "platform/null_console.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/game_cycle.h"
#include "support/game_setup.h"

namespace torvale {
namespace {

std::string LogicErrorOf(void (*f)()) {
  try {
    f();
  } catch (const std::logic_error& e) {
    return e.what();
  }
  ADD_FAILURE() << "no logic_error";
  return {};
}

TEST(NullConsole, AQuestionAskedHeadlessFailsAndSaysWhy) {
  NullConsole none;
  ScopedConsole installed(none);
  const std::string key = LogicErrorOf([] { ReadKey(); });
  EXPECT_NE(key.find("headless run asked for a key"), std::string::npos) << key;
  const std::string line = LogicErrorOf([] { ReadLine(3); });
  EXPECT_NE(line.find("headless run asked for a typed line"), std::string::npos) << line;
  EXPECT_FALSE(KeyWaiting());
}

// The setup screen asks until it hears X. Answered with Enter for ever, a
// headless run of it would never end; asked at all, it stops at once.
TEST(NullConsole, AScreenThatWaitsForItsKeyCannotSpin) {
  NullConsole none;
  ScopedConsole installed(none);
  GameState gs = testing::MakeGameState();
  EXPECT_THROW(RunSetup(gs), std::logic_error);
}

}  // namespace
}  // namespace torvale
