#include "puzzle/hint/HintSearch.h"

#include <gtest/gtest.h>

#include <deque>

#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "tests/puzzle/support/HintBoards.h"

namespace {

// Runs worker and main-thread steps only when the test says so.
class ManualWorker final : public IHintWorker {
 public:
  void ClearPending() override { work.clear(); }
  void Run(WorkerStep search) override {
    work.push_back([this, search = std::move(search)] { main.push_back(search()); });
  }
  void RunWork() {
    while (!work.empty()) {
      auto job = std::move(work.front());
      work.pop_front();
      job();
    }
  }
  void RunMain() {
    while (!main.empty()) {
      auto action = std::move(main.front());
      main.pop_front();
      action();
    }
  }
  std::deque<std::function<void()>> work, main;
};

struct Results {
  std::vector<std::unique_ptr<Cell>> found;
  int calls = 0;
  HintSearch::ResultHandler Handler() {
    return [this](std::unique_ptr<Cell> cell) {
      ++calls;
      found.push_back(std::move(cell));
    };
  }
};

TEST(HintSearch, SearchesACopyTakenWhenAsked) {
  auto field = HintBoard("BAB", "A");
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  ManualWorker worker;
  HintSearch search(worker);
  Results results;
  search.Request(*field, blocks, 3, results.Handler());

  // The board changes before the worker runs: the search still sees the board as asked.
  field->GetFloor(0).GetCell(1).space = Cell::Space::Nowhere;
  worker.RunWork();
  worker.RunMain();
  ASSERT_EQ(results.calls, 1);
  ASSERT_NE(results.found[0], nullptr);
  EXPECT_EQ(results.found[0]->Id, 0);
  EXPECT_EQ(results.found[0]->space, Cell::Space::Field);
  EXPECT_EQ(results.found[0]->place, field->GetFloor(0).GetCell(1).place);

  // The real board's spaces are untouched by the search.
  EXPECT_EQ(field->GetFloor(0).GetCell(0).space, Cell::Space::Field);
  EXPECT_EQ(field->GetFloor(0).GetCell(3).space, Cell::Space::Hand);
}

TEST(HintSearch, StaleResultIsDropped) {
  auto field = HintBoard("ABC", "");
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  ManualWorker worker;
  HintSearch search(worker);
  Results results;

  search.Request(*field, blocks, 3, results.Handler());
  worker.RunWork();  // the first result is on its way to the main thread
  field->GetFloor(0).GetCell(0).space = Cell::Space::Hand;
  search.Request(*field, blocks, 3, results.Handler());
  worker.RunWork();
  worker.RunMain();
  ASSERT_EQ(results.calls, 1);
  ASSERT_NE(results.found[0], nullptr);
  EXPECT_EQ(results.found[0]->Id, 1);  // from the second board, where A sits in the hand

  search.Request(*field, blocks, 3, results.Handler());
  worker.RunWork();
  search.Forget();
  worker.RunMain();
  EXPECT_EQ(results.calls, 1);
}

TEST(HintSearch, NewRequestDropsQueuedWorkAndNoMoveGivesNull) {
  auto field = HintBoard("AG", "ABCDEF");
  OnlyUpBlocksController blocks;
  blocks.InitializeBlockers(*field);
  ManualWorker worker;
  Results results;
  {
    HintSearch search(worker);
    search.Request(*field, blocks, 3, results.Handler());
    search.Request(*field, blocks, 3, results.Handler());
    EXPECT_EQ(worker.work.size(), 1u);
    worker.RunWork();
    worker.RunMain();
    ASSERT_EQ(results.calls, 1);
    EXPECT_EQ(results.found[0], nullptr);

    search.Request(*field, blocks, 3, results.Handler());
    worker.RunWork();
  }
  worker.RunMain();  // the search is gone: its late result reaches nobody
  EXPECT_EQ(results.calls, 1);
}

}  // namespace
