// Achievement records: levels and bars from chapters and purchases, the chapter and level
// lookups, colours, the server merge and the cache file.
#include <gtest/gtest.h>

#include "remote/server/DbWrapper.h"
#include "tests/rewards/achievements/AchievementsFixture.h"

namespace achievements_test {
namespace {

class RecordsTest : public AchievementsTest {
 protected:
  void SetUp() override {
    AchievementsTest::SetUp();
    // nlohmann::json keeps object keys sorted, so the document reads bees, early, flowers, shop
    // whatever order is written here. Sorting by first chapter then gives early (0), shop (0),
    // bees (2), flowers (2), the order that the lookups below depend on.
    WriteBuiltIn(Document(1, {{"flowers", Record(0, 2, 5, 9)},
                              {"shop", Record(1, 0, 1, 2)},
                              {"early", Record(0, 0, 1, 3)},
                              {"bees", Record(0, 2, 6, 7)}}));
    Start();
  }
};

TEST_F(RecordsTest, LevelsAndBarsFromChaptersAndPurchases) {
  progress.CompleteChapters(6);  // chapters 0 to 5
  // Chapter 9: 7 of its first 19 levels completed, and its last level (not counted by the bar).
  for (int l : {180, 181, 183, 185, 190, 194, 198, 199}) progress.completedLevels.insert(l);
  const AchievementInfo& flowers = Get("flowers");
  // Chapters 2 and 5 are complete and 9 is not, so two of the three steps are reached even though
  // chapter 9 has its last level done.
  EXPECT_EQ(achievements->GetAchievementLvlFromProgress(flowers), 2);
  const auto bars = achievements->GetAchievementProgress(flowers);
  EXPECT_FLOAT_EQ(bars[0], 1);
  EXPECT_FLOAT_EQ(bars[1], 1);
  EXPECT_FLOAT_EQ(bars[2], 7.0f / 19.0f);

  struct Case {
    int purchases;
    int level;
    std::array<float, 3> bars;
  };
  // A purchase record has one step per purchase here: no purchase gives level 0 although its first
  // number is 0, and a fourth purchase stays at level 3. The bars are either empty or full, with
  // no part values as for chapters.
  const Case cases[] = {{0, 0, {0, 0, 0}}, {1, 1, {1, 0, 0}}, {3, 3, {1, 1, 1}}, {4, 3, {1, 1, 1}}};
  const AchievementInfo& shop = Get("shop");
  for (const Case& c : cases) {
    progress.purchases = c.purchases;
    EXPECT_EQ(achievements->GetAchievementLvlFromProgress(shop), c.level) << c.purchases;
    const auto got = achievements->GetAchievementProgress(shop);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(got[i], c.bars[i]) << c.purchases << " bar " << i;
  }
}

TEST_F(RecordsTest, ChapterAndLevelLookups) {
  const AchievementInfo& flowers = Get("flowers");
  // With steps at chapters 2, 5 and 9, a chapter belongs to the last step it has reached: 5 to 8
  // give 2, and 9 and up give 3. Chapters before the first step, such as 0, still give 1.
  const std::pair<int, int> levels[] = {{0, 1}, {2, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {12, 3}};
  for (auto [chapter, level] : levels) EXPECT_EQ(flowers.GetLevelForChapter(chapter), level) << chapter;

  // The first record in order that names the chapter, of the chapter kind only.
  EXPECT_EQ(achievements->GetAchievementForChapter(2), &Get("bees"));  // before "flowers" in key order
  EXPECT_EQ(achievements->GetAchievementForChapter(6), &Get("bees"));
  // Chapter 4 lies between the steps of "flowers" but is not one of them, and only an exact match
  // counts.
  EXPECT_EQ(achievements->GetAchievementForChapter(4), nullptr);
  EXPECT_TRUE(achievements->HasAchievementForChapter(1));  // "early", and "shop" names it too
  EXPECT_FALSE(achievements->HasAchievementForChapter(4));
  EXPECT_EQ(achievements->GetAchievementLvlForChapter(5), 2);
  // No record names chapter 4 and the answer is still 1, so this call can't tell whether a chapter
  // has an achievement; HasAchievementForChapter does that.
  EXPECT_EQ(achievements->GetAchievementLvlForChapter(4), 1);

  // Only the last level of a chapter leads to its achievement. With 20 levels a chapter, 19, 39
  // and 59 close chapters 0, 1 and 2, while 20 opens chapter 1 and gives null. Level 99 closes
  // chapter 4, which has no record.
  EXPECT_EQ(achievements->GetAchievementForLevel(19), &Get("early"));
  EXPECT_EQ(achievements->GetAchievementForLevel(39), &Get("early"));
  EXPECT_EQ(achievements->GetAchievementForLevel(20), nullptr);
  EXPECT_EQ(achievements->GetAchievementForLevel(59), &Get("bees"));
  EXPECT_EQ(achievements->GetAchievementForLevel(99), nullptr);

  EXPECT_EQ(flowers.GetChapterOpen(3), 9);
  EXPECT_EQ(flowers.GetIconPath(1), "");
  // Steps count from 1 to 3. The message is compared as well as the type, which EXPECT_THROW can't
  // do, so a call that returns normally has to be reported by hand.
  for (int bad : {0, 4, -1}) {
    try {
      flowers.GetChapterOpen(bad);
      ADD_FAILURE() << bad;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "lvl must be: lvl >= 1 && lvl <= 3");
    }
    EXPECT_THROW(flowers.GetIconPath(bad), std::out_of_range);
  }
}

TEST_F(RecordsTest, OrderedByFirstChapterEqualOnesKeepTheirOrder) {
  // "early" and "shop" both start at chapter 0: the document's key order between them stays.
  EXPECT_EQ(Order(), (std::vector<std::string>{"early", "shop", "bees", "flowers"}));
}

TEST(AchievementColours, EmptyGivesTheDefaultAndHexReads) {
  struct Case {
    std::string text;
    engine::Color32 light, heavy;
  };
  // The leading # is optional, colours without alpha get 255, and text that is not hex reads as
  // white, not as the default. Record puts the same text in all three colour fields, so light and
  // heavy agree except where the defaults apply.
  const Case cases[] = {{"", AchievementInfo::DefaultLight, AchievementInfo::DefaultHeavy},
                        {"ff0000", {255, 0, 0, 255}, {255, 0, 0, 255}},
                        {"#00ff00", {0, 255, 0, 255}, {0, 255, 0, 255}},
                        {"zz", {255, 255, 255, 255}, {255, 255, 255, 255}}};
  for (const Case& c : cases) {
    AchievementInfo info;
    info.ReadJson(Record(0, 1, 2, 3, 1, c.text));
    EXPECT_EQ(info.Light(), c.light) << c.text;
    EXPECT_EQ(info.Heavy(), c.heavy) << c.text;
  }
  AchievementInfo none;
  EXPECT_EQ(none.Medium(), AchievementInfo::DefaultMedium);
}

TEST_F(RecordsTest, ANewerServerCopyReplacesOnlyWhatItMayAndAddsNewKeys) {
  AchievementInfo& flowers = Get("flowers");
  flowers.IsSocialSended = true;
  // Kept to show that the merge writes into the existing record: references taken before it, like
  // `flowers`, must stay valid.
  const AchievementInfo* before = &flowers;
  std::vector<std::vector<std::string>> raised;
  auto sub = achievements->Content()->OnChanged.Subscribe([&](const std::vector<AchievementInfo*>& changed) {
    std::vector<std::string> keys;
    for (auto* a : changed) keys.push_back(a->Key);
    raised.push_back(keys);
  });
  // Same stamps: nothing changes, the event still comes.
  std::string error;
  // The document's own stamp rises from 1 to 2, but the record's stays at 1, and it is the
  // record's stamp that decides. Chapter1 therefore stays 2 and does not become 3.
  auto same = Server::ParseRecord<AchievementsContainer>(
      Document(2, {{"flowers", Record(0, 3, 4, 5, 1, "ff0000")}}), error);
  ASSERT_TRUE(same) << error;
  achievements->Content()->Merge(same.get());
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_TRUE(raised[0].empty());
  EXPECT_EQ(flowers.Chapter1, 2);

  // Type, name and the sent flag differ here too, so that the checks after the merge can tell the
  // fields that are taken over from those that are kept.
  json newer = Record(1, 12, 13, 14, 5, "ff0000");
  newer["name"] = "other";
  newer["localization"] = "new_title";
  newer["lvl2"] = "images/flowers_2.png";
  newer["IsSocialSended"] = false;
  auto fresh = Server::ParseRecord<AchievementsContainer>(
      Document(3, {{"flowers", newer}, {"gems", Record(0, 1, 2, 3)}}), error);
  ASSERT_TRUE(fresh) << error;
  achievements->Content()->Merge(fresh.get());
  ASSERT_EQ(raised.size(), 2u);
  // "gems" starts at chapter 1 and "flowers" now at 12, so the new copy is sorted with "gems"
  // first, against the key order.
  EXPECT_EQ(raised[1], (std::vector<std::string>{"gems", "flowers"}));  // in the new copy's order
  EXPECT_EQ(&Get("flowers"), before);
  EXPECT_EQ(flowers.Chapter1, 12);
  EXPECT_EQ(flowers.Chapter3, 14);
  EXPECT_EQ(flowers.Light(), engine::Color32(255, 0, 0, 255));
  EXPECT_EQ(flowers.TitleKey(), "new_title");
  EXPECT_EQ(flowers.GetIconPath(2), "images/flowers_2.png");
  EXPECT_EQ(flowers.LastUpdated, 5);
  // What the player's record is stays.
  EXPECT_TRUE(flowers.IsSocialSended);
  EXPECT_EQ(flowers.Type, AchievementInfo::AchievementType::Chapter);
  EXPECT_EQ(flowers.Name, "n");
  // The merged list is sorted again: "gems" goes in before "bees", which starts at chapter 2, and
  // "flowers" stays last with its new start at 12.
  EXPECT_EQ(Order(), (std::vector<std::string>{"early", "shop", "gems", "bees", "flowers"}));
}

TEST_F(RecordsTest, TheCacheKeepsRecordsAndReportFlagsOverARestart) {
  Get("bees").IsSocialSended = true;
  ASSERT_TRUE(manager->SaveDbLocal(achievements->Content()));
  // A restart that read the built-in document in place of the cache would list just "other".
  WriteBuiltIn(Document(1, {{"other", Record(0, 0, 1, 2)}}));
  Restart();
  EXPECT_EQ(Order(), (std::vector<std::string>{"early", "shop", "bees", "flowers"}));
  EXPECT_TRUE(Get("bees").IsSocialSended);
  EXPECT_FALSE(Get("flowers").IsSocialSended);
}

TEST(AchievementDocument, BadRecordsAreRefused) {
  // One fault per document: a list where an object belongs, a type outside 0 and 1, text for a
  // chapter, a number above the 32-bit signed limit of 2147483647, a number for a flag and a
  // number for an icon path.
  const std::string bad[] = {
      R"({"achievs": []})",
      R"({"achievs": {"a": {"type": 2}}})",
      R"({"achievs": {"a": {"p1": "two"}}})",
      R"({"achievs": {"a": {"p1": 3000000000}}})",
      R"({"achievs": {"a": {"IsSocialSended": 1}}})",
      R"({"achievs": {"a": {"lvl1": 7}}})",
  };
  for (const std::string& text : bad) {
    std::string error;
    EXPECT_FALSE(Server::ParseRecord<AchievementsContainer>(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  std::string error;
  // Missing fields are no fault: without a meta block, type or localization the record still
  // parses, and its title key falls back to "title".
  auto ok = Server::ParseRecord<AchievementsContainer>(R"({"achievs": {"a": {"key": "b", "p1": 4}}})", error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(ok->Achieves().size(), 1u);
  EXPECT_EQ(ok->Achieves()[0]->Key, "a");  // the map key names the record
  EXPECT_EQ(ok->Achieves()[0]->TitleKey(), "title");
}

}  // namespace
}  // namespace achievements_test
