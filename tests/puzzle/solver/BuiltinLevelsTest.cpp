// Every built-in layout, dealt by the zone dealer at each difficulty the game deals, must be
// winnable: the solver finds a winning line over a fixed set of seeds, and that line is tapped
// through the game's own board, hand and rules to the win.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/difficulty/DinamicDifficult.h"
#include "puzzle/hint/MoveFinder.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/LayoutLimits.h"
#include "puzzle/levels/LevelLayoutFile.h"
#include "puzzle/levels/LoadFileFieldGenerator.h"
#include "tests/puzzle/support/Replay.h"
#include "tools/level_writer/BuiltinLevels.h"
#include "tools/solver/PuzzleSolver.h"

namespace fs = std::filesystem;

namespace {

fs::path BuiltinPath(int id) {
  return fs::path(ZENDALO_RESOURCES_DIR) / "Inbuild Levels" / (std::to_string(id) + ".fm");
}

std::unique_ptr<Field> LoadBuiltin(int id) {
  return LoadFileFieldGenerator(id, 0, [](int32_t levelId) { return BuiltinPath(levelId); }).GenerateField();
}

// Every level id a chapter or a two-player game can ask for (0..89) ships a layout. Boards grow
// through each chapter of twenty, and so do their pictures; each chapter opens on a larger board
// with more pictures than the one before opened on.
TEST(BuiltinLevels, FilesMatchTheirDesignsAndGrow) {
  const auto& designs = Tools::BuiltinLevelDesigns();
  ASSERT_EQ(designs.size(), 90u);
  size_t previousTiles = 0, previousOpening = 0;
  int32_t previousTypes = 0, previousOpeningTypes = 0;
  for (size_t i = 0; i < designs.size(); ++i) {
    const auto& design = designs[i];
    SCOPED_TRACE(design.name);
    EXPECT_EQ(design.levelId, static_cast<int>(i));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LevelLayoutFile::ReadFile(BuiltinPath(design.levelId), LayoutLimits::kMaxLayoutBytes, bytes));
    EXPECT_EQ(bytes, LevelLayoutFile::Write(Tools::BuildLayout(design))) << "rerun level_writer --builtin";
    auto field = LoadBuiltin(design.levelId);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->CellCount() % 3, 0u);
    EXPECT_LE(field->CellCount(), 180u);
    if (design.levelId % 20 == 0) {
      EXPECT_GT(field->CellCount(), previousOpening) << "a chapter opens smaller than the one before";
      EXPECT_GT(design.typeCount, previousOpeningTypes);
      previousOpening = field->CellCount();
      previousOpeningTypes = design.typeCount;
    } else {
      EXPECT_GE(field->CellCount(), previousTiles);
      EXPECT_GE(design.typeCount, previousTypes);
    }
    previousTiles = field->CellCount();
    previousTypes = design.typeCount;
  }
}

// The zone counts the game deals: the session's start (the remote "difficult_init") for the early
// levels, fewer after wins past the dynamic start down to one zone (any picture anywhere), more
// after repeated losses (more zones only keep a triple's tiles closer; up to eight are tried).
std::set<int32_t> DealtZoneCounts() {
  GlobalSettings::IDinamicDifficultConfig defaults;
  GlobalSettings::DinamicDifficult difficulty(defaults);
  difficulty.Initialize(nullptr);
  SeededRandomSource unused(1);
  auto zones = [&] { return TripleCellsZoneLevelGenerator(difficulty.EasyDifficult(), unused).Difficulty(); };
  std::set<int32_t> counts{zones()};
  const int32_t dynamicLevel = defaults.DifficultDynamicStart() + 1;
  for (int win = 0; win < 20; ++win) {
    difficulty.GameWin(dynamicLevel);
    counts.insert(zones());
  }
  difficulty.Reset();
  while (zones() < 8) {
    difficulty.GameLose(dynamicLevel);
    counts.insert(zones());
  }
  return counts;
}

TEST(BuiltinLevels, TheGameDealsOneToEightZones) {
  EXPECT_EQ(DealtZoneCounts(), (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// One zone count per test, so that the counts run side by side.
class BuiltinDeals : public ::testing::TestWithParam<int32_t> {};

TEST_P(BuiltinDeals, EveryDealIsWinnable) {
  const int32_t zones = GetParam();
  // Every session starts at the first count, so it gets the most deals; each replay drives the
  // whole board view, which keeps the others to a few.
  const int32_t startZones = GlobalSettings::IDinamicDifficultConfig().DifficultInit();
  const uint64_t kSeeds = zones == startZones ? 25 : 5;
  Tools::SolverOptions options;
  options.handCapacity = 8;  // the eighth cell is enabled at the start of every level
  int winnable = 0, unwinnable = 0, unknown = 0;
  uint64_t nodes = 0;
  for (const auto& design : Tools::BuiltinLevelDesigns()) {
    int levelWins = 0;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      SCOPED_TRACE("level " + std::to_string(design.levelId) + " seed " + std::to_string(seed));
      auto field = LoadBuiltin(design.levelId);
      ASSERT_NE(field, nullptr);
      SeededRandomSource random(seed * 7919 + static_cast<uint64_t>(design.levelId) * 31 +
                                static_cast<uint64_t>(zones));
      TripleCellsZoneLevelGenerator(static_cast<float>(zones), random)
          .GenerateLevel(*field, field->TypeCount);
      // The game's hint has an answer on every fresh deal.
      OnlyUpBlocksController blocks;
      blocks.InitializeBlockers(*field);
      auto copy = field->GetCopy();
      auto clone = blocks.GetClone(*copy);
      EXPECT_TRUE(MoveFinder(*copy, clone.get()).CalculateMoves(3).has_value());

      auto result = Tools::PuzzleSolver(*field, options).Solve();
      nodes += result.nodes;
      switch (result.outcome) {
        case Tools::SolveOutcome::Winnable:
          ++winnable, ++levelWins;
          // The winning line wins the level when a player taps it in the game.
          EXPECT_TRUE(ReplayThroughRules(*field, result.moves));
          break;
        case Tools::SolveOutcome::Unwinnable:
          ++unwinnable;
          ADD_FAILURE() << "cannot be won";
          break;
        case Tools::SolveOutcome::Unknown:
          ++unknown;
          ADD_FAILURE() << "was not decided";
          break;
      }
    }
    EXPECT_EQ(levelWins, static_cast<int>(kSeeds)) << "level " << design.levelId;
  }
  std::printf(
      "built-in deals at %d zones: %d winnable, %d unwinnable, %d undecided, %llu positions searched\n",
      zones, winnable, unwinnable, unknown, static_cast<unsigned long long>(nodes));
  RecordProperty("winnable", winnable);
  RecordProperty("unwinnable", unwinnable);
}

INSTANTIATE_TEST_SUITE_P(Zones, BuiltinDeals, ::testing::ValuesIn([] {
                           const std::set<int32_t> counts = DealtZoneCounts();
                           return std::vector<int32_t>(counts.begin(), counts.end());
                         }()),
                         [](const ::testing::TestParamInfo<int32_t>& param) {
                           return "zones" + std::to_string(param.param);
                         });

}  // namespace
