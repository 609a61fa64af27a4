// Picks change the real board on the main thread while searches run on the worker. The worker
// must only ever touch its own copies; ThreadSanitizer reports any shared access.
#include <gtest/gtest.h>

#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Runtime.h"
#include "engine/core/ThreadPool.h"
#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/hint/AsyncCallerHintWorker.h"
#include "puzzle/hint/EngineHintWorker.h"
#include "puzzle/hint/HintSearch.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/RandomFieldGenerator.h"

namespace {

// Requests a search, then picks on the live board while it may run, for a number of steps.
template <typename Drain>
void PlayWhileSearching(IHintWorker& worker, Drain drain, int64_t& lastAnswered, HintSearch& search,
                        Field& field, OnlyUpBlocksController& blocks) {
  std::vector<Cell*> hand;
  for (int step = 0; step < 200; ++step) {
    const int64_t request = search.LatestRequest() + 1;
    search.Request(field, blocks, 3,
                   [&lastAnswered, request](std::unique_ptr<Cell>) { lastAnswered = request; });
    Cell* pick = nullptr;
    field.ForEachCell([&](Cell& c) {
      if (!pick && c.space == Cell::Space::Field && !blocks.Blocked(c)) pick = &c;
    });
    if (pick) {
      pick->space = Cell::Space::Hand;
      hand.push_back(pick);
    }
    if (hand.size() >= 6 || !pick) {
      for (Cell* c : hand) c->space = Cell::Space::Field;
      hand.clear();
    }
    for (const auto& floor : field.Floors())
      for (const auto& cell : floor->Cells()) (void)blocks.Blocked(*cell);  // what the renderer asks
    drain();
  }
  (void)worker;
}

std::unique_ptr<Field> DealtBoard(OnlyUpBlocksController& blocks) {
  SeededRandomSource random(77);
  auto field = RandomFieldGenerator(30, random).GenerateField();
  blocks.InitializeBlockers(*field);
  TripleCellsZoneLevelGenerator(4, random).GenerateLevel(*field, field->TypeCount);
  return field;
}

TEST(HintThreads, PicksWhileSearchesRun) {
  OnlyUpBlocksController blocks;
  auto field = DealtBoard(blocks);
  ThreadHintWorker worker;
  HintSearch search(worker);
  int64_t lastAnswered = 0;
  PlayWhileSearching(
      worker, [&] { worker.DrainMainThread(); }, lastAnswered, search, *field, blocks);
  worker.WaitIdle();
  worker.DrainMainThread();
  EXPECT_EQ(lastAnswered, search.LatestRequest());  // the final request always answers
}

TEST(HintThreads, PicksWhileSearchesRunOnTheGamePool) {
  OnlyUpBlocksController blocks;
  auto field = DealtBoard(blocks);
  engine::ThreadPool pool(3);
  engine::MainThreadDispatcher dispatcher;
  EngineHintWorker worker(pool, dispatcher);
  HintSearch search(worker);
  int64_t lastAnswered = 0;
  PlayWhileSearching(
      worker, [&] { dispatcher.Drain(); }, lastAnswered, search, *field, blocks);
  ASSERT_TRUE(worker.WaitForLast(60));
  dispatcher.Drain();
  EXPECT_EQ(lastAnswered, search.LatestRequest());
  pool.Shutdown();
}

TEST(HintThreads, WorkerGoneWhileASearchRuns) {
  OnlyUpBlocksController blocks;
  auto field = DealtBoard(blocks);
  engine::ThreadPool pool(2);
  engine::MainThreadDispatcher dispatcher;
  int answered = 0;
  {
    EngineHintWorker worker(pool, dispatcher);
    HintSearch search(worker);
    for (int i = 0; i < 20; ++i)
      search.Request(*field, blocks, 3, [&](std::unique_ptr<Cell>) { ++answered; });
  }
  pool.Shutdown();  // the searches in flight end on their own copies
  dispatcher.Drain();
  EXPECT_EQ(answered, 0);
}

// Through the level controller's call queue on a runtime with a manual clock: a second request in
// the same frame clears the first one's steps, so only the latest search runs and answers.
TEST(HintThreads, CallQueueRunsOnlyTheLatestSearch) {
  OnlyUpBlocksController blocks;
  auto field = DealtBoard(blocks);
  auto clock = std::make_unique<engine::ManualClockSource>();
  engine::ManualClockSource* manual = clock.get();
  engine::Runtime runtime(std::move(clock), engine::Runtime::Options{2});
  {
    AsyncCaller caller(true, runtime.Routines(), runtime.Pool());
    AsyncCallerHintWorker worker(caller);
    HintSearch search(worker);
    int answers = 0;
    std::unique_ptr<Cell> last;
    auto onResult = [&](std::unique_ptr<Cell> cell) {
      ++answers;
      last = std::move(cell);
    };
    search.Request(*field, blocks, 3, onResult);
    Cell* first = nullptr;
    field->ForEachCell([&](Cell& c) {
      if (!first && c.space == Cell::Space::Field && !blocks.Blocked(c)) first = &c;
    });
    ASSERT_NE(first, nullptr);
    first->space = Cell::Space::Hand;  // a pick before the next search
    search.Request(*field, blocks, 3, onResult);
    EXPECT_EQ(caller.QueuedGroupCount(), 2u);

    long long ms = 0;
    for (int frame = 0; frame < 200000 && (answers == 0 || caller.IsActive()); ++frame) {
      runtime.Loop().RunFrame();
      ms += 5;
      manual->Set(static_cast<double>(ms) / 1000.0);
    }
    ASSERT_EQ(answers, 1);
    ASSERT_NE(last, nullptr);
    Cell* match = FindEqualCell(*field, *last);
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->space, Cell::Space::Field);
    EXPECT_NE(match, first);
  }
  runtime.Shutdown();
}

}  // namespace
