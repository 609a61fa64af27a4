// Every built-in layout, dealt by the zone dealer with the starting difficulty, must be
// winnable: the solver proves it over a fixed set of seeds and reports any deal that is not.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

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

TEST(BuiltinLevels, FilesMatchTheirDesignsAndGrow) {
  const auto& designs = Tools::BuiltinLevelDesigns();
  ASSERT_GE(designs.size(), 20u);
  size_t previousTiles = 0;
  for (const auto& design : designs) {
    SCOPED_TRACE(design.name);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LevelLayoutFile::ReadFile(BuiltinPath(design.levelId), LayoutLimits::kMaxLayoutBytes, bytes));
    EXPECT_EQ(bytes, LevelLayoutFile::Write(Tools::BuildLayout(design))) << "rerun level_writer --builtin";
    auto field = LoadBuiltin(design.levelId);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->CellCount() % 3, 0u);
    EXPECT_GE(field->CellCount(), previousTiles);
    EXPECT_LE(field->CellCount(), 180u);
    previousTiles = field->CellCount();
  }
}

TEST(BuiltinLevels, EveryDealIsWinnable) {
  GlobalSettings::IDinamicDifficultConfig defaults;
  GlobalSettings::DinamicDifficult difficulty(defaults);
  difficulty.Initialize(nullptr);
  constexpr uint64_t kSeeds = 25;
  int winnable = 0, unwinnable = 0, unknown = 0;
  uint64_t nodes = 0;
  for (const auto& design : Tools::BuiltinLevelDesigns()) {
    int levelWins = 0;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
      auto field = LoadBuiltin(design.levelId);
      ASSERT_NE(field, nullptr);
      SeededRandomSource random(seed * 7919 + static_cast<uint64_t>(design.levelId));
      TripleCellsZoneLevelGenerator(difficulty.EasyDifficult(), random)
          .GenerateLevel(*field, field->TypeCount);
      auto result = Tools::PuzzleSolver(*field).Solve();
      nodes += result.nodes;
      switch (result.outcome) {
        case Tools::SolveOutcome::Winnable:
          ++winnable, ++levelWins;
          break;
        case Tools::SolveOutcome::Unwinnable:
          ++unwinnable;
          ADD_FAILURE() << "level " << design.levelId << " seed " << seed << " cannot be won";
          break;
        case Tools::SolveOutcome::Unknown:
          ++unknown;
          ADD_FAILURE() << "level " << design.levelId << " seed " << seed << " was not decided";
          break;
      }
      // The game's hint has an answer on every fresh deal.
      OnlyUpBlocksController blocks;
      blocks.InitializeBlockers(*field);
      auto copy = field->GetCopy();
      auto clone = blocks.GetClone(*copy);
      EXPECT_TRUE(MoveFinder(*copy, clone.get()).CalculateMoves(3).has_value());
    }
    EXPECT_EQ(levelWins, static_cast<int>(kSeeds)) << "level " << design.levelId;
  }
  std::printf("built-in deals: %d winnable, %d unwinnable, %d undecided, %llu positions searched\n", winnable,
              unwinnable, unknown, static_cast<unsigned long long>(nodes));
  RecordProperty("winnable", winnable);
  RecordProperty("unwinnable", unwinnable);
}

}  // namespace
