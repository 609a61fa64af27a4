// How a level starts: which board it plays (the saved one, the layout, a random one), what the
// record counts for the try, the fall-back chain of board sources with its retries, copies and
// waits, what a start without any board leaves behind, and a weekly level's day against today.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "level/packs/CellsRendererSwitcher.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/WeekController.h"
#include "puzzle/levels/LoadFileFieldGenerator.h"
#include "puzzle/levels/RandomFieldGenerator.h"
#include "puzzle/levels/RandomSource.h"
#include "level/packs/PackSettings.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/remote_config/FakeRemoteConfigService.h"
#include "tests/level/game/GameFixture.h"

namespace {

namespace fs = std::filesystem;

// The tiles of a board as (picture, floor, x, y, space), sorted.
using Tile = std::tuple<int32_t, int, float, float, int>;
// Sorting makes two boards comparable whatever order the renderer lists their tiles in. Places are
// compared as exact floats, so a board read back from a save must return the very same values.
std::vector<Tile> TilesOf(GameManager& level) {
  std::vector<Tile> out;
  for (CellItem* v : level.Renderer().CellItems())
    out.emplace_back(v->Cell->Id, v->Floor, v->Cell->place.x, v->Cell->place.y, static_cast<int>(v->Cell->space));
  std::sort(out.begin(), out.end());
  return out;
}

class GameStart : public GameFixture {
 protected:
  // A real saved board: level 3 played for four picks, its saves written.
  LevelProgress PlayedBoard() {
    // The setup steps use EXPECT because gtest's ASSERT macros return without a value and don't
    // compile in a function that returns a board.
    EXPECT_TRUE(Start(3));
    EXPECT_TRUE(RunUntil(GameManager::State::Playing));
    for (int i = 0; i < 4; ++i) {
      // The argument of the picks alternates: true, false, true, false.
      Tap(Choose(i % 2 == 0));
      Run(0.45f);
    }
    // The saves must be written out before the store is read below, or the board of the last pick
    // could be missing from it.
    SettleSaves();
    // Hand and tiles are taken while the level is still on the screen; they are what a resumed
    // board is compared with later.
    hand = level->Hand().TileCount();
    tiles = TilesOf(*level);
    LevelProgress board = world.store->LoadProgress(3);
    EXPECT_TRUE(board.Valid);
    level->DisposeGameFast();
    return board;
  }
  int hand = 0;
  std::vector<Tile> tiles;
};

// newGame x saved board x the record's start flag x a won record: resumed or a new try, with the
// counters the try gets.
TEST_F(GameStart, TheSavedBoardIsResumedOrANewTryBegins) {
  const LevelProgress played = PlayedBoard();
  // A fresh layout starts with an empty hand, so the saved hand must hold something for the two to
  // be told apart below.
  ASSERT_GT(hand, 0);
  enum class Saved { None, Valid, Broken };
  struct Case {
    const char* name;
    bool newGame;
    Saved saved;
    bool startProgress;
    int stars;  // of the record: above 0 is a replay
    // Resumed and keepsBoard are separate, since a new try can also begin on the saved board. The
    // row "new game, a start position" has resumed false and keepsBoard true: the tiles are the
    // saved ones, but the try number goes from 4 to 5.
    bool resumed;
    bool keepsBoard;  // the saved board is played (resumed or as a new try)
  };
  const Case cases[] = {
      {"continue, no board", false, Saved::None, false, 0, false, false},
      {"continue, a board", false, Saved::Valid, false, 0, true, true},
      {"continue, a broken board", false, Saved::Broken, false, 0, false, false},
      {"new game, a board", true, Saved::Valid, false, 0, false, false},
      {"new game, a start position", true, Saved::Valid, true, 0, false, true},
      {"new game, a start position of a won level", true, Saved::Valid, true, 2, true, true},
      {"continue, a start position", false, Saved::Valid, true, 0, false, true},
  };
  int index = 10;  // past index 10, whose fresh start opens the booster offer first
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The seven cases play levels 11 to 17, one each, so no case sees the record or the board
    // another one left.
    ++index;
    // The last four numbers are the counters checked below: try 4, analytics try 6, second chance
    // shown 2 times and continued 1 time. A record with stars is also written as won.
    ASSERT_TRUE(world.store->SetLevelInfo(index, c.stars, c.stars > 0, true, c.startProgress, 4, 6, 2, 1));
    if (c.saved == Saved::None) {
      world.store->RemoveProgress(index);
    } else {
      // The board was played on level 3 but is stored under this case's index, and the level must
      // take it from there. The copy leaves the played board whole for the later cases.
      LevelProgress board = played;
      // A cell history cut or stretched to 10 entries no longer fits the rest of the board, and
      // the level is expected to drop it and play its own layout.
      if (c.saved == Saved::Broken) board.CellsHistory.resize(10);
      ASSERT_TRUE(world.store->SaveProgress(index, board));
    }
    ASSERT_TRUE(Start(index, c.newGame));
    ASSERT_TRUE(RunUntil(GameManager::State::Playing));
    const GameLevelInfo& info = level->LevelInfo();
    EXPECT_EQ(info.IsNewGame, !c.resumed);
    // From the stored 4 and 6, a resume keeps 4 and 6, while a new try gives 5 and 7.
    EXPECT_EQ(info.TryNumber, c.resumed ? 4 : 5) << "a new try counts one more";
    EXPECT_EQ(info.TryForAnalytics, c.resumed ? 6 : 7);
    EXPECT_EQ(level->TryCountBeforeWin(), info.TryForAnalytics);
    // The second chance counters are carried over in both cases, resumed or not.
    EXPECT_EQ(info.SecondChanceShown, 2);
    EXPECT_EQ(info.SecondChanceContinue, 1);
    EXPECT_EQ(info.IsReplay, c.stars > 0);
    if (c.keepsBoard) {
      EXPECT_EQ(TilesOf(*level), tiles) << "the saved board";
      EXPECT_EQ(level->Hand().TileCount(), hand) << "its hand";
    } else {
      EXPECT_EQ(level->Hand().TileCount(), 0) << "the level's own layout";
      EXPECT_NE(TilesOf(*level), tiles);
    }
    level->DisposeGameFast();
    // Whatever the start locked or paused must be given back by the time the level is disposed.
    EXPECT_EQ(level->ScreenLocks(), 0);
    EXPECT_EQ(level->PauseCount(), 0);
  }
}

// A generator that fails a given number of times, counting its calls (the count outlives it).
struct FlakyGenerator : IFieldGenerator {
  // The real generator may be null, in which case the calls after the failures return no board
  // either.
  FlakyGenerator(int failures, std::unique_ptr<IFieldGenerator> real, bool throws, int& calls)
      : failures(failures), real(std::move(real)), throws(throws), calls(calls) {}
  std::unique_ptr<Field> GenerateField() override {
    // The count goes up before the comparison, so failed calls are counted too. With 1 failure the
    // first call fails (1 <= 1) and the second reaches the real generator.
    if (++calls <= failures) {
      // An exception and a null board are the two ways a source can fail, and the chain has to go
      // on after both.
      if (throws) throw std::runtime_error("a damaged file");
      return nullptr;
    }
    return real ? real->GenerateField() : nullptr;
  }
  int failures;
  std::unique_ptr<IFieldGenerator> real;
  bool throws;
  // A reference to the fixture's counter, so that the test can read it after the level has dropped
  // the generator.
  int& calls;
};

class BoardChain : public GameFixture {
 protected:
  BoardChain() {
    // The replacements in LevelDeps call these defaults, so they have to be filled before a level
    // starts.
    FillDefaults();
    // The layouts are in the data folder already: a copy would change nothing.
    for (int32_t id = 0; id < 20; ++id) world.files.CopeLevelFromSteamingAssets(id, true, nullptr);
  }
  // The replacements capture the fixture and read its flags when they are called, so a test can
  // change the flags between two starts of the same level controller.
  GameManager::Deps LevelDeps() override {
    GameManager::Deps deps = GameFixture::LevelDeps();
    deps.sources.layout = [this](int32_t id, int32_t seconds2) -> std::unique_ptr<IFieldGenerator> {
      std::unique_ptr<IFieldGenerator> file;
      // Without a working layout the generator wraps nothing and every attempt on it fails.
      if (layoutWorks) file = defaults.layout(id, seconds2);
      // Reset when a generator is asked for, not at each attempt. One generator serves all rounds
      // of a start, so the count covers that whole start.
      layoutCalls = 0;
      return std::make_unique<FlakyGenerator>(layoutFailures, std::move(file), throwing, layoutCalls);
    };
    deps.sources.random = [this](int32_t level) -> std::unique_ptr<IFieldGenerator> {
      randomCalls = 0;
      return std::make_unique<FlakyGenerator>(randomFailures, defaults.random(level), false, randomCalls);
    };
    deps.sources.copyLevel = [this](int32_t, std::function<void()> done) {
      // Counted before the throw, so a copy that fails is counted as well.
      ++copies;
      if (copyThrows) throw std::runtime_error("no built-in file");
      // Answering inside the call lets the chain go on at once. Otherwise the callback is only
      // kept, and the level sees a copy that never finishes.
      if (copyAnswers) done();
      else pendingCopy = std::move(done);
    };
    return deps;
  }
  void FillDefaults() {
    // The real layout and random generators of a controller made without replacements.
    defaults.layout = [this](int32_t id, int32_t seconds2) -> std::unique_ptr<IFieldGenerator> {
      auto files = &world.files;
      return std::make_unique<LoadFileFieldGenerator>(
          id, seconds2, [files](int32_t key) { return fs::path(files->GetLevelSourcePath(key)); });
    };
    defaults.random = [](int32_t level) -> std::unique_ptr<IFieldGenerator> {
      // Keeps the random source alive as long as the generator built on it. The source is declared
      // first because members are initialised in the order of their declaration.
      struct Own : IFieldGenerator {
        explicit Own(int32_t l) : random(5), gen(l, random) {}
        std::unique_ptr<Field> GenerateField() override { return gen.GenerateField(); }
        SeededRandomSource random;
        RandomFieldGenerator gen;
      };
      return std::make_unique<Own>(level);
    };
  }
  GameManager::BoardSources defaults;
  int layoutCalls = 0, randomCalls = 0;
  int layoutFailures = 0, randomFailures = 0, copies = 0;
  bool layoutWorks = true, throwing = false, copyThrows = false, copyAnswers = true;
  std::function<void()> pendingCopy;
};

// A round is an attempt, a copy if that failed, and a second attempt. With 5 failures, calls 1 and
// 2 fail around copy 1, calls 3 and 4 around copy 2, call 5 fails, copy 3 follows and call 6 gives
// the board: 6 calls, 3 copies. Four failed rounds make 8 calls and 4 copies, then the random
// source takes over.
TEST_F(BoardChain, EachSourceGetsFourRoundsOfTwoAttemptsAndOnlyTheLayoutIsCopied) {
  struct Case {
    const char* name;
    int layoutFailures;
    bool layoutWorks;
    bool throwing;
    int randomFailures;
    int layoutCalls, copies, randomCalls;
    bool random;  // the board is a random one
  };
  const Case cases[] = {
      {"the layout at once", 0, true, false, 0, 1, 0, 0, false},
      {"the layout after a copy", 1, true, false, 0, 2, 1, 0, false},
      {"the layout in the third round", 5, true, true, 0, 6, 3, 0, false},
      {"no layout: random", 0, false, false, 0, 8, 4, 1, true},
      {"random in its last round", 0, false, false, 7, 8, 4, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    layoutFailures = c.layoutFailures;
    layoutWorks = c.layoutWorks;
    throwing = c.throwing;
    randomFailures = c.randomFailures;
    copies = 0;
    // The random source resets its count only when it is asked for a board. When the layout works
    // it isn't asked, so the loop clears the count itself.
    randomCalls = 0;
    ASSERT_TRUE(Start(2));
    ASSERT_TRUE(RunUntil(GameManager::State::Playing));
    EXPECT_EQ(layoutCalls, c.layoutCalls);
    EXPECT_EQ(copies, c.copies) << "one copy per failed round of the layout";
    EXPECT_EQ(randomCalls, c.randomCalls) << "the random board never copies";
    EXPECT_EQ(level->LayoutCopies(), c.copies);
    // Tiles are cleared in threes, so the count must divide by 3 whichever source made the board.
    EXPECT_EQ(level->LevelInfo().CellCount % 3, 0);
    level->DisposeGameFast();
  }
}

TEST_F(BoardChain, TheCopyIsWaitedForAtMostOneSecondAndAThrowingCopyCountsAsDone) {
  layoutFailures = 1;
  // The copy is started but never reports back, so only the time limit can move the chain on.
  copyAnswers = false;
  ASSERT_TRUE(Start(2));
  EXPECT_TRUE(level->StartRunning()) << "waiting for the copy";
  // The first attempt runs inside the start itself, before any frame.
  EXPECT_EQ(layoutCalls, 1);
  Run(0.9f);
  EXPECT_EQ(layoutCalls, 1) << "still within the second";
  // Together with the 0.9 above this makes 1.1 seconds, just past the limit.
  Run(0.2f);
  EXPECT_EQ(layoutCalls, 2) << "a second later the next attempt";
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  level->DisposeGameFast();

  // The copy still wouldn't answer, but the throw comes before that choice. Both attempts must
  // therefore have run when the start returns, without a frame between them.
  copyThrows = true;
  ASSERT_TRUE(Start(2));
  EXPECT_FALSE(level->StartRunning()) << "no wait after a throwing copy";
  EXPECT_EQ(layoutCalls, 2);
}

TEST_F(BoardChain, NoBoardAtAllLeavesNothingSavedAndNothingLocked) {
  layoutWorks = false;
  // Far more than the 8 attempts the random source gets, so it never reaches its real generator.
  randomFailures = 100;
  // The result isn't asserted, because this start is meant to end with an error.
  Start(4);
  Run(0.5f);
  EXPECT_EQ(level->GetState(), GameManager::State::Idle);
  EXPECT_NE(level->Errors().find("no board"), std::string::npos);
  EXPECT_EQ(randomCalls, 8);
  EXPECT_EQ(level->ScreenLocks(), 0);
  EXPECT_EQ(level->PauseCount(), 0);
  EXPECT_FALSE(level->SavesPending());
  EXPECT_FALSE(fs::exists(world.files.GetLevelProgressPath(4))) << "no empty board to resume";
  EXPECT_FALSE(world.store->GetLevelInfo(4).InProgress);
}

// Stars type by level index and the remote value; the automatic pack switch by level and by
// completed levels.
class RemoteStart : public GameFixture {
 protected:
  void SetUp() override {
    // The manager's state is static and outlives a test. It is cleared and given the fake service
    // before the base fixture sets up, so the level never meets another test's values.
    RemoteConfigManager::ResetForTests();
    RemoteConfigManager::Configure({&service});
    GameFixture::SetUp();
  }
  void TearDown() override {
    // The level goes first, while its configuration is still there; then the manager is reset,
    // before the service it was given is destroyed with the fixture.
    GameFixture::TearDown();
    RemoteConfigManager::ResetForTests();
  }
  sdk::FakeRemoteConfigService service;
};

TEST_F(RemoteStart, TheFirstLevelHasNoStarsAndLaterOnesTheRemoteType) {
  const struct {
    int level;
    const char* remote;
    StarsType type;
  } cases[] = {{0, "1", StarsType::None},   {1, "1", StarsType::SimpleTimer},
               {1, "2", StarsType::MatchingWithTimer}, {3, "0", StarsType::MatchingWithoutTimer},
               {0, "2", StarsType::None}};
  for (const auto& c : cases) {
    // Set before the start, as the stars type is checked right after it without running any
    // frames.
    service.SetActiveValue("stars_type", c.remote);
    ASSERT_TRUE(Start(c.level));
    EXPECT_EQ(level->GetStarsType(), c.type) << "level " << c.level << " remote " << c.remote;
    level->DisposeGameFast();
  }
}

TEST_F(RemoteStart, ACountdownStartsFromTheTilesAndAResumeKeepsItsSeconds) {
  service.SetActiveValue("stars_type", "2");
  ASSERT_TRUE(Start(3));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  // Counted before the first pick, since the full time is derived from the tiles of the untouched
  // board.
  const int tiles = static_cast<int>(level->Renderer().CellItems().size());
  EXPECT_EQ(static_cast<int>(level->LevelInfo().Timer), LevelStars::TimerSecondsFor(tiles));
  Tap(Choose(true));  // the countdown runs from the first pick
  // These seconds pass between the two picks, so only the save of the second pick can show them.
  Run(1.5f);
  Tap(Choose(true));
  SettleSaves();
  const float left = world.store->LoadProgress(3).Timer;
  const float full = static_cast<float>(LevelStars::TimerSecondsFor(tiles));
  EXPECT_LT(left, full) << "the second step's save has the seconds that ran";
  // About 1.5 seconds ran, so the saved value must lie less than full but no more than 2 below it;
  // the margin covers the frames around the picks.
  EXPECT_GE(left, full - 2);
  level->DisposeGameFast();
  ASSERT_TRUE(Start(3, false));
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_FALSE(level->LevelInfo().IsNewGame);
  EXPECT_FLOAT_EQ(level->LevelInfo().Timer, left) << "the saved seconds, not a new count";
  // The display holds whole seconds and the cast cuts the fraction: 58.5 seconds left would show
  // as 58.
  EXPECT_EQ(level->Stars()->Hud().Timer().LastSecondsLeft(), static_cast<int>(left));
}

TEST_F(RemoteStart, LevelsFromTheRemoteThresholdStartWithAnotherPack) {
  // With a single pack there would be nothing to switch to.
  ASSERT_GE(pack->Packs.size(), 2u);
  struct Case {
    const char* threshold;
    int level;
    int completed;
    bool active;
    bool switches;
  };
  // Either the level index or the number of completed levels may reach the threshold: level 9
  // stays with 0 completed and switches with 10. A threshold of -1 or an inactive switcher leaves
  // the pack alone, however high both are.
  const Case cases[] = {
      {"10", 10, 0, true, true},   {"10", 9, 0, true, false}, {"10", 9, 10, true, true},
      {"-1", 15, 20, true, false}, {"10", 12, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.threshold) + " level " + std::to_string(c.level));
    service.SetActiveValue("autoswitch_lvl", c.threshold);
    // The records stay in the store for the cases after this one, so the rows that need 0
    // completed levels have to come first.
    for (int i = 0; i < c.completed; ++i) ASSERT_TRUE(world.store->SetLevelInfo(i, 1, true, false, false, 1, 0, 1, 0));
    CellsRendererSwitcher::SetIsActive(c.active);
    pack->SetCurrentPackIndex(1);
    ASSERT_TRUE(Start(c.level));
    if (c.switches)
      EXPECT_NE(pack->CurrentPackIndex(), 1);
    else
      EXPECT_EQ(pack->CurrentPackIndex(), 1);
    level->DisposeGameFast();
  }
  // The flag is static, so it is turned on again for the tests that follow.
  CellsRendererSwitcher::SetIsActive(true);
}

// A weekly level's day against today: the days before are outdated, today's is actual, the days
// after are unlocked.
class WeeklyStart : public GameFixture {
 protected:
  void SetUp() override {
    // Made before the base fixture sets up, because Decorate hands its raw pointer to the level.
    challenge = std::make_unique<ChallengeController>(world.files, nullptr);
    challenge->Initialize();
    GameFixture::SetUp();
  }
  void TearDown() override {
    // The level is torn down before the controller it points to.
    GameFixture::TearDown();
    challenge.reset();
  }
  void Decorate(GameManager::Deps& deps) override { deps.services.challenge = challenge.get(); }
  // Noon of a Wednesday, local time.
  engine::ScopedManualNow now{
      engine::DateTime(2026, 3, 11, 12, 0, 0, 0, engine::DateTimeKind::Local).ToUniversalTime()};
  std::unique_ptr<ChallengeController> challenge;
};

TEST_F(WeeklyStart, ALevelsDayIsOutdatedActualOrUnlockedAgainstToday) {
  WeekController* week = challenge->GetWeekController();
  ASSERT_NE(week, nullptr);
  ASSERT_NE(week->Week(), nullptr);
  const int today = week->GetIndexOfDate(engine::DateTime::Now());
  // Today must have a day on each side within the week, or today - 1 and today + 1 below would
  // index outside it.
  ASSERT_GE(today, 1);
  ASSERT_LE(today, WeekData::DAYS_IN_WEEK - 2);
  const struct {
    int day;
    const char* expected;
  } cases[] = {{0, "outdated"}, {today - 1, "outdated"}, {today, "actual"},
               {today + 1, "unlocked"}, {WeekData::DAYS_IN_WEEK - 1, "unlocked"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("day " + std::to_string(c.day));
    const int32_t id = week->Week()->Days()[static_cast<size_t>(c.day)].Levels()[1].LevelID;
    // The level is started by the combined ID, yet its info must report the plain one from the
    // week's data.
    level->StartGame(week->CombineID(id), Placement::main, Placement::main, true, GameMode::Weekly, false);
    ASSERT_TRUE(RunUntil(GameManager::State::Playing));
    EXPECT_EQ(level->LevelInfo().LevelID, id);
    EXPECT_EQ(level->LevelInfo().DayIndex, c.day);
    EXPECT_EQ(level->LevelInfo().Day, c.expected);
    EXPECT_EQ(level->AnalyticsInfo().Day, c.expected) << "the day the weekly events carry";
    level->DisposeGameFast();
    // Pending saves are written before the next day's level starts.
    SettleSaves();
  }
  EXPECT_TRUE(challenge->AlreadyOnceOpened());
}

}  // namespace
