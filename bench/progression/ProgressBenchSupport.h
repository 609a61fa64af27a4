#pragma once
// What the progression benchmarks share: a chapter side that asks for nothing, and a board of
// tiles as a level in play captures it (a third of the tiles gone).
#include <memory>
#include <vector>

#include "progression/chapters/IChapterManager.h"
#include "progression/progress/LevelProgress.h"

namespace progress_bench {

struct Chapters final : IChapterManager {
  int32_t GetLastUnlockedChapter() const override { return 0; }
  void TryRepairLevelFromChapters(int32_t) override {}
  void CheckUpdatingChapter(int32_t) override {}
  void CheckLastChapterCompleted() override {}
};

// A tile view as the board capture reads it.
struct View {
  int Floor = 0;
  ::Cell* Cell = nullptr;
};

struct Board {
  std::vector<std::unique_ptr<::Cell>> cells;
  std::vector<View> views;
  std::vector<View*> pointers;
  explicit Board(int tiles) {
    for (int i = 0; i < tiles; ++i) {
      cells.push_back(std::make_unique<::Cell>(static_cast<float>(i % 12), static_cast<float>(i / 12)));
      cells.back()->Id = i % 20;
      cells.back()->space = i < tiles / 3 ? Cell::Space::Nowhere : Cell::Space::Field;
      views.push_back({i % 4, cells.back().get()});
    }
    for (View& v : views) pointers.push_back(&v);
  }
  LevelProgress Capture() const {
    return LevelProgress(pointers, 20, 60, 120, static_cast<int32_t>(cells.size()), 12.5f, 9, true, 30.0f);
  }
};

}  // namespace progress_bench
