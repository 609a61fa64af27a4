/*
 * Plays wins and losses into the adaptive difficulty and checks the resulting value, where a lower
 * number is harder, together with the losing streak. Results count only above a configured start
 * level: a win without a streak lowers the value, a loss that continues a streak raises it, and a
 * win after losses just clears the streak. The value stays at 1 or above. Settings are read
 * through a config object the tests can change between calls, and a session event puts both values
 * back.
 */
#include "puzzle/difficulty/DinamicDifficult.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/puzzle/support/LogCapture.h"

namespace {

using GlobalSettings::DinamicDifficult;

// The fields are writable so a test can change a setting while the difficulty already holds the
// config. The up step is subtracted on a win and the down step is added on a repeated loss.
struct Config final : GlobalSettings::IDinamicDifficultConfig {
  int32_t init = 4, start = 8;
  float up = 0.5f, down = 0.75f;
  int32_t DifficultInit() const override { return init; }
  int32_t DifficultDynamicStart() const override { return start; }
  float DifficultDeltaUp() const override { return up; }
  float DifficultDeltaDown() const override { return down; }
};

TEST(DinamicDifficult, SequenceWithTheDefaults) {
  GlobalSettings::IDinamicDifficultConfig defaults;
  DinamicDifficult difficulty(defaults);
  LogCapture log;
  difficulty.Initialize(nullptr);
  EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), 4);
  EXPECT_TRUE(log.Has(DDebug::LogLevel::Debug, "[Difficult] Reset difficult: 4"));

  // The steps share one running state, so their order matters. From 4 a win takes 0.5 and gives
  // 3.5; the second and third losses add 0.75 each, giving 4.25 and 5.
  const struct {
    bool win;
    int level;
    float easy;
    int streak;
  } steps[] = {
      {true, 8, 4, 0},                           // at the threshold: nothing
      {true, 9, 3.5f, 0},                        // a win without losses: harder
      {false, 9, 3.5f, 1},                       // the first loss only starts a streak
      {false, 9, 4.25f, 2},                      // every further loss: easier
      {false, 9, 5.0f, 3},  {true, 9, 5.0f, 0},  // a win after losses only ends the streak
      {false, 3, 5.0f, 0},                       // below the threshold: nothing
  };
  for (const auto& step : steps) {
    if (step.win)
      difficulty.GameWin(step.level);
    else
      difficulty.GameLose(step.level);
    EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), step.easy);
    EXPECT_EQ(difficulty.LoseStreak(), step.streak);
  }
  EXPECT_TRUE(
      log.Has(DDebug::LogLevel::Debug, "[Difficult] Loose down streak: LoseStreak = 0 difficult = 3.5"));
  EXPECT_TRUE(
      log.Has(DDebug::LogLevel::Debug, "[Difficult] Loose up streak: LoseStreak = 2 difficult = 4.25"));
}

TEST(DinamicDifficult, WinsStopAtOneZone) {
  Config config;
  DinamicDifficult difficulty(config);
  difficulty.Initialize(nullptr);
  // Six wins of 0.5 bring 4 down to 1, and the last two must leave it there.
  float expected[] = {3.5f, 3, 2.5f, 2, 1.5f, 1, 1, 1};
  for (float value : expected) {
    difficulty.GameWin(20);
    EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), value);
  }
}

TEST(DinamicDifficult, InitBelowOneStartsAtOne) {
  Config config;
  DinamicDifficult difficulty(config);
  for (int32_t init : {0, -5}) {
    config.init = init;
    // Reset reads the initial value again, so it works here without Initialize.
    difficulty.Reset();
    EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), 1);
  }
}

TEST(DinamicDifficult, KeysAreReadAtEveryCall) {
  Config config;
  DinamicDifficult difficulty(config);
  difficulty.Initialize(nullptr);
  // Raising the start level to 20 after Initialize makes a win at 15 count for nothing; with a
  // step of 2, the win at 21 then gives 4 - 2 = 2.
  config.start = 20;
  difficulty.GameWin(15);
  EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), 4);
  config.up = 2;
  difficulty.GameWin(21);
  EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), 2);
}

TEST(DinamicDifficult, NonFiniteRemoteDeltasFallBackToTheDefaults) {
  Config config;
  // A NaN step would turn the value into NaN, and later additions could not bring it back.
  config.up = std::numeric_limits<float>::quiet_NaN();
  config.down = std::numeric_limits<float>::infinity();
  DinamicDifficult difficulty(config);
  difficulty.Initialize(nullptr);
  difficulty.GameWin(9);
  EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), 3.5f);
  difficulty.GameLose(9);
  difficulty.GameLose(9);
  EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), 4.25f);
  // An infinite value is ignored and the old one kept, while a finite one below the limit is
  // raised to 1.
  difficulty.SetEasyDifficult(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), 4.25f);
  difficulty.SetEasyDifficult(0.2f);
  EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), 1);
}

TEST(DinamicDifficult, NewSessionResetsBothValues) {
  Config config;
  DinamicDifficult difficulty(config);
  engine::Event<> onNewSession;
  difficulty.Initialize(&onNewSession);
  difficulty.GameWin(10);
  difficulty.GameLose(10);
  ASSERT_EQ(difficulty.LoseStreak(), 1);
  onNewSession();
  EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), 4);
  EXPECT_EQ(difficulty.LoseStreak(), 0);
}

}  // namespace
