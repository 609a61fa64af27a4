// The hint runs after every tap, the copy and clone on the main thread before it; the blocker
// build at every level start; UpdateBlockers after every step.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <set>

#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/hint/MoveFinder.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/LoadFileFieldGenerator.h"
#include "puzzle/levels/RandomSource.h"
#include "tools/solver/PuzzleSolver.h"

namespace {

// `tiles` tiles spread over `floors` floors of a square grid; every other floor sits half a
// step off, so most tiles rest on two or four below, as on real boards.
std::unique_ptr<Field> Board(int tiles, int floors, uint64_t seed, int types = 12) {
  // One random source serves the slot shuffles first and the level generator after them, so the
  // seed settles both layout and pictures.
  SeededRandomSource random(seed);
  int perFloor = tiles / floors;
  // The side is the smallest whose square holds one and a half times a floor's tiles: 180 tiles on
  // 4 floors give 45 each, 45 * 3 / 2 is 67, and 9 * 9 = 81 is the first square to reach it. The
  // spare slots leave gaps.
  int side = 1;
  while (side * side < perFloor * 3 / 2) ++side;
  auto field = std::make_unique<Field>();
  for (int f = 0; f < floors; ++f) {
    Floor& floor = field->IncFloors();
    float shift = (f % 2) * 0.5f;
    std::vector<int> slots(static_cast<size_t>(side * side));
    // Each slot number goes in once, so the entries taken after the shuffle put no two tiles of a
    // floor on one spot.
    for (size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<int>(i);
    slots = GetShuffled(std::move(slots), random);
    int count = f == floors - 1 ? tiles - perFloor * (floors - 1) : perFloor;
    for (int i = 0; i < count; ++i) {
      // The slot unfolds into column and row: with a side of 9, slot 20 is column 2, row 2, and on
      // an odd floor lands at 2.5, 2.5.
      int slot = slots[static_cast<size_t>(i)];
      floor.AddCell(std::make_unique<Cell>(static_cast<float>(slot % side) + shift,
                                           static_cast<float>(slot / side) + shift));
    }
  }
  field->InitializeDefault(300, types, true);
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  TripleCellsZoneLevelGenerator(4, random).GenerateLevel(*field, types);
  return field;
}

// Moves free tiles into the hand, never three of a picture.
void FillHand(Field& field, const IFieldBlocksController& blocks, int count) {
  std::map<int32_t, int> inHand;
  // Runs from the last floor added down to floor 0; the comparison uses the value before the
  // decrement, so the body never sees the wrapped unsigned index.
  for (size_t f = field.FloorCount(); f-- > 0 && count > 0;) {
    for (const auto& cell : field.GetFloor(f).Cells()) {
      if (count == 0) break;
      // A picture held twice is passed over, so six tiles in hand show at least three pictures.
      // There is one pass only, so the hand can end with fewer tiles than asked.
      if (cell->space != Cell::Space::Field || blocks.Blocked(*cell) || inHand[cell->Id] == 2) continue;
      cell->space = Cell::Space::Hand;
      ++inHand[cell->Id];
      --count;
    }
  }
}

void BM_CalculateMoves(benchmark::State& state) {
  const int tiles = static_cast<int>(state.range(0));
  auto field = Board(tiles, tiles > 500 ? 5 : 4, 11);
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  FillHand(*field, blocks, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    // Each search gets its own copy and a blocker clone made for that copy, so nothing it changes
    // reaches the next pass. Making them is kept off the clock; BM_CopyAndClone measures that.
    state.PauseTiming();
    auto copy = field->GetCopy();
    auto clone = blocks.GetClone(*copy);
    state.ResumeTiming();
    MoveFinder finder(*copy, clone.get());
    benchmark::DoNotOptimize(finder.CalculateMoves(3));
  }
}
// The first number is the tiles on the board, the second how many the hand is asked to take.
BENCHMARK(BM_CalculateMoves)
    ->Args({180, 0})
    ->Args({180, 3})
    ->Args({180, 6})
    ->Args({2000, 0})
    ->Args({2000, 6})
    ->Unit(benchmark::kMicrosecond);

void BM_CopyAndClone(benchmark::State& state) {
  auto field = Board(static_cast<int>(state.range(0)), 4, 12);
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  for (auto _ : state) {
    auto copy = field->GetCopy();
    auto clone = blocks.GetClone(*copy);
    benchmark::DoNotOptimize(clone.get());
  }
}
BENCHMARK(BM_CopyAndClone)->Arg(180)->Unit(benchmark::kMicrosecond);

void BM_InitializeBlockers(benchmark::State& state) {
  const int tiles = static_cast<int>(state.range(0));
  auto field = Board(tiles, tiles > 500 ? 5 : 4, 13);
  // A new controller each pass makes this the cost of a build from empty.
  for (auto _ : state) {
    OnlyUpBlocksController blocks;
    blocks.InitializeBlockers(*field);
    benchmark::DoNotOptimize(blocks.EntryCount());
  }
}
BENCHMARK(BM_InitializeBlockers)->Arg(180)->Arg(5000)->Unit(benchmark::kMicrosecond);

// What the renderer's UpdateBlockers asks: one answer per tile view.
void BM_UpdateBlockers(benchmark::State& state) {
  auto field = Board(180, 4, 14);
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  std::vector<const Cell*> views;
  field->ForEachCell([&](const Cell& c) { views.push_back(&c); });
  for (auto _ : state) {
    int blocked = 0;
    for (const Cell* view : views) blocked += blocks.Blocked(*view) ? 1 : 0;
    benchmark::DoNotOptimize(blocked);
  }
}
BENCHMARK(BM_UpdateBlockers)->Unit(benchmark::kMicrosecond);

void BM_SolveBuiltinLevel(benchmark::State& state) {
  const int id = static_cast<int>(state.range(0));
  auto path = std::filesystem::path(ZENDALO_RESOURCES_DIR) / "Inbuild Levels" / (std::to_string(id) + ".fm");
  uint64_t seed = 1;
  for (auto _ : state) {
    // Loading the file and dealing the pictures go untimed. The seed moves on each pass, from 1 in
    // every run, so the solver is timed over many deals of the level.
    state.PauseTiming();
    auto field = LoadFileFieldGenerator(id, 0, [&](int32_t) { return path; }).GenerateField();
    SeededRandomSource random(seed++);
    TripleCellsZoneLevelGenerator(4, random).GenerateLevel(*field, field->TypeCount);
    state.ResumeTiming();
    benchmark::DoNotOptimize(Tools::PuzzleSolver(*field).Solve());
  }
}
BENCHMARK(BM_SolveBuiltinLevel)->Arg(10)->Arg(19)->Unit(benchmark::kMicrosecond);

void BM_SolveRandomBoard(benchmark::State& state) {
  uint64_t seed = 100;
  for (auto _ : state) {
    // Here the seed changes the layout as well as the pictures, so each pass solves another board.
    state.PauseTiming();
    auto field = Board(180, 4, seed++);
    state.ResumeTiming();
    benchmark::DoNotOptimize(Tools::PuzzleSolver(*field).Solve());
  }
}
BENCHMARK(BM_SolveRandomBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
