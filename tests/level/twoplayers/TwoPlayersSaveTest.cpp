// The stored two-player game: its cleared share, when it is written and removed, what a new game's
// level is, how two-player saves share the level's save queue, and what a damaged file is.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "level/twoplayers/TwoPlayersProgressController.h"
#include "level/twoplayers/TwoPlayersProgressManager.h"
#include "puzzle/levels/RandomSource.h"
#include "tests/progression/ProgressFixture.h"

namespace {

using progress_test::FakeView;
using progress_test::QuietLog;
using progress_test::SaveQueue;
using test_support::TempFolder;

// `onBoard` of `tiles` tiles still in Field; the others split between the hands, the stacks and gone.
struct Board {
  // Each cell is held through unique_ptr so its address stays put while the vector grows, as the
  // views keep raw pointers to the cells. A Board must therefore outlive every use of its views.
  std::vector<std::unique_ptr<Cell>> cells;
  std::vector<FakeView> views;
  std::vector<FakeView*> pointers;
  Board(int tiles, int onBoard) {
    static const Cell::Space elsewhere[] = {Cell::Space::Nowhere, Cell::Space::Hand,
                                            Cell::Space::ReturnedToField};
    for (int i = 0; i < tiles; ++i) {
      // Tiles lie in rows of six, so 18 of them fill three rows. Ids repeat every five tiles: with
      // 15 tiles each id from 0 to 4 occurs three times.
      cells.push_back(std::make_unique<Cell>(static_cast<float>(i % 6), static_cast<float>(i / 6)));
      cells.back()->Id = i % 5;
      // The first `onBoard` tiles stay in Field and the rest take turns through the three other
      // spaces by index. With 3 tiles and 1 on board, tile 1 goes to Hand and tile 2 to
      // ReturnedToField.
      cells.back()->space = i < onBoard ? Cell::Space::Field : elsewhere[i % 3];
      cells.back()->side = i % 2 ? TileHandPanelSide::Bottom : TileHandPanelSide::Top;
      views.push_back({i % 2, cells.back().get()});
    }
    // Addresses are taken only once `views` has stopped growing, because push_back may move its
    // elements and leave earlier pointers dangling.
    for (FakeView& v : views) pointers.push_back(&v);
  }
  TwoPlayersProgress Save(int32_t levelId = 42, Turn turn = Turn::Bottom, int32_t bot = 3, int32_t top = 1,
                          int32_t last = -1) const {
    return TwoPlayersProgress(pointers, levelId, turn, {{Turn::Bottom, bot}, {Turn::Top, top}}, last);
  }
};

class TwoPlayersSaveTest : public ::testing::Test {
 protected:
  TwoPlayersSaveTest()
      : folder("twoplayers"), files(folder.path.string(), (folder.path / "shipped").string()) {
    files.Initialize();
  }
  std::string Path() const { return files.GetTwoPlayersProgressPath(); }
  bool Stored() const { return engine::FileIO::Exists(Path()); }

  // The order of declaration matters: `files` reads the folder's path while it is being built, and
  // `manager` is built from `files` and `random`. Destruction runs the other way, so the folder
  // goes last.
  TempFolder folder;
  FileManagerDesktop files;
  SeededRandomSource random{7};
  TwoPlayersProgressManager manager{files, &random};
};

TEST_F(TwoPlayersSaveTest, ProgressIsTheClearedShareAndZeroOnlyWhenNothingWasTaken) {
  // The share is cut toward zero and capped at 99: 2 of 3 taken is 66.7 and gives 66, while a
  // board with nothing left gives 99, not 100. Tiles in ReturnedToField count as taken, and a
  // board without tiles gives 0 instead of dividing by zero.
  const struct {
    int tiles, onBoard, progress;
  } cases[] = {{18, 18, 0}, {18, 0, 99}, {18, 9, 50}, {100, 99, 1}, {0, 0, 0}, {3, 1, 66}};
  for (const auto& c : cases) {
    Board board(c.tiles, c.onBoard);
    EXPECT_EQ(board.Save().Progress, c.progress) << c.onBoard << " of " << c.tiles << " on the board";
  }
}

TEST_F(TwoPlayersSaveTest, AnUntouchedGameIsNotWrittenAndKeepsTheFileThatWasThere) {
  EXPECT_FALSE(manager.SaveProgress(Board(18, 18).Save()));
  EXPECT_FALSE(Stored());
  // Twelve of 18 on board means something was taken, so level 11 is written. The untouched level
  // 12 that follows is refused without clearing that file, which is why 11 is read back.
  ASSERT_TRUE(manager.SaveProgress(Board(18, 12).Save(11)));
  EXPECT_FALSE(manager.SaveProgress(Board(18, 18).Save(12)));
  EXPECT_EQ(manager.LoadProgress().LevelId, 11);
}

TEST_F(TwoPlayersSaveTest, ARecordReadsBackWholeAndValid) {
  // Eight tiles are off the board, enough for the stored cells to cover all the spaces that Board
  // hands out as well as both sides.
  const Board board(15, 7);
  TwoPlayersProgress saved = board.Save(33, Turn::Top, 4, 2, 3);
  ASSERT_TRUE(manager.SaveProgress(saved));
  const TwoPlayersProgress back = manager.LoadProgress();
  EXPECT_TRUE(back.Valid);
  EXPECT_EQ(back.LevelId, 33);
  EXPECT_EQ(back.Turn, Turn::Top);
  EXPECT_EQ(back.Score(Turn::Bottom), 4);
  EXPECT_EQ(back.Score(Turn::Top), 2);
  EXPECT_EQ(back.LastPickedTileId, 3);
  EXPECT_EQ(back.Progress, saved.Progress);
  ASSERT_EQ(back.CellsHistory.size(), saved.CellsHistory.size());
  for (size_t i = 0; i < saved.CellsHistory.size(); ++i) {
    const auto &a = saved.CellsHistory[i], &b = back.CellsHistory[i];
    EXPECT_TRUE(a.Floor == b.Floor && a.ID == b.ID && a.Place == b.Place && a.Space == b.Space &&
                a.Side == b.Side)
        << "tile " << i;
  }
  manager.RemoveProgress();
  EXPECT_FALSE(Stored());
  EXPECT_FALSE(manager.HasProgress());
  EXPECT_FALSE(manager.LoadProgress().Valid);
  manager.RemoveProgress();  // nothing to remove is no error
}

TEST_F(TwoPlayersSaveTest, LoadInfoGivesTheStoredLevelElseTheAskedOneElseARandomOne) {
  SaveQueue saves;
  TwoPlayersProgressController controller(manager, *saves.queue);
  std::set<int32_t> drawn;
  // Each test gets a new source with seed 7, so the draws are the same in every run. There are 85
  // levels from 5 to 89; if evenly drawn, 400 draws would miss a given one in about 0.9% of seeds,
  // so a change of seed or count can fail the check for both ends.
  for (int i = 0; i < 400; ++i) {
    const int32_t id = controller.LoadInfo(-1).LevelID;
    ASSERT_TRUE(id >= 5 && id <= 89) << id;
    drawn.insert(id);
  }
  EXPECT_TRUE(drawn.count(5) && drawn.count(89)) << "both ends of the range are drawn";
  // A stored game wins over the asked level, even over a valid one such as 7. Zero is a real level
  // to ask for and must not be taken for "none", which is -1.
  const struct {
    bool stored;
    int32_t asked, level;
  } cases[] = {{false, 7, 7}, {false, 0, 0}, {true, -1, 42}, {true, 7, 42}};
  for (const auto& c : cases) {
    manager.RemoveProgress();
    if (c.stored) {
      ASSERT_TRUE(manager.SaveProgress(Board(18, 10).Save(42)));
    }
    const Progress::LevelInfo info = controller.LoadInfo(c.asked);
    EXPECT_TRUE(info.Valid);
    EXPECT_EQ(info.LevelID, c.level) << "asked " << c.asked << (c.stored ? " with" : " without") << " a game";
    EXPECT_EQ(info.StarCount, 0);
  }
  // The last case left a game stored, so finishing has something to remove. The file must be gone
  // on return, with no run of the save queue in between.
  controller.GameFinish({}, false);
  EXPECT_FALSE(Stored());
}

TEST_F(TwoPlayersSaveTest, ABurstWritesOnlyTheNewestAndLeavesOtherModesSavesWaiting) {
  SaveQueue saves;
  TwoPlayersProgressController controller(manager, *saves.queue);
  std::atomic<bool> release{false};
  // Atomic because the job adds to it on the queue's worker while the test's thread reads it.
  std::atomic<int> singlePlayerSaves{0};
  // A save already on the worker holds the queue; the others wait behind it.
  saves.queue->Append(
      [&] {
        while (!release) std::this_thread::yield();
      },
      false);
  // These frames let the queue hand the spinning job to its worker, so that it no longer counts
  // among the queued groups checked below.
  saves.Frame();
  saves.Frame();
  saves.Frame();
  saves.queue->Append([&] { ++singlePlayerSaves; }, false);
  // Levels 50 to 54 are queued while nothing can be written. Each save replaces the waiting one
  // before it, so a single write for 54 remains beside the single-player job.
  for (int level = 50; level < 55; ++level)
    controller.SaveProgress({}, Board(18, 10).Save(level), false, false);
  // This must not be an ASSERT: returning here would leave the worker spinning on a `release` flag
  // that is never set and no longer exists.
  EXPECT_EQ(saves.queue->QueuedGroupCount(), 2u) << "one single-player save and the newest two-player one";
  release = true;
  saves.Run();
  EXPECT_EQ(singlePlayerSaves, 1);
  EXPECT_EQ(manager.LoadProgress().LevelId, 54);
}

TEST_F(TwoPlayersSaveTest, ARemovalOutdatesTheWritesQueuedBeforeIt) {
  SaveQueue saves;
  TwoPlayersProgressController controller(manager, *saves.queue);
  // The write for level 60 is still waiting when the removal comes, so running the queue
  // afterwards shows whether a late write is dropped. Level 61 then shows that the removal
  // outdates only what was queued before it.
  controller.SaveProgress({}, Board(18, 10).Save(60), false, false);
  manager.RemoveProgress();
  EXPECT_FALSE(manager.HasProgress()) << "from the moment it is asked for";
  saves.Run();
  EXPECT_FALSE(Stored()) << "the late write must not bring the game back";
  controller.SaveProgress({}, Board(18, 10).Save(61), false, false);
  saves.Run();
  EXPECT_EQ(manager.LoadProgress().LevelId, 61) << "a save after the removal is a new game";
}

TEST_F(TwoPlayersSaveTest, AnUnreadableFileIsNoStoredGameAndIsSetAsideOnce) {
  const Board good(18, 10);
  TwoPlayersProgress refused = good.Save();
  refused.CellsHistory[3].Floor = -2;  // no board can be built from it
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(Serializer::Encode(refused, image, error));
  TwoPlayersProgress empty = good.Save();
  // The list of cells is emptied while Progress still claims a game half played, so the missing
  // tiles alone must be enough to refuse the record.
  empty.CellsHistory.clear();
  empty.Progress = 50;
  std::vector<uint8_t> emptyImage;
  ASSERT_TRUE(Serializer::Encode(empty, emptyImage, error));
  // This local list hides the fixture's `files`, but Path() is a member function and still asks
  // the file manager. The four images are plain text, a record with a bad floor, a record without
  // cells and a file of no bytes.
  const std::vector<std::vector<uint8_t>> files = {
      {'n', 'o', 't', ' ', 'a', ' ', 'g', 'a', 'm', 'e'}, image, emptyImage, {}};
  for (const auto& bytes : files) {
    QuietLog log;
    // The copy set aside in the round before is removed, so finding one below proves that this
    // round made it. The log is new in each round for the same reason.
    std::filesystem::remove(Path() + ".damaged");
    engine::FileIO::CreateDirectories(engine::FileIO::ParentOf(Path()));
    ASSERT_TRUE(engine::FileIO::WriteAllBytesAtomic(Path(), bytes).ok);
    EXPECT_FALSE(manager.HasProgress());
    EXPECT_FALSE(manager.LoadProgress().Valid);
    EXPECT_FALSE(Stored());
    EXPECT_TRUE(engine::FileIO::Exists(Path() + ".damaged"));
    EXPECT_TRUE(log.Has("kept as"));
  }
}

}  // namespace
