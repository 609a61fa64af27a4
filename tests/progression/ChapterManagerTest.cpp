// The chapters as far as they go for now: the stored last unlocked chapter and its unlock once
// every level of the current chapter is won, which gives the next chapter's levels their ids.
#include "progression/chapters/ChapterManager.h"

#include <gtest/gtest.h>

#include "tests/progression/ProgressFixture.h"

namespace {

using namespace progress_test;

class ChapterTest : public ProgressTest {
 protected:
  // Store and chapters as the game starts them: the store first, then the chapters.
  void Boot() {
    real.reset();
    store.reset();
    store = std::make_unique<ProgressManager>(files, nullptr);
    real = std::make_unique<ChapterManager>(*store);
    store->SetChapterManager(*real);
    store->Initialize();
    real->Initialize();
  }
  void Win(int level) { ASSERT_TRUE(store->SetLevelInfo(level, 3, true, false, false, 1, 0, 1, 0)); }
  void TearDown() override {
    store.reset();
    real.reset();
  }
  std::unique_ptr<ChapterManager> real;
};

TEST_F(ChapterTest, WinningTheLastLevelOfTheChapterUnlocksTheNextWithItsIds) {
  Boot();
  EXPECT_EQ(real->GetLastUnlockedChapter(), 0);
  for (int level = 0; level < 19; ++level) Win(level);
  real->CheckLastChapterCompleted();
  EXPECT_EQ(real->GetLastUnlockedChapter(), 0) << "19 of 20 won";
  EXPECT_EQ(store->RecordCount(), 60u) << "the first start gives chapters 0 to 2 their ids";
  Win(19);
  real->CheckLastChapterCompleted();
  EXPECT_EQ(real->GetLastUnlockedChapter(), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ChapterManager::LastUnlockedChapterKey), 1);
  ASSERT_EQ(store->RecordCount(), 60u);
  for (int level = 20; level < 40; ++level) {
    EXPECT_EQ(store->GetLevelInfo(level).LevelID, level) << "fresh ids continue the sequence";
    EXPECT_FALSE(OnDisk(level).Valid) << level << " is written";
  }
  EXPECT_EQ(store->GetLastUnlockedLevel(), 40);
  EXPECT_EQ(store->GetNewGameLevel(), 20);
  real->CheckLastChapterCompleted();
  EXPECT_EQ(real->GetLastUnlockedChapter(), 1) << "chapter 1 is not won yet";
}

TEST_F(ChapterTest, StartUpCatchesUpAnUnlockThatASaveDidNotReach) {
  Boot();
  for (int level = 0; level < 20; ++level) Win(level);
  // The run ended before the unlock check ran.
  Boot();
  EXPECT_EQ(real->GetLastUnlockedChapter(), 1);
  EXPECT_EQ(store->RecordCount(), 60u);
  EXPECT_EQ(real->LevelsCompletedCount(0), 20);
  EXPECT_TRUE(real->IsChapterCompleted(0));
  EXPECT_FALSE(real->IsChapterCompleted(1));
  EXPECT_FALSE(real->IsChapterCompleted(-1));
  EXPECT_EQ(real->ChaptersCompletedCount(), 1);
}

TEST_F(ChapterTest, TheChapterOfTheLastFinishedLevelCountsWhenItIsAhead) {
  Boot();
  ASSERT_EQ(store->RecordCount(), 60u);
  for (int level = 20; level < 40; ++level) Win(level);  // chapter 1 played ahead, chapter 0 never won
  real->CheckLastChapterCompleted();
  EXPECT_EQ(real->GetLastUnlockedChapter(), 2);
  EXPECT_EQ(store->RecordCount(), 60u);
  // Completed chapters are counted, not the reached ones: chapter 1 only.
  EXPECT_EQ(real->ChaptersCompletedCount(), 1);
  for (int level = 0; level < 20; ++level) Win(level);
  EXPECT_EQ(real->ChaptersCompletedCount(), 2);
}

// Players who finished chapter 0 before automatic theme switching existed keep their theme: the
// flag is written once, at the first start that has it.
TEST_F(ChapterTest, TheOldUserFlagIsStoredOnceAsWhetherChapterZeroWasCompleted) {
  Boot();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ChapterManager::AutoSwitchOldUserKey, -1), 0);
  for (int level = 0; level < 20; ++level) Win(level);
  Boot();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ChapterManager::AutoSwitchOldUserKey, -1), 0) << "written once";
  engine::PlayerPrefs::DeleteKey(ChapterManager::AutoSwitchOldUserKey);
  Boot();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(ChapterManager::AutoSwitchOldUserKey, -1), 1);
}

TEST_F(ChapterTest, ChaptersZeroToTwoHaveTheirThemesLaterOnesNeedTheirAddresses) {
  Boot();
  ASSERT_TRUE(real->LoadChapters(R"({"chapters": {
      "0": {}, "1": {"bg": ""}, "2": {"icon": "x"},
      "3": {"bg": "chapters/3/bg.png", "icon": "chapters/3/icon.png"},
      "4": {"bg": "chapters/4/bg.png"}, "5": {"icon": "chapters/5/icon.png"}, "6": {"bg": 7}}})"));
  struct Case {
    int chapter;
    bool bg, preview;
  };
  for (const Case& c : {Case{0, true, true}, Case{1, true, true}, Case{2, true, true}, Case{3, true, true},
                        Case{4, true, false}, Case{5, false, true}, Case{6, false, false}, Case{7, false, false},
                        Case{-1, false, false}}) {
    EXPECT_EQ(real->IsHasBg(c.chapter), c.bg) << c.chapter;
    EXPECT_EQ(real->IsHasPreview(c.chapter), c.preview) << c.chapter;
  }
  ASSERT_TRUE(real->GetChapterInfo(3));
  EXPECT_EQ(real->GetChapterInfo(3)->BgUrl, "chapters/3/bg.png");
  EXPECT_EQ(real->GetChapterInfo(3)->PreviewUrl, "chapters/3/icon.png");
  EXPECT_FALSE(real->GetChapterInfo(7));
  EXPECT_FALSE(real->LoadChapters("[1, 2]"));
  EXPECT_TRUE(real->GetChapterInfo(3)) << "text that is no chapters database changes nothing";
}

}  // namespace
