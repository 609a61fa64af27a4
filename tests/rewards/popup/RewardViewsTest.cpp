// The views inside the popup: the x2 count-up of each view, the block's level numbers, the share
// record and sharing for a reward, the flying pictures, the theme view's buttons.
#include <gtest/gtest.h>

#include "level/themes/HUDController.h"
#include "minigames/win/MgWinWindowAnimationElement.h"
#include "progression/chapters/ChapterInfo.h"
#include "rewards/themes/ThemeRewardsView.h"
#include "sdk/connectivity/IConnectivity.h"
#include "sdk/social/ShareLinkDialog.h"
#include "shell/windows/MessageWindows.h"
#include "shop/connectivity/NetworkConnectionChecker.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "social/cloud/CloudSettings.h"
#include "social/sharing/FacebookShareManager.h"
#include "tests/rewards/popup/PopupFixture.h"

using namespace popup_test;
using Info = RewardWindow::RewardInfo;
using Share = RewardWindow::ShareReward;

namespace {

std::string SlotText(RewardWindow& w, size_t i) {
  return w.GetParts().multiple->GetParts().rewards.at(i)._counterText->Text();
}

TEST_F(PopupFixture, TheFlyingFormCountsUpAfterTwoAndAHalfSeconds) {
  engine::Node* from = ui.CreateRoot("Granted");
  from->SetSizeDelta({100, 100});
  RewardWindow* w = Open();
  engine::Sprite sprite;
  w->Initialize(CurrencyType::Coin, 201, nullptr, {from}, {&sprite}, false, true, "mg_win_title", "", false, true);
  // The checks at 2.3 s and 2.8 s lie either side of the 2.5 s delay. 201 is the full amount as
  // passed: the first text is half of it, 201 / 2 = 100 in whole numbers, and the second returns
  // to 201, so the odd coin isn't lost by doubling 100.
  Run(2.3f);
  EXPECT_EQ(RegularCount(), "+100") << "half of 201, truncated";
  Run(0.5f);
  EXPECT_EQ(RegularCount(), "+201");
}

// The coin slot goes from half to full between 0.5 s and 1.7 s, around its 1.5 s delay. Tickets
// aren't doubled, so slot 1 shows +3 from the start even though the opening is x2.
TEST_F(PopupFixture, TheListShowsTicketsAtOnceAndCountsCoinsUpAfterOneAndAHalfSeconds) {
  std::vector<Info> lines{Info(CurrencyType::Coin, 200), Info(CurrencyType::Loto, 3)};
  RewardWindow* w = Open();
  w->Initialize("Prize", "", lines, nullptr, false, true, true);
  Run(0.5f);
  EXPECT_EQ(SlotText(*w, 0), "+100");
  EXPECT_EQ(SlotText(*w, 1), "+3");
  Run(1.2f);
  EXPECT_EQ(SlotText(*w, 0), "+200");
  // Two lines fill slots 0 and 1 of the four, so slot 2 must be switched off rather than show a
  // count of its own.
  EXPECT_FALSE(w->GetParts().multiple->GetParts().rewards[2]._group->GetNode().ActiveSelf()) << "unused slot";
}

TEST_F(PopupFixture, WithoutX2EveryCountIsFullAtOnce) {
  std::vector<Info> lines{Info(CurrencyType::Coin, 1500)};
  RewardWindow* w = Open();
  w->Initialize("Prize", "", lines, nullptr, false, true, false);
  Frame();
  EXPECT_EQ(SlotText(*w, 0), "+1 500");
}

// The four slots take the first four lines, so the chest comes fifth and has no picture. Its
// follow-up on continue must still put that very chest into the one free slot.
TEST_F(PopupFixture, LinesBeyondTheSlotsAreNotDrawnButStillFollowedUp) {
  chests.freeSlots = 1;
  auto chest = std::make_shared<ChestInfo>();
  std::vector<Info> lines{Info(CurrencyType::Coin, 1), Info(CurrencyType::Hint, 1), Info(CurrencyType::Back, 1),
                          Info(CurrencyType::Shuffle, 1), Info(chest, false)};
  int done = 0;
  RewardWindow* w = Open();
  w->Initialize("Prize", "", lines, [&] { ++done; }, false, true, false);
  Settle();
  Tap(ContinueOf(*w->GetParts().multiple));
  Settle();
  EXPECT_EQ(done, 1);
  ASSERT_EQ(chests.held.size(), 1u);
  EXPECT_EQ(chests.held[0], chest);
}

TEST_F(PopupFixture, ABlockShowsItsFourLevelNumbers) {
  RewardWindow* w = Open();
  EXPECT_TRUE(w->Initialize(2, 3, Info(CurrencyType::Hint, 1), nullptr));
  std::vector<std::string> shown;
  for (const auto& level : w->GetParts().block->GetParts().levels) shown.push_back(level._levelText->Text());
  EXPECT_EQ(shown, (std::vector<std::string>{"53", "54", "55", "56"}));
  // Without a line the call returns false but still fills in the level numbers. With 0 and 0 the
  // first number is 1, so the shown levels count from one though the arguments start at zero.
  EXPECT_FALSE(w->Initialize(0, 0, std::nullopt, nullptr));
  EXPECT_EQ(w->GetParts().block->GetParts().levels[0]._levelText->Text(), "1");
}

struct ParseCase {
  const char* json;
  bool active;
  int type;
  int count;
};

class ShareParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ShareParseTest, ReadsTheRecordOrGivesTheEmptyOne) {
  const Share r = Share::Parse(GetParam().json);
  EXPECT_EQ(r.Active(), GetParam().active);
  EXPECT_EQ(r.Type, GetParam().type);
  EXPECT_EQ(r.Count, GetParam().count);
}

// A missing field reads as 0 and leaves the others alone: a record with just type 1 keeps that
// type with count 0. A field of the wrong kind or out of range empties the whole record: with
// active given as text, type and count come back as 0 too. The same goes for type 300 and for a
// count of 1e20 or 99999999999, both past the 2147483647 of a 32-bit int. An inactive record keeps
// its values, so callers must ask Active() before using them.
INSTANTIATE_TEST_SUITE_P(Cases, ShareParseTest,
                         ::testing::Values(ParseCase{R"({"active":1,"type":3,"count":2})", true, 3, 2},
                                           ParseCase{R"({"active":0,"type":5,"count":1})", false, 5, 1},
                                           ParseCase{R"({"type":1})", false, 1, 0},
                                           ParseCase{"{", false, 0, 0},
                                           ParseCase{"[1,2]", false, 0, 0},
                                           ParseCase{R"({"active":"1","type":3,"count":2})", false, 0, 0},
                                           ParseCase{R"({"active":1,"type":3,"count":1e20})", false, 0, 0},
                                           ParseCase{R"({"active":1,"type":300,"count":2})", false, 0, 0},
                                           ParseCase{R"({"active":1,"type":3,"count":99999999999})", false, 0, 0},
                                           ParseCase{"", false, 0, 0}));

class ShareTest : public PopupFixture {
 public:
  ShareTest() {
    EXPECT_TRUE(settings.SetShareHosts("https://share.zendalo.example", "https://cards.zendalo.example"));
    Corvanta::FacebookShareManager::Configure(&dialog, settings, [](auto, auto, const std::string&) {});
    NetworkConnectionChecker::Reset();
    NetworkConnectionChecker::Configure(&connectivity, nullptr);
  }
  // The share manager and the connection checker are set up through static calls and were handed
  // the addresses of this fixture's dialog and connectivity. Both are reset here, before those
  // members are destroyed, so the next test doesn't meet dangling pointers.
  ~ShareTest() override {
    Corvanta::FacebookShareManager::Reset();
    NetworkConnectionChecker::Reset();
  }
  // A block popup with the share button, its opening played.
  RewardWindow* Block(std::function<void()> done) {
    RewardWindow* w = Open();
    w->Initialize(0, 1, Info(CurrencyType::Hint, 1), std::move(done));
    Settle();
    return w;
  }
  engine::Button* ShareOf(RewardWindow& w) { return w.GetParts().block->Buttons()->GetParts().shareButton; }
  Corvanta::CloudSettings settings;
  sdk::RecordingShareLinkDialog dialog;
  sdk::FakeConnectivity connectivity{true};
};

TEST_F(ShareTest, ARecordThatGivesShowsTimesTheCoinFactorAndASuccessBooksItOnceInASecondPopup) {
  env.Remote("share_rewards_active", "1");
  env.Remote("share_rewards_block", R"({"active":1,"type":3,"count":2})");
  // Type 3 is Coin here, and coins are multiplied by this factor: 2 * 100 = 200, the amount
  // expected on the share bar, in the wallet and in the second popup.
  env.Remote("reward_delta_other", "100");
  const int coins = wallet.GetCurrencyCount(CurrencyType::Coin);
  int done = 0;
  RewardWindow* w = Block([&] { ++done; });
  const auto& bar = w->GetParts().block->Buttons()->GetParts();
  EXPECT_TRUE(bar.rewardView._panel->ActiveSelf());
  EXPECT_EQ(bar.rewardView._countText->Text(), "x200");
  Tap(ShareOf(*w));
  Tap(ShareOf(*w));  // waits for the answer: one dialog
  ASSERT_EQ(dialog.shared.size(), 1u);
  EXPECT_EQ(dialog.shared[0].contentUrl, "https://share.zendalo.example/share/prize");
  dialog.Answer({});
  Settle();
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin) - coins, 200);
  RewardWindow* second = Front();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(RegularCount(), "+200") << "no x2 on a share reward";
  Tap(ContinueOf(*second->GetParts().regular));
  Settle();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin) - coins, 200);
  EXPECT_EQ(wm->Depth(), 0u);
}

// The record itself is active, but the share_rewards_active switch wins: the bar hides its reward
// and a success books no coins. The popup then stays with its share button locked, so it can't be
// shared twice, while continue still works.
TEST_F(ShareTest, WithShareRewardsOffTheShareSharesAndThenStopsTakingTaps) {
  env.Remote("share_rewards_active", "0");
  env.Remote("share_rewards_block", R"({"active":1,"type":3,"count":2})");
  const int coins = wallet.GetCurrencyCount(CurrencyType::Coin);
  RewardWindow* w = Block(nullptr);
  EXPECT_FALSE(w->GetParts().block->Buttons()->GetParts().rewardView._panel->ActiveSelf());
  Tap(ShareOf(*w));
  dialog.Answer({});
  Settle();
  EXPECT_EQ(wm->Depth(), 1u) << "the popup stays";
  EXPECT_FALSE(ShareOf(*w)->IsInteractable());
  EXPECT_TRUE(ContinueOf(*w->GetParts().block)->IsInteractable());
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), coins);
}

TEST_F(ShareTest, ACancelledShareGivesTheButtonBack) {
  env.Remote("share_rewards_active", "1");
  RewardWindow* w = Block(nullptr);
  Tap(ShareOf(*w));
  EXPECT_FALSE(ShareOf(*w)->IsInteractable());
  // The second field marks a cancelled share. The button was locked at the tap, while the dialog
  // was open, and has to be unlocked again or the player couldn't retry.
  dialog.Answer({"", true, ""});
  Settle();
  EXPECT_TRUE(ShareOf(*w)->IsInteractable());
  EXPECT_EQ(wm->Depth(), 1u);
}

TEST_F(ShareTest, OfflineOpensTheNoConnectionMessageAndBooksNothing) {
  env.Remote("share_rewards_active", "1");
  // Offline, the tap must stop before the dialog: nothing is shared, so no answer will come to
  // unlock the button, and it has to take taps again without one.
  connectivity.Set(false);
  const int hints = wallet.GetCurrencyCount(CurrencyType::Hint);
  RewardWindow* w = Block(nullptr);
  Tap(ShareOf(*w));
  Settle();
  EXPECT_TRUE(dialog.shared.empty());
  EXPECT_NE(dynamic_cast<NoConnectionWindow*>(wm->Front()), nullptr);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Hint), hints);
  EXPECT_TRUE(ShareOf(*w)->IsInteractable()) << "the share button takes taps again";
}

TEST_F(ShareTest, AShareAnswerAfterContinueChangesNothing) {
  env.Remote("share_rewards_active", "1");
  const int coins = wallet.GetCurrencyCount(CurrencyType::Coin);
  int done = 0;
  RewardWindow* w = Block([&] { ++done; });
  Tap(ShareOf(*w));
  // Waiting for the answer locks the share button but not continue. The popup closes and runs its
  // callback, and the success that arrives afterwards must find nothing to act on: otherwise done
  // would become 2 or a reward popup would open.
  Tap(ContinueOf(*w->GetParts().block));
  Settle();
  EXPECT_EQ(done, 1) << "continue while the share dialog is open";
  dialog.Answer({});
  Settle();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(wm->Depth(), 0u);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), coins);
}

// Sharing a new collection or card from its popup: what is shared, and the remote share reward
// booked once by a popup of its own; a cancelled or failed share books nothing and leaves the
// popup with its share button.
struct CollectionShareCase {
  const char* name;
  bool card;  // the card popup, else the collection popup
  const char* record;
  // An answer left at its defaults means success. The other rows give an error text or set the
  // cancelled flag.
  sdk::ShareLinkResult answer;
  const char* shared;
  CurrencyType type;
  int booked;
};

// Adds a collection with one card on top of the share setup. The card rows open the popup with
// that card and the other rows with the collection, and both are shown by the same collection
// view.
class CollectionShare : public ShareTest, public ::testing::WithParamInterface<CollectionShareCase> {
 public:
  CollectionShare() {
    sea.Key = "sea";
    auto fish = std::make_shared<Collections::CardInfo>();
    fish->Key = "sea_1";
    fish->Count = 1;
    sea.Cards.push_back(fish);
    sea.Init();
  }
  Collections::CollectionInfo sea;
};

TEST_P(CollectionShare, SharesTheRecordAndBooksTheShareRewardOnlyAfterASuccess) {
  const CollectionShareCase& c = GetParam();
  env.Remote("share_rewards_active", "1");
  env.Remote(c.card ? "share_rewards_card" : "share_rewards_collection", c.record);
  // The factor applies to coins and not to the Back row: with it set, 1 Back stays 1 while 2 coins
  // become 200.
  env.Remote("reward_delta_other", "100");
  const int before = wallet.GetCurrencyCount(c.type);
  int done = 0;
  RewardWindow* w = Open();
  if (c.card)
    w->Initialize(*sea.Cards[0], [&] { ++done; }, false, "winscreen_new_card");
  else
    w->Initialize(sea, [&] { ++done; }, false, "winscreen_collection_unlocked");
  Settle();
  CollectionRewardsView& view = *w->GetParts().collection;
  engine::Button* share = view.Buttons()->GetParts().shareButton;
  Tap(share);
  Tap(share);  // waits for the answer: one dialog
  ASSERT_EQ(dialog.shared.size(), 1u);
  EXPECT_EQ(dialog.shared[0].contentUrl, c.shared);
  dialog.Answer(c.answer);
  Settle();
  EXPECT_EQ(wallet.GetCurrencyCount(c.type) - before, c.booked);
  // A booked reward shows up as a second popup, whose continue ends the whole chain. Without one
  // the original popup is still in front and needs its own continue.
  if (c.booked > 0) {
    RewardWindow* second = Front();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->GetParts().collection->Base().root->ActiveSelf()) << "the share reward's own popup";
    EXPECT_TRUE(second->GetParts().regular->Base().root->ActiveSelf());
    EXPECT_EQ(RegularCount(), "+" + std::to_string(c.booked)) << "no x2 on a share reward";
    Tap(ContinueOf(*second->GetParts().regular));
  } else {
    EXPECT_EQ(Front(), w) << "the popup stays";
    EXPECT_TRUE(share->IsInteractable()) << "the share button takes taps again";
    Tap(view.Buttons()->GetParts().continueButton);
  }
  Settle();
  EXPECT_EQ(done, 1);
  EXPECT_EQ(wallet.GetCurrencyCount(c.type) - before, c.booked) << "booked once";
  EXPECT_EQ(wm->Depth(), 0u);
}

// The cancelled and failed rows expect the same link as their successful twins, because the link
// is recorded when the dialog opens, before the answer. Type 0 stands for Back and type 3 for
// Coin.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionShare,
    ::testing::Values(
        CollectionShareCase{"CardShared", true, R"({"active":1,"type":0,"count":1})", {},
                            "https://cards.zendalo.example/share/card/sea_1", CurrencyType::Back, 1},
        CollectionShareCase{"CollectionShared", false, R"({"active":1,"type":3,"count":2})", {},
                            "https://cards.zendalo.example/share/collection/sea", CurrencyType::Coin, 200},
        CollectionShareCase{"CardCancelled", true, R"({"active":1,"type":0,"count":1})", {"", true, ""},
                            "https://cards.zendalo.example/share/card/sea_1", CurrencyType::Back, 0},
        CollectionShareCase{"CollectionFailed", false, R"({"active":1,"type":3,"count":2})",
                            {"network down", false, ""}, "https://cards.zendalo.example/share/collection/sea",
                            CurrencyType::Coin, 0}),
    [](const ::testing::TestParamInfo<CollectionShareCase>& p) { return std::string(p.param.name); });

TEST_F(PopupFixture, FlyingPicturesArePooledAndLandOnTheRewardIcon) {
  std::vector<const engine::Node*> from;
  std::vector<const engine::Sprite*> sprites;
  engine::Sprite sprite;
  for (int i = 0; i < 3; ++i) {
    engine::Node* n = ui.CreateRoot("Granted" + std::to_string(i));
    n->SetSizeDelta({80, 80});
    n->SetAnchoredPosition({100.0f * i, 300});
    from.push_back(n);
    sprites.push_back(&sprite);
  }
  sprites.push_back(&sprite);  // more sprites than rectangles: three fly
  RewardWindow* w = Open();
  w->Initialize(CurrencyType::Coin, 10, nullptr, from, sprites, false, true, "mg_win_title", "", false, false);
  RewardWindowAnimation& anim = *w->GetParts().animation;
  // A picture needs both a rectangle and a sprite, so the shorter list sets the number: 3
  // rectangles and 4 sprites give 3.
  ASSERT_EQ(anim.PoolSize(), 3u);
  EXPECT_TRUE(anim.Pooled(0)->GetNode().ActiveSelf());
  Run(0.9f);
  EXPECT_TRUE(anim.Pooled(1)->ParticlesStarted());
  Run(0.5f);
  EXPECT_FALSE(anim.Pooled(0)->GetNode().ActiveSelf()) << "landed and hidden";
  Settle();
  wm->CloseLast();
  Settle();
  w = Open();
  // One picture flies now, and the pool keeps its three instead of growing or shrinking. The flag
  // before the title is false this time, where the first opening passed true, and the reused
  // picture must not show particles left running from before.
  w->Initialize(CurrencyType::Coin, 10, nullptr, {from[0]}, {&sprite}, false, false, "mg_win_title", "", false, false);
  EXPECT_EQ(w->GetParts().animation->PoolSize(), 3u) << "reused";
  Run(0.3f);
  EXPECT_FALSE(w->GetParts().animation->Pooled(0)->ParticlesStarted());
}

TEST_F(PopupFixture, TheOpeningHoldsTheInputLockForHalfASecond) {
  RewardWindow* w = Open();
  w->Initialize(CurrencyType::Coin, 10, nullptr, false, "mg_win_title", "", false, false);
  // 0.2 s lies inside the half second and 0.8 s beyond it, so the lock must be both taken and
  // given back.
  Run(0.2f);
  EXPECT_FALSE(screen.IsInteractable());
  Run(0.6f);
  EXPECT_TRUE(screen.IsInteractable());
}

class ThemeViewTest : public PopupFixture {
 public:
  ThemeRewardsView& View(RewardWindow& w) { return *dynamic_cast<ThemeRewardsView*>(w.GetParts().theme); }
};

TEST_F(ThemeViewTest, WithoutAutoSwitchApplyChangesTheThemeAndKeepLeavesIt) {
  env.Remote("background_autoswitch", "0");
  engine::PlayerPrefs::SetInt(HUDController::THEME_KEY, 0);
  int done = 0;
  RewardWindow* w = Open();
  w->InitializeForTheme(2, [&] { ++done; });
  Settle();
  const auto& parts = View(*w).GetParts();
  EXPECT_FALSE(parts.acceptBtn->GetNode().ActiveSelf());
  ASSERT_TRUE(parts.successBtn->GetNode().ActiveSelf());
  Tap(parts.successBtn);
  Tap(parts.continueBtn);  // the first tap took the buttons
  Settle();
  EXPECT_EQ(HUDController::ThemeIndex(), 2);
  EXPECT_EQ(done, 1);
  w = Open();
  w->InitializeForTheme(3, [&] { ++done; });
  Settle();
  Tap(View(*w).GetParts().continueBtn);
  Settle();
  EXPECT_EQ(HUDController::ThemeIndex(), 2);
  EXPECT_EQ(done, 2);
}

TEST_F(ThemeViewTest, WithAutoSwitchOnlyAcceptShowsAndItKeepsTheCurrentTheme) {
  env.Remote("background_autoswitch", "2");
  engine::PlayerPrefs::SetInt(HUDController::THEME_KEY, 1);
  int done = 0;
  RewardWindow* w = Open();
  w->InitializeForTheme(4, [&] { ++done; });
  Settle();
  const auto& parts = View(*w).GetParts();
  EXPECT_TRUE(parts.acceptBtn->GetNode().ActiveSelf());
  EXPECT_FALSE(parts.successBtn->GetNode().ActiveSelf());
  EXPECT_FALSE(parts.continueBtn->GetNode().ActiveSelf());
  // The offered theme is 4 and accept still leaves 1 in place: here the button just closes the
  // popup and runs the callback.
  Tap(parts.acceptBtn);
  Settle();
  EXPECT_EQ(HUDController::ThemeIndex(), 1);
  EXPECT_EQ(done, 1);
}

TEST_F(ThemeViewTest, TheNameIsTheChaptersOwnAndEmptyWithoutOne) {
  env.Remote("background_autoswitch", "0");
  ChapterInfo named, unnamed;
  named.Init(1, nullptr, {});
  named.SetTranslations({{"en", {"Tea House"}}});
  unnamed.Init(2, nullptr, {});
  // The lookup is set through a static call and captures the two local chapters by reference, so
  // it has to be cleared at the end of the test, before they go out of scope.
  ThemeRewardsView::SetChapters([&](int index) -> const ChapterInfo* {
    return index == 1 ? &named : index == 2 ? &unnamed : nullptr;
  });
  struct Case {
    int theme;
    const char* name;
  };
  // The named one first: a later opening must not keep its name.
  for (const Case& c : {Case{1, "Tea House"}, Case{2, ""}, Case{1, "Tea House"}, Case{9, ""}}) {
    RewardWindow* w = Open();
    w->InitializeForTheme(c.theme, nullptr);
    Settle();
    // Theme 2 has a chapter without a translation and theme 9 has no chapter at all. Both follow
    // an opening of theme 1 and must give an empty name, not the Tea House shown just before.
    EXPECT_EQ(View(*w).GetParts().themeNameText->Text(), c.name) << c.theme;
    Tap(View(*w).GetParts().continueBtn);
    Settle();
  }
  ThemeRewardsView::SetChapters(nullptr);
  EXPECT_EQ(ThemeRewardsView::GetThemeName(1), "") << "no chapters, no names";
}

// A remote value of 0 turns switching off and 2 turns it on, whatever the flag says. With 1 the
// stored old-user flag decides: a player with the flag at 1 isn't switched, and one with 0 is.
TEST(AutoSwitchTest, OneSwitchesOnlyForPlayersWithoutTheOldUserFlag) {
  RemoteEnv env;
  for (auto [remote, oldUser, expected] : std::vector<std::tuple<const char*, int, bool>>{
           {"0", 0, false}, {"0", 1, false}, {"1", 0, true}, {"1", 1, false}, {"2", 0, true}, {"2", 1, true}}) {
    env.Remote("background_autoswitch", remote);
    engine::PlayerPrefs::SetInt(HUDController::AUTO_SWITCH_OLD_USER_KEY, oldUser);
    EXPECT_EQ(HUDController::IsAutoSwitch(), expected) << remote << " " << oldUser;
  }
}

}  // namespace
