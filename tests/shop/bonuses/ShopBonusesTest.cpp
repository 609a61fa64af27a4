// The shop's daily and crafting bonuses over the real reward popup: when the daily bonus is ready
// (before and after 20:00, past midnight, across a change to summer time), what a collection
// grants with the x2 request, a crafting started, carried over a restart and collected, the
// lists that fall back to the built-in ones, and the balance counter's icons.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/timer/MainTimer.h"
#include "shop/bonuses/BonusIconAnimation.h"
#include "shop/bonuses/ShopBonusView.h"
#include "shop/bonuses/ShopBonuses.h"
#include "shop/window/ItemShopView.h"
#include "tests/rewards/popup/PopupFixture.h"
#include "tests/support/ScopedTimeZone.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::Node;
using engine::PlayerPrefs;
using Tools::PlayerPrefsExtensions;

// Plays the shop's two bonuses, a daily one that opens at 20:00 local time and a crafting that
// runs for a set number of minutes, with stored dates and rewards as the state between sessions.
// Tests move two clocks: the manual now, which decides what is ready, and the main timer, whose
// ticks refresh the tiles and run the calls due at a deadline. A collection goes from a tile's
// button through the reward popup to the wallet, and a notice tells other views to look again.
// Tiles get their parts before the shop part is injected.
DateTime Local(int y, int mo, int d, int h, int mi = 0, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Local);
}

// One tile built as the template builds it: icon, title, subtitle and the three buttons.
ShopBonusView* BuildTile(Node& parent, const std::string& name, engine::TweenManager& tweens) {
  Node* root = parent.CreateChild(name);
  auto* view = root->AddComponent<ShopBonusView>();
  ShopBonusView::Parts p;
  Node* anim = root->CreateChild("Anim");
  p.bonusIconAnimation = anim->AddComponent<BonusIconAnimation>(tweens);
  p.iconImage = anim->CreateChild("Icon")->AddComponent<engine::Image>();
  p.titleText = root->CreateChild("Title")->AddComponent<engine::Label>();
  p.subtitle = root->CreateChild("Subtitle");
  p.textButton = root->CreateChild("Collect")->AddComponent<engine::Button>();
  for (auto* b : {&p.timerButton, &p.timeButton}) {
    Node* n = root->CreateChild("Time");
    b->button = n->AddComponent<engine::Button>();
    b->timer = n->CreateChild("Text")->AddComponent<engine::Label>();
  }
  view->SetParts(p);
  return view;
}

class ShopBonusesTest : public popup_test::PopupFixture {
 protected:
  ShopBonusesTest() : zone("UTC0"), now(Local(2026, 3, 10, 12).WithKind(DateTimeKind::Utc)) {
    // Build injects from this container, so the timer has to be bound before it.
    container.Bind(timer);
    timer.Initialize();
    timer.Tick();  // from here each tick is one whole second
    root = ui.CreateRoot("Shop");
    Build();
    // Subscribed after Build, so that any notice from the first build is not counted.
    updates = ShopBonuses::OnUpdatedBonuses.Subscribe([this] { ++updated; });
  }
  // The shop's bonus part, as a window (re)built after a start.
  void Build() {
    if (bonuses) bonuses->GetNode().Destroy();
    Node* n = root->CreateChild("Bonuses");
    bonuses = n->AddComponent<ShopBonuses>();
    bonuses->SetParts({BuildTile(*n, "Daily", tweens), BuildTile(*n, "Crafting", tweens)});
    bonuses->Inject(container);
    ui.Update(0);
  }
  // Converts through the zone in force at the call, so a test that changes the zone must do so
  // first.
  void SetNowLocal(DateTime local) { now.Set(local.ToUniversalTime()); }
  // A second of the main timer: the keyed calls and the every-second event.
  void Second() {
    timer.Tick();
    Frame();
  }
  ShopBonusView& Daily() { return *bonuses->GetParts().daily; }
  ShopBonusView& Crafting() { return *bonuses->GetParts().crafting; }
  // Takes the reward in the popup in front.
  void TakeReward() {
    // The popup needs frames to open before it can be tapped, and more after the tap before the
    // grant and the tile have settled. A failed ASSERT here leaves this helper only; the calling
    // test goes on.
    Settle();
    RewardWindow* w = Front();
    ASSERT_NE(w, nullptr);
    ARewardView* view = w->GetParts().regular;
    ASSERT_NE(view, nullptr);
    Tap(ContinueOf(*view));
    Settle();
  }
  int Count(CurrencyType t) { return wallet.GetCurrencyCount(t); }

  test_support::ScopedTimeZone zone;
  engine::ScopedManualNow now;
  // Its time source is a constant, not the manual clock, so a tick does not move now, and moving
  // now runs no timer call: tests set the clock first and then call Second.
  MainTimer timer{[] { return 1.0; }};
  Node* root = nullptr;
  ShopBonuses* bonuses = nullptr;
  engine::Subscription updates;
  int updated = 0;
};

TEST_F(ShopBonusesTest, DailyBonusIsReadyFromEightInTheEveningUntilMidnight) {
  struct Case {
    const char* zone;
    std::optional<DateTime> collected;
    DateTime now;
    bool ready;
    DateTime deadline;
  };
  const char* utc = "UTC0";
  const char* berlin = "CET-1CEST,M3.5.0,M10.5.0/3";  // summer time from 2026-03-29 02:00
  const DateTime never = DateTime::MinValue();
  // A bonus never collected is ready and has no deadline. Otherwise the deadline is the first
  // 20:00 after the collection, but an evening left unused lapses at midnight: collected on the
  // 10th at 10:00, it is ready at 22:00, and at 00:30 on the 11th it waits for 20:00 of the 11th.
  // The last two rows cross the night that loses an hour: from 21:00 to 20:00 is 22 hours there,
  // not 23, so adding a fixed span would miss the deadline.
  const Case cases[] = {
      {utc, std::nullopt, Local(2026, 3, 10, 3), true, never},
      {utc, Local(2026, 3, 10, 19), Local(2026, 3, 10, 19, 59, 59), false, Local(2026, 3, 10, 20)},
      {utc, Local(2026, 3, 10, 19), Local(2026, 3, 10, 20, 0, 1), true, Local(2026, 3, 10, 20)},
      {utc, Local(2026, 3, 10, 21), Local(2026, 3, 10, 23), false, Local(2026, 3, 11, 20)},
      {utc, Local(2026, 3, 10, 21), Local(2026, 3, 11, 20, 0, 1), true, Local(2026, 3, 11, 20)},
      {utc, Local(2026, 3, 10, 10), Local(2026, 3, 10, 22), true, Local(2026, 3, 10, 20)},
      {utc, Local(2026, 3, 10, 10), Local(2026, 3, 11, 0, 30), false, Local(2026, 3, 11, 20)},
      {berlin, Local(2026, 3, 28, 21), Local(2026, 3, 29, 19, 30), false, Local(2026, 3, 29, 20)},
      {berlin, Local(2026, 3, 28, 21), Local(2026, 3, 29, 20, 0, 1), true, Local(2026, 3, 29, 20)},
  };
  for (const Case& c : cases) {
    // The zone comes first, because setting the clock below converts local time with it.
    test_support::ScopedTimeZone::Set(c.zone);
    PlayerPrefs::DeleteKey(ShopBonuses::DailyTimeKey);
    if (c.collected) PlayerPrefsExtensions::SetDate(ShopBonuses::DailyTimeKey, *c.collected);
    SetNowLocal(c.now);
    const std::string at = c.zone + std::string(" now ") + c.now.ToString();
    EXPECT_EQ(ShopBonuses::IsReadyDailyBonus(), c.ready) << at;
    EXPECT_EQ(ShopBonuses::DailyBonusDeadline().ToString(), c.deadline.ToString()) << at;
    bonuses->UpdateDailyBonusView();
    EXPECT_EQ(Daily().CurrentState(), c.ready ? ShopBonusView::State::Collect : ShopBonusView::State::Countdown) << at;
  }
}

TEST_F(ShopBonusesTest, TheCountdownShowsTheTimeLeftAndTheTileTurnsAtTheDeadline) {
  PlayerPrefsExtensions::SetDate(ShopBonuses::DailyTimeKey, Local(2026, 3, 10, 21));
  SetNowLocal(Local(2026, 3, 11, 18, 58, 30));
  bonuses->UpdateDailyBonusView();
  ASSERT_EQ(Daily().CurrentState(), ShopBonusView::State::Countdown);
  EXPECT_EQ(Daily().GetParts().timerButton.timer->Text(), "01:01:30");
  now.Advance(engine::TimeSpan::FromSeconds(1));
  Second();
  EXPECT_EQ(Daily().GetParts().timerButton.timer->Text(), "01:01:29");
  SetNowLocal(Local(2026, 3, 11, 20, 0, 1));
  Second();  // the keyed call at 20:00
  EXPECT_EQ(Daily().CurrentState(), ShopBonusView::State::Collect);
  EXPECT_EQ(updated, 1);
  // The call due at the deadline is gone once it has run, so it cannot turn the tile twice.
  EXPECT_FALSE(timer.HasCall(MainTimer::SHOP_DAILY_BONUS));
}

TEST_F(ShopBonusesTest, CollectingTheDailyBonusGrantsItWithTheX2RequestAndCountsDownToTheNextDay) {
  struct Case {
    CurrencyType type;
    int count;
    int granted;
  };
  // Coins and hints are doubled by the x2 request, 20 to 40 and 1 to 2; a wheel is granted as it
  // stands.
  const Case cases[] = {{CurrencyType::Coin, 20, 40}, {CurrencyType::Hint, 1, 2}, {CurrencyType::Wheel, 1, 1}};
  int day = 10;
  for (const Case& c : cases) {
    SetNowLocal(Local(2026, 3, day, 21));
    PlayerPrefs::SetString(ShopBonuses::DailyCurrentKey, Shop::WriteReward(Shop::ProductReward{c.type, c.count}));
    bonuses->UpdateDailyBonusView();
    ASSERT_EQ(Daily().CurrentState(), ShopBonusView::State::Collect);
    EXPECT_EQ(Daily().GetParts().titleText->Text(), "x" + std::to_string(c.count));
    const int before = Count(c.type);
    updated = 0;
    Daily().GetParts().textButton->Press();
    // Stored before the popup shows: the grant and the collection cannot come apart.
    EXPECT_EQ(PlayerPrefsExtensions::GetDate(ShopBonuses::DailyTimeKey), Local(2026, 3, day, 21));
    EXPECT_FALSE(PlayerPrefs::HasKey(ShopBonuses::DailyCurrentKey));
    EXPECT_EQ(updated, 1);
    TakeReward();
    EXPECT_EQ(Count(c.type), before + c.granted) << static_cast<int>(c.type);
    EXPECT_EQ(Daily().CurrentState(), ShopBonusView::State::Countdown);
    EXPECT_EQ(Daily().GetParts().timerButton.timer->Text(), "23:00:00");
    EXPECT_TRUE(PlayerPrefs::HasKey(ShopBonuses::DailyCurrentKey));  // the next day's reward is drawn
    // The next pass runs at 21:00 a day later, past the 20:00 deadline, so the tile is ready
    // again.
    ++day;
  }
}

TEST_F(ShopBonusesTest, ACraftingStartedSurvivesARestartAndGrantsWhatWasCrafted) {
  // The time is in minutes and id 3 is coins: 15 shows as 00:15:00, and the 20 coins are granted
  // as 40 further down.
  PlayerPrefs::SetString(ShopBonuses::CraftingCurrentKey, R"({"id":3,"count":20,"time":15})");
  bonuses->UpdateCraftingBonusView();
  ASSERT_EQ(Crafting().CurrentState(), ShopBonusView::State::Start);
  EXPECT_EQ(Crafting().GetParts().timeButton.timer->Text(), "00:15:00");
  Crafting().GetParts().timeButton.button->Press();
  // The stored date is the end of the crafting, 12:00 plus 15 minutes, not its start.
  EXPECT_EQ(PlayerPrefsExtensions::GetDate(ShopBonuses::CraftingTimeKey), Local(2026, 3, 10, 12, 15));
  EXPECT_EQ(Crafting().CurrentState(), ShopBonusView::State::Countdown);
  EXPECT_FALSE(ShopBonuses::IsReadyCraftingBonus());

  // A new session and a restart keep a started crafting and its reward.
  ShopBonuses::ResetCraftingBonusReward();
  // Takes away the running call, so the rebuilt view has to register it again from the stored end
  // date.
  timer.Unsubscribe(MainTimer::SHOP_CRAFTING_BONUS);
  Build();
  // A list that changes while a crafting runs must not alter it: the time stays at 15 minutes, not
  // 5.
  env.Remote("crafting_bonus", R"([{"id":1,"count":1,"time":5}])");
  bonuses->UpdateCraftingBonusView();
  EXPECT_EQ(Crafting().CurrentState(), ShopBonusView::State::Countdown);
  EXPECT_EQ(Crafting().GetParts().timerButton.timer->Text(), "00:15:00");

  SetNowLocal(Local(2026, 3, 10, 12, 15, 1));
  Second();
  EXPECT_TRUE(ShopBonuses::IsReadyCraftingBonus());
  ASSERT_EQ(Crafting().CurrentState(), ShopBonusView::State::Collect);
  EXPECT_EQ(updated, 1);
  const int coins = Count(CurrencyType::Coin), hints = Count(CurrencyType::Hint);
  Crafting().GetParts().textButton->Press();
  // The end date is gone on the press, before the popup is answered, so the same crafting cannot
  // be collected again.
  EXPECT_FALSE(PlayerPrefs::HasKey(ShopBonuses::CraftingTimeKey));
  TakeReward();
  EXPECT_EQ(Count(CurrencyType::Coin), coins + 40);
  EXPECT_EQ(Count(CurrencyType::Hint), hints);
  // The next crafting is drawn from the list in force and waits to be started.
  EXPECT_EQ(Crafting().CurrentState(), ShopBonusView::State::Start);
  EXPECT_EQ(Crafting().GetParts().titleText->Text(), "x1");
  EXPECT_EQ(Crafting().GetParts().timeButton.timer->Text(), "00:05:00");
}

TEST_F(ShopBonusesTest, ACraftingNotStartedIsDrawnAgainAtTheNextSession) {
  PlayerPrefs::SetString(ShopBonuses::CraftingCurrentKey, R"({"id":3,"count":20,"time":15})");
  // No end date is stored, so the crafting has not started and the session reset drops its reward;
  // in the test above the stored date kept it.
  ShopBonuses::ResetCraftingBonusReward();
  EXPECT_FALSE(PlayerPrefs::HasKey(ShopBonuses::CraftingCurrentKey));
}

TEST_F(ShopBonusesTest, BadListsAndStoredRewardsFallBack) {
  struct Case {
    const char* list;
    size_t size;
    Shop::ProductReward first;
  };
  // The built-in list has nine entries and starts with this one; size and first entry together
  // tell it from the remote lists below.
  const Shop::ProductReward builtInFirst{CurrencyType::Back, 1};
  // One bad entry refuses the whole list: a good coin entry next to a count of 0 or an unknown id
  // 42 is not kept. An empty list is refused too.
  const Case cases[] = {
      {R"([{"id":3,"count":7}])", 1, {CurrencyType::Coin, 7}},
      {"[]", 9, builtInFirst},
      {"not json", 9, builtInFirst},
      {R"([{"id":3,"count":7},{"id":3,"count":0}])", 9, builtInFirst},
      {R"([{"id":3,"count":7},{"id":42,"count":1}])", 9, builtInFirst},
      {R"([{"id":3,"count":-5}])", 9, builtInFirst},
      {R"({"id":3,"count":7})", 9, builtInFirst},
  };
  for (const Case& c : cases) {
    env.Remote("daily_bonus_type", c.list);
    const auto list = ShopBonuses::GetAllRewardsObj();
    ASSERT_EQ(list.size(), c.size) << c.list;
    EXPECT_EQ(list.front(), c.first) << c.list;
  }
  env.Remote("crafting_bonus", R"([{"id":3,"count":20,"time":0}])");
  EXPECT_EQ(ShopBonuses::GetCraftingRewards().size(), 9u);

  // An unreadable stored reward is drawn again from the list and stored.
  env.Remote("daily_bonus_type", R"([{"id":2,"count":4}])");
  // A count of 0 makes the stored text unusable. The list has one entry, so the draw must give 4
  // of id 2, which is Shuffle.
  PlayerPrefs::SetString(ShopBonuses::DailyCurrentKey, R"({"id":3,"count":0})");
  EXPECT_EQ(ShopBonuses::CurrentDailyReward(), (Shop::ProductReward{CurrencyType::Shuffle, 4}));
  EXPECT_EQ(PlayerPrefs::GetString(ShopBonuses::DailyCurrentKey), R"({"count":4,"id":2})");
}

TEST(ShopBonusViewTest, TimeLeftIsWholeHoursMinutesAndSecondsAndStopsAtZero) {
  using engine::TimeSpan;
  // Hours run on past a day instead of turning into days: 26 h 3 min 4 s.
  EXPECT_EQ(ShopBonusView::FormatSpan(TimeSpan::FromSeconds(26 * 3600 + 3 * 60 + 4)), "26:03:04");
  EXPECT_EQ(ShopBonusView::FormatSpan(TimeSpan::FromMilliseconds(999)), "00:00:00");
  EXPECT_EQ(ShopBonusView::FormatSpan(TimeSpan::FromSeconds(-5)), "00:00:00");
}

TEST_F(ShopBonusesTest, TheCounterShowsThePlusOneHoppingIconOrTwoTiltingIcons) {
  Node* counter = root->CreateChild("Counter");
  auto* view = counter->AddComponent<ItemShopView>();
  ItemShopView::Parts p;
  p.plusObj = counter->CreateChild("Plus");
  p.bonusIconFg = counter->CreateChild("Fg")->AddComponent<BonusIconAnimation>(tweens);
  p.bonusIconBg = counter->CreateChild("Bg")->AddComponent<BonusIconAnimation>(tweens);
  view->SetParts(p);
  view->Inject(container);
  using T = BonusIconAnimation::BonusIconAnimationType;
  struct Case {
    bool daily, crafting;
    bool plus;
    // Empty means the icon is hidden and its animation stopped.
    std::optional<T> fg, bg;
  };
  const Case cases[] = {{false, false, true, std::nullopt, std::nullopt},
                        {true, false, false, T::Top, std::nullopt},
                        {false, true, false, std::nullopt, T::Top},
                        {true, true, false, T::Left, T::Right}};
  for (const Case& c : cases) {
    // A missing date has opposite meanings: for the daily bonus it means ready, for the crafting
    // not started. With the clock at 12:00, a collection at 11:00 waits for 20:00, while a
    // crafting that ended at 11:00 is ready.
    if (c.daily) PlayerPrefs::DeleteKey(ShopBonuses::DailyTimeKey);
    else PlayerPrefsExtensions::SetDate(ShopBonuses::DailyTimeKey, Local(2026, 3, 10, 11));
    if (c.crafting) PlayerPrefsExtensions::SetDate(ShopBonuses::CraftingTimeKey, Local(2026, 3, 10, 11));
    else PlayerPrefs::DeleteKey(ShopBonuses::CraftingTimeKey);
    ShopBonuses::OnUpdatedBonuses.Invoke();  // the counter follows the notice
    EXPECT_EQ(p.plusObj->ActiveSelf(), c.plus);
    for (auto [icon, want] : {std::pair{p.bonusIconFg, c.fg}, std::pair{p.bonusIconBg, c.bg}}) {
      EXPECT_EQ(icon->GetNode().ActiveSelf(), want.has_value());
      EXPECT_EQ(icon->IsRunning(), want.has_value());
      if (want) {
        EXPECT_EQ(icon->Type(), *want);
      }
    }
  }
}

}  // namespace
