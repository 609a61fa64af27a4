// The chapter data applied to level records, the chapter queries, the rewards and the rules that
// generate them, on the built-in chapters and on small chapter databases of the tests' own.
#include <gtest/gtest.h>

#include <deque>

#include "foundation/localization/LocalizationManager.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/chapters/GenerationRules.h"
#include "tests/progression/ProgressFixture.h"

namespace {

using namespace progress_test;

// A chapter database of one chapter at `index` whose position p has level id ids[p] (-1: none
// given) and time 100 + p; positions listed in `missing` have no entry at all.
std::string OneChapter(int index, const std::vector<int>& ids, const std::vector<int>& missing = {}) {
  nlohmann::json chapter;
  chapter["meta"] = {{"lastupdate", 2}};
  for (int p = 0; p < 20; ++p) {
    if (std::find(missing.begin(), missing.end(), p) != missing.end()) continue;
    chapter["blocks"][std::to_string(p / 4)]["levels"][std::to_string(p % 4)] = {{"id", ids[p]}, {"t", 100 + p}};
  }
  chapter["rewards"] = {{"1", {{"id", 3}, {"count", 7}}}, {"0", {{"id", 9}, {"count", 1}}}};
  for (int b = 0; b < 5; ++b) chapter["blocks"][std::to_string(b)]["reward"] = {{"id", b == 2 ? 10 : 3}, {"count", 5}};
  nlohmann::json doc;
  doc["chapters"][std::to_string(index)] = chapter;
  return doc.dump();
}

class ChapterDataTest : public ProgressTest {
 protected:
  void Boot(ChapterManager::Neighbours n = ChapterManager::Neighbours()) {
    real.reset();
    store.reset();
    store = std::make_unique<ProgressManager>(files, nullptr);
    real = std::make_unique<ChapterManager>(*store, std::move(n));
    store->SetChapterManager(*real);
    store->Initialize();
    real->Initialize();
  }
  void TearDown() override {
    store.reset();
    real.reset();
  }
  void Win(int level, int stars = 3) { ASSERT_TRUE(store->SetLevelInfo(level, stars, true, false, false, 1, 0, 1, 0)); }
  std::unique_ptr<ChapterManager> real;
};

TEST_F(ChapterDataTest, AFreshInstallGivesTheFirstThreeChaptersIdsAndTimes) {
  Boot();
  ASSERT_EQ(store->RecordCount(), 60u);
  for (int level = 0; level < 60; ++level) {
    const Progress::LevelInfo info = OnDisk(level);
    EXPECT_FALSE(info.Valid) << level << " is on disk";
    EXPECT_EQ(info.LevelID, level) << "chapter 0 names 0..19, the others take the sequence on";
    EXPECT_EQ(info.LevelTime, 150 + 10 * ((level % 20) / 4)) << level;
  }
  EXPECT_EQ(real->ChaptersCount(), 21);
  EXPECT_EQ(real->GetChapterInfo(1)->GetName(), "Tea House");
  EXPECT_TRUE(real->GeneratingChapters().empty()) << "no server: nothing asked for";
}

// The Part's repair with the mends: an entry's id when it has one, else the record's own when it
// is an id, else one fresh id; a missing entry keeps the old id and time; won levels stay.
TEST_F(ChapterDataTest, UpdateLevelInfoTakesTheEntryTheRecordOrAFreshId) {
  Boot();
  // Chapter 3: records of our own first.
  ASSERT_TRUE(store->SetLevelInfo(60, Progress::LevelInfo(0, 77, 9, false, false, false, 0, 0, 0, 0)));
  ASSERT_TRUE(store->SetLevelInfo(61, Progress::LevelInfo(0, -5, 9, false, false, false, 0, 0, 0, 0)));
  ASSERT_TRUE(store->SetLevelInfo(62, Progress::LevelInfo(2, 78, 9, true, false, false, 0, 0, 0, 0)));
  ASSERT_TRUE(store->SetLevelInfo(63, Progress::LevelInfo(0, 79, 9, false, false, false, 0, 0, 0, 0)));
  std::vector<int> ids(20, -1);
  ids[2] = 42;  // a won level: not changed
  ids[4] = 43;
  ASSERT_TRUE(real->LoadChapters(OneChapter(3, ids, {3})));
  const int32_t nextFresh = engine::PlayerPrefs::GetInt(ProgressManager::LevelIdUsedKey) + 1;
  real->UpdateLevelInfo(3, real->GetChapterInfo(3));
  struct Case {
    int level, id, time;
  };
  for (const Case& c : {Case{60, 77, 100}, Case{61, nextFresh, 101}, Case{62, 78, 9}, Case{63, 79, 9},
                        Case{64, 43, 104}, Case{65, nextFresh + 1, 105}}) {
    EXPECT_EQ(store->GetLevelInfo(c.level).LevelID, c.id) << c.level;
    EXPECT_EQ(store->GetLevelInfo(c.level).LevelTime, c.time) << c.level;
  }
  EXPECT_TRUE(store->GetLevelInfo(62).Completed);
  // An absent chapter changes nothing.
  real->UpdateLevelInfo(9, real->GetChapterInfo(9));
  EXPECT_TRUE(OnDisk(180).Valid) << "no record written";
}

TEST_F(ChapterDataTest, BlocksChaptersAndPositions) {
  Boot();
  for (int level = 44; level < 48; ++level) Win(level, level == 47 ? 2 : 3);
  EXPECT_FALSE(real->IsChapterBlockCompleted(2, 1)) << "47 has two stars";
  Win(47, 3);
  EXPECT_TRUE(real->IsChapterBlockCompleted(2, 1));
  EXPECT_TRUE(real->IsChapterBlockCompleted(45));
  EXPECT_FALSE(real->IsChapterBlockCompleted(2, 5));
  EXPECT_FALSE(real->IsChapterBlockCompleted(2, -1));
  EXPECT_EQ(ChapterManager::GetChapterPartLevelByLevel(47), std::make_tuple(2, 1, 7));
  EXPECT_EQ(ChapterManager::GetChapterPartLevelByLevel(19), std::make_tuple(0, 4, 19));
  EXPECT_EQ(real->ChaptersCompletedCount(), 0);
  for (int level = 0; level < 20; ++level) Win(level);
  EXPECT_EQ(real->ChaptersCompletedCount(), 1);
  EXPECT_EQ(real->LevelsCompletedCount(2), 4);
  // Theme pictures: chapters 0..2 always, later ones by their addresses.
  EXPECT_TRUE(real->IsHasBg(1));
  EXPECT_TRUE(real->IsHasBg(3));
  EXPECT_FALSE(real->IsHasBg(40));
}

TEST_F(ChapterDataTest, TheNameFallsBackToEnglishThenToTheNumberedText) {
  Boot();
  ChapterInfo chapter;
  chapter.Init(4, real.get(), nullptr);
  EXPECT_EQ(chapter.GetName(), "Chapter 5") << "no names, no translation table";
  chapter.SetTranslations({{"en", {"Harbour"}}});
  EXPECT_EQ(chapter.GetName(), "Harbour");
  chapter.SetTranslations({{"en", {"Harbour"}}, {Localization::LocalizationManager::CurrentLanguage(), {"Here"}}});
  EXPECT_EQ(chapter.GetName(), Localization::LocalizationManager::CurrentLanguage() == "en" ? "Harbour" : "Here");
  EXPECT_EQ(chapter.DbUrl(), "chapters/chapters/4");
  EXPECT_FALSE(chapter.GetLevelInfo(20));
  EXPECT_FALSE(chapter.GetLevelInfo(-1));
}

TEST_F(ChapterDataTest, RewardsInKeyOrderWithCoinsInTheRewardUnit) {
  std::vector<std::tuple<CurrencyType, int, bool>> granted;
  bool cardsLeft = true;
  ChapterManager::Neighbours n;
  n.rewardFactor = [] { return 1000000000; };
  n.hasCard = [&] { return cardsLeft; };
  n.addCurrency = [&](CurrencyType type, int32_t count, bool x2) {
    granted.emplace_back(type, count, x2);
    return count - 1;
  };
  Boot(std::move(n));
  ASSERT_TRUE(real->LoadChapters(OneChapter(0, std::vector<int>(20, -1))));
  const auto rewards = real->GetChapterRewards(0);
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(rewards[0], std::make_pair(CurrencyType::Chest, 1)) << "key 0 first";
  EXPECT_EQ(rewards[1], std::make_pair(CurrencyType::Coin, std::numeric_limits<int32_t>::max())) << "saturated";
  EXPECT_TRUE(real->GetChapterRewards(5).empty()) << "an absent chapter has none";
  EXPECT_FALSE(real->GetPartReward(0, 5));
  EXPECT_FALSE(real->GetPartReward(0, -1));
  EXPECT_FALSE(real->GetPartReward(7, 0));
  EXPECT_EQ(real->GetPartReward(0, 2), std::make_optional(std::make_pair(CurrencyType::Card, 5)));
  cardsLeft = false;
  EXPECT_EQ(real->GetRewardForBlock(0, 2), std::make_optional(std::make_pair(CurrencyType::Hint, 1)));
  EXPECT_TRUE(real->IsChapterBlockRewardTaken(0, 2));
  EXPECT_FALSE(real->IsChapterBlockRewardTaken(0, 1));
  // The chapter's rewards are granted once it is won, all but chests and cards.
  EXPECT_TRUE(real->GetRewardsForChapter(0).empty()) << "not won";
  for (int level = 0; level < 20; ++level) Win(level);
  const auto got = real->GetRewardsForChapter(0);
  ASSERT_EQ(granted.size(), 1u);
  EXPECT_EQ(std::get<0>(granted[0]), CurrencyType::Coin);
  EXPECT_TRUE(std::get<2>(granted[0]));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].second, std::numeric_limits<int32_t>::max() - 1) << "the count the wallet granted";
}

TEST_F(ChapterDataTest, ABlockGivesItsRewardOnceWhenAllFourLevelsHaveThreeStars) {
  ChapterManager::Neighbours n;
  n.rewardFactor = [] { return 100; };
  Boot(std::move(n));
  ASSERT_TRUE(real->LoadChapters(OneChapter(0, std::vector<int>(20, -1))));
  EXPECT_FALSE(real->TakeBlockReward(-1, 3));
  for (int level : {4, 5, 7}) Win(level);
  Win(6, 2);
  EXPECT_FALSE(real->TakeBlockReward(7, 3)) << "two stars on level 6";
  EXPECT_FALSE(real->TakeBlockReward(6, 2));
  EXPECT_FALSE(real->IsChapterBlockRewardTaken(0, 1));
  // Level 6 just won with three stars: it counts before its save is through.
  const auto got = real->TakeBlockReward(6, 3);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->chapter, 0);
  EXPECT_EQ(got->block, 1);
  EXPECT_EQ(got->type, CurrencyType::Coin);
  EXPECT_EQ(got->count, 500) << "coins in the reward unit";
  EXPECT_TRUE(real->IsChapterBlockRewardTaken(0, 1));
  Win(6, 3);
  EXPECT_FALSE(real->TakeBlockReward(5, 3)) << "once per block";
  EXPECT_FALSE(real->TakeBlockReward(3, 3)) << "block 0 is not won";
}

// A scripted random source: values in order, integers in order.
struct Script final : ChapterHelper::Random {
  std::deque<float> values;
  std::deque<int32_t> ints;
  int draws = 0;
  float Value() override {
    ++draws;
    if (values.empty()) return 0.5f;
    const float v = values.front();
    values.pop_front();
    return v;
  }
  int32_t Range(int32_t min, int32_t maxExclusive) override {
    ++draws;
    const int32_t v = ints.empty() ? min : ints.front();
    if (!ints.empty()) ints.pop_front();
    EXPECT_GE(v, min);
    EXPECT_LT(v, maxExclusive);
    return v;
  }
};

TEST(GenerationRulesTest, RepeatingRulesFirstThenWeightedDrawsWithoutRepeats) {
  using Rule = GenerationRules::Rule;
  const std::vector<GenerationRules::Count> one{{1, 1}}, two{{2, 1}};
  // Four usable rules or fewer: one of each, no draw of a rule.
  {
    Script random;
    const std::vector<Rule> rules{{"hint", 1, 0, 0, one}, {"undo", 1, 0, 9, one}, {"ticket", 1, 0, 10, one},
                                  {"nothing", 1, 0, 0, one}, {"wheel", 1, 0, 2, two}};
    const auto rewards = GenerationRules::CreateRewards(10, rules, 4, random);
    const ChapterHelper::RewardList expected{{CurrencyType::Hint, 1}, {CurrencyType::Back, 1}, {CurrencyType::Wheel, 2}};
    EXPECT_EQ(rewards, expected) << "start 10 is not below 10; an unknown word is no rule";
    EXPECT_EQ(random.draws, 3) << "one draw per count, none for the rules";
  }
  // A repeating rule comes first; the draws take the rule whose running weight reaches r.
  {
    Script random;
    random.values = {0.5f /*count of slot*/, 0.0f /*rule: first*/, 0.5f, 0.99f /*rule: last*/, 0.5f,
                     0.0f /*rule: first left*/, 0.5f};
    const std::vector<Rule> rules{{"slot", 1, 5, 0, one},   {"hint", 1, 0, 0, one},    {"undo", 1, 0, 0, one},
                                  {"shuffle", 1, 0, 0, one}, {"memo", 1, 0, 0, one},   {"lottery", 1, 0, 0, two}};
    const auto rewards = GenerationRules::CreateRewards(10, rules, 4, random);
    const ChapterHelper::RewardList expected{
        {CurrencyType::Slot, 1}, {CurrencyType::Hint, 1}, {CurrencyType::Loto, 2}, {CurrencyType::Back, 1}};
    EXPECT_EQ(rewards, expected);
  }
  // Counts: the first whose running weight exceeds r; without counts 1..3 and a warning.
  {
    Script random;
    random.values = {0.3f, 0.9f};
    const Rule weighted{"hint", 1, 0, 0, {{1, 1}, {5, 1}, {9, 2}}};
    EXPECT_EQ(GenerationRules::CreateCount(weighted, random), 5) << "r = 1.2 lies in the second";
    EXPECT_EQ(GenerationRules::CreateCount(weighted, random), 9);
    random.ints = {3};
    EXPECT_EQ(GenerationRules::CreateCount(Rule{"hint", 1, 0, 0, {}}, random), 3);
  }
  // A draw that lands past the running sum (rounding; here a value past the top) takes the last
  // candidate rather than drawing again; the draws after it go on as usual.
  {
    Script random;
    random.values = {1.5f /*rule: past every sum*/, 0.5f, 0.5f /*rule: second of four*/, 0.5f};
    const std::vector<Rule> rules{{"hint", 1, 0, 0, one}, {"undo", 1, 0, 0, one}, {"shuffle", 1, 0, 0, one},
                                  {"memo", 1, 0, 0, one}, {"lottery", 1, 0, 0, two}};
    const auto rewards = GenerationRules::CreateRewards(10, rules, 4, random);
    const ChapterHelper::RewardList expected{
        {CurrencyType::Loto, 2}, {CurrencyType::Back, 1}, {CurrencyType::Shuffle, 1}, {CurrencyType::Hint, 1}};
    EXPECT_EQ(rewards, expected);
    EXPECT_EQ(random.draws, 8) << "one draw per rule taken and one per count";
  }
}

}  // namespace
