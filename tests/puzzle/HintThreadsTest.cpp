// Picks change the real board on the main thread while searches run on the worker. The worker
// must only ever touch its own copies; ThreadSanitizer reports any shared access.
#include <gtest/gtest.h>

#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/hint/HintSearch.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/RandomFieldGenerator.h"

namespace {

TEST(HintThreads, PicksWhileSearchesRun) {
  SeededRandomSource random(77);
  auto field = RandomFieldGenerator(30, random).GenerateField();
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  TripleCellsZoneLevelGenerator(4, random).GenerateLevel(*field, field->TypeCount);

  ThreadHintWorker worker;
  HintSearch search(worker);
  int delivered = 0;
  int64_t lastDeliveredRequest = 0;
  std::vector<Cell*> hand;

  for (int step = 0; step < 200; ++step) {
    search.Request(*field, blocks, 3, [&](std::unique_ptr<Cell>) {
      ++delivered;
      lastDeliveredRequest = search.LatestRequest();
    });
    // A pick on the live board while the search may be running: take a free tile, clear when
    // three of a picture meet, put the hand back once it gets long.
    Cell* pick = nullptr;
    field->ForEachCell([&](const Cell& c) {
      if (!pick && c.space == Cell::Space::Field && !blocks.Blocked(c)) pick = const_cast<Cell*>(&c);
    });
    if (pick) {
      pick->space = Cell::Space::Hand;
      hand.push_back(pick);
    }
    if (hand.size() >= 6 || !pick) {
      for (Cell* c : hand) c->space = Cell::Space::Field;
      hand.clear();
    }
    for (const auto& floor : field->Floors())
      for (const auto& cell : floor->Cells()) (void)blocks.Blocked(*cell);  // what the renderer asks
    worker.DrainMainThread();
  }
  worker.WaitIdle();
  worker.DrainMainThread();
  EXPECT_GE(delivered, 1);
  EXPECT_EQ(lastDeliveredRequest, search.LatestRequest());  // the final request always answers
}

}  // namespace
