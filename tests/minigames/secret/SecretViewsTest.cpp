// The secret game and the home page's secret-chest cards as the player meets them: the board laid
// out again from kept picks, taps, the chest opened or broken, the cards' timers, a card that runs
// out, the size of a card across a restart and during its animation, the start from the fast-open
// window, and an idle home page that asks for no frames between the timers' steps.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/localization/LocalizationManager.h"
#include "rewards/chests/ChestWindows.h"
#include "rewards/popup/RewardViews.h"
#include "rewards/popup/RewardWindow.h"
#include "minigames/secret/MGSecretStarter.h"
#include "shell/windows/MessageWindows.h"
#include "tests/minigames/secret/SecretViewsFixture.h"

namespace secret_views_test {
namespace {

using engine::TimeSpan;

class SecretViewsTest : public SecretViewsFixture {
 protected:
  void SetUp() override { StartServices(); }

  // What the player sees on the board: lit cells (by symbol), lit places, hearts left.
  struct Board {
    std::vector<int> litCells;
    int litPlaces = 0;
    int hearts = 0;
    friend bool operator==(const Board&, const Board&) = default;
  };
  Board Seen() const {
    Board b;
    for (const MGSecret::Cell& cell : game->GetParts().cells)
      if (cell.Active->GetColor().a > 0.99f) b.litCells.push_back(cell.ID);
    for (const MGSecret::RightIcon& place : game->GetParts().rightIcons)
      if (place.Active->GetColor().a > 0.99f && place.Icon->GetColor() == MGSecret::RightIcon::ACTIVE_ICON_COLOR)
        ++b.litPlaces;
    for (engine::Node* heart : game->GetParts().heartsActive) b.hearts += heart->ActiveSelf() ? 1 : 0;
    return b;
  }
  int Count(CurrencyType type) { return wallet->GetCurrencyCount(type); }
};

TEST_F(SecretViewsTest, ReopeningLaysOutTheKeptPicksAndRetapsChangeNothing) {
  const auto chest = StartGame({3, 7, 0});
  OpenGame();
  EXPECT_EQ(Seen(), (Board{{}, 0, 3}));
  TapCell(3);
  TapCell(5);
  TapCell(7);
  EXPECT_EQ(Seen(), (Board{{3, 7}, 2, 2}));

  // Left and opened again: the board is built from the kept picks alone.
  game->TryExit();
  Settle();
  OpenGame();
  EXPECT_EQ(Seen(), (Board{{3, 7}, 2, 2}));

  // A found symbol again, a wrong one again: nothing moves, no heart is lost.
  TapCell(7);
  TapCell(5);
  EXPECT_EQ(Seen(), (Board{{3, 7}, 2, 2}));
  EXPECT_EQ(*chest->MgSecretInfo->SelectedSymbols(), (std::set<int32_t>{3, 5, 7}));
  EXPECT_TRUE(manager->IsAlreadyAdded(*chest));
}

TEST_F(SecretViewsTest, OpeningWithoutAnOwnGameLeavesOnceTheWindowIsUp) {
  OpenGame();
  EXPECT_EQ(EventCount("app_game_secretcode_tap"), 1);
  EXPECT_EQ(LastParam("app_game_secretcode_tap", "button"), "later");
  EXPECT_EQ(game->ChestOnScreen(), nullptr);
}

TEST_F(SecretViewsTest, TheThirdWrongPickBreaksTheChest) {
  const auto chest = StartGame({3, 7, 0});
  OpenGame();
  int closed = 0;
  engine::Subscription onClosed = game->OnClosed.Subscribe([&] { ++closed; });
  const int hints = Count(CurrencyType::Hint);
  TapCell(1);
  TapCell(2);
  EXPECT_EQ(Seen().hearts, 1);
  EXPECT_TRUE(manager->IsAlreadyAdded(*chest));
  TapCell(4);
  EXPECT_EQ(Seen().hearts, 0);
  EXPECT_FALSE(manager->IsAlreadyAdded(*chest)) << "the chest goes without its rewards";
  EXPECT_EQ(Count(CurrencyType::Hint), hints);
  EXPECT_EQ(secret->GetMyChest(), nullptr) << "removing the chest ends the own game";
  EXPECT_EQ(Front(), BrokenChestWindow::WindowName);
  EXPECT_EQ(EventCount("app_game_secretcode_end"), 1);
  EXPECT_EQ(LastParam("app_game_secretcode_end", "prize"), "no");
  EXPECT_EQ(EventCount("app_chest_end"), 1);

  // Taps after the end do nothing; closing the broken chest leaves the game.
  TapCell(0);
  EXPECT_EQ(EventCount("app_game_secretcode_end"), 1);
  wm->Front()->OnBack();
  Settle();
  EXPECT_EQ(Front(), "");
  EXPECT_EQ(closed, 1);
}

TEST_F(SecretViewsTest, TheThirdRightPickGrantsTheChestOnceInTheRewardWindow) {
  const auto chest = StartGame({3, 7, 0}, {{CurrencyType::Hint, 2}, {CurrencyType::Shuffle, 1}});
  OpenGame();
  const int hints = Count(CurrencyType::Hint);
  const int shuffles = Count(CurrencyType::Shuffle);
  TapCell(9);
  TapCell(0);
  TapCell(3);
  EXPECT_EQ(Count(CurrencyType::Hint), hints) << "two right picks open nothing";
  TapCell(7);
  EXPECT_FALSE(manager->IsAlreadyAdded(*chest));
  EXPECT_EQ(secret->GetMyChest(), nullptr);
  // The grant went through the wallet once, under the x2 request, and the chest keeps what it gave.
  EXPECT_EQ(Count(CurrencyType::Hint), hints + 4);
  EXPECT_EQ(Count(CurrencyType::Shuffle), shuffles + 2);
  EXPECT_EQ(chest->Rewards[0].Count, 4);
  ASSERT_EQ(Front(), RewardWindow::WindowName);
  auto* popup = dynamic_cast<RewardWindow*>(wm->Front());
  ASSERT_NE(popup, nullptr);
  const auto& lines = ChestScreens::KeptLines(*popup);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].CurrencyType, CurrencyType::Hint);
  EXPECT_EQ(lines[0].Count, 4);
  EXPECT_EQ(EventCount("app_game_secretcode_end"), 1);
  EXPECT_EQ(LastParam("app_game_secretcode_end", "count"), "2,1") << "the counts as the chest held them before the grant";

  // Taking the reward books nothing again and leaves the game.
  int closed = 0;
  engine::Subscription onClosed = game->OnClosed.Subscribe([&] { ++closed; });
  Run(3);
  bool pressed = false;
  for (ARewardView* view : std::initializer_list<ARewardView*>{popup->GetParts().regular, popup->GetParts().multiple}) {
    if (!view || !view->Base().root || !view->Base().root->ActiveInHierarchy() || !view->Buttons()) continue;
    Tap(view->Buttons()->GetParts().continueButton);
    pressed = true;
    break;
  }
  ASSERT_TRUE(pressed) << "the popup shows its continue button";
  Run(3);
  EXPECT_EQ(Count(CurrencyType::Hint), hints + 4);
  EXPECT_EQ(Count(CurrencyType::Shuffle), shuffles + 2);
  EXPECT_EQ(closed, 1);
}

TEST_F(SecretViewsTest, CardTimersShowWholeHoursOrWholeMinutes) {
  struct Case {
    TimeSpan left;
    const char* text;
    double nextStep;
  };
  const Case cases[] = {
      {TimeSpan::FromSeconds(30 * 60 + 20), "30m", 15},
      {TimeSpan::FromMinutes(150), "2h", 900},
      {TimeSpan::FromSeconds(40), "1m", 15},
  };
  for (const Case& c : cases) AddFriend(static_cast<int>(&c - cases) + 1, c.left);
  BuildStrip();
  strip->UpdateView();
  const auto cards = strip->ShownCards();
  ASSERT_EQ(cards.size(), 3u);
  for (size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(cards[i]->GetParts().timeText->Text(), cases[i].text) << i;
    EXPECT_EQ(cards[i]->NextStepSeconds(), cases[i].nextStep) << i;
  }
  // Small, the count and its unit stand in the title and the description.
  Tap(cards[1]->GetParts().sizeButton);
  Run(1);
  EXPECT_EQ(cards[1]->GetParts().title->Text(), "2");
  EXPECT_EQ(cards[1]->GetParts().description->Text(),
            Localization::LocalizationManager::TranslateKey(MGSecretButtonsElement::TRANSLATE_KEY_HOURS));
}

TEST_F(SecretViewsTest, AnExpiringCardHidesAloneAndStaysAway) {
  AddFriend(1, TimeSpan::FromSeconds(40));
  const auto later = AddFriend(2, TimeSpan::FromMinutes(50));
  BuildStrip();
  strip->UpdateView();
  ASSERT_EQ(strip->ShownCards().size(), 2u);
  Run(50, 0.5f);
  const auto shown = strip->ShownCards();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->ChestData(), later);
  EXPECT_EQ(shown[0]->GetParts().timeText->Text(), "49m");
  // A later rebuild (the home page shown again) gives the expired entry no card either.
  strip->UpdateView();
  EXPECT_EQ(strip->ShownCards().size(), 1u);
  EXPECT_EQ(strip->ShownCards()[0]->ChestData(), later);
}

TEST_F(SecretViewsTest, ACardsSizeSurvivesARestart) {
  AddFriend(1, TimeSpan::FromHours(5));
  const auto chest = StartGame({1, 2, 3});
  BuildStrip();
  strip->UpdateView();
  ASSERT_EQ(strip->ShownCards().size(), 2u);
  for (MGSecretButtonsElement* card : strip->ShownCards()) {
    EXPECT_TRUE(card->IsMaximized()) << "new entries start large";
    Tap(card->GetParts().sizeButton);
  }
  Run(1);
  RestartServices();
  ASSERT_NE(secret->GetMyChest(), nullptr);
  ASSERT_EQ(secret->GetFriendsSymbols().size(), 1u);
  EXPECT_FALSE(secret->GetMyChest()->MgSecretInfo->IsMaximized());
  EXPECT_FALSE(secret->GetFriendsSymbols()[0]->IsMaximized());
  strip->SetServices(MGSecretButtonsView::Services{secret.get(), nullptr, nullptr, wm, analytics.get()});
  strip->UpdateView();
  Settle();
  for (MGSecretButtonsElement* card : strip->ShownCards()) {
    EXPECT_FALSE(card->IsMaximized());
    EXPECT_FLOAT_EQ(card->GetNode().SizeDelta().x, MGSecretButtonsElement::MINIMIZED_SIZE);
    EXPECT_EQ(card->GetParts().timeContainer->Alpha(), 0.0f);
  }
  (void)chest;
}

TEST_F(SecretViewsTest, ASecondSizePressDuringTheAnimationIsRefused) {
  AddFriend(1, TimeSpan::FromHours(5));
  AddFriend(2, TimeSpan::FromHours(6));
  BuildStrip();
  strip->UpdateView();
  Settle();
  MGSecretButtonsElement* second = strip->ShownCards()[1];
  Tap(second->GetParts().sizeButton);
  Frame();
  EXPECT_TRUE(second->IsSizing());
  Tap(second->GetParts().sizeButton);
  Run(1);
  EXPECT_FALSE(second->IsMaximized());
  EXPECT_FALSE(second->ChestData()->IsMaximized());
  EXPECT_FLOAT_EQ(second->GetNode().SizeDelta().x, MGSecretButtonsElement::MINIMIZED_SIZE);

  // Large again: the strip moves the card to its start.
  Tap(second->GetParts().sizeButton);
  Run(1);
  EXPECT_TRUE(second->IsMaximized());
  EXPECT_FLOAT_EQ(second->GetNode().SizeDelta().x, MGSecretButtonsElement::MAXIMIZED_SIZE);
  EXPECT_NEAR(strip->Content()->AnchoredPosition().x, strip->Paddings() - second->GetNode().AnchoredPosition().x, 1);
  EXPECT_LT(strip->Content()->AnchoredPosition().x, 0);
}

TEST_F(SecretViewsTest, TheIdleHomePageAsksForNoFramesBetweenTheTimersSteps) {
  AddFriend(1, TimeSpan::FromHours(5));
  StartGame({1, 2, 3});
  BuildStrip();
  strip->UpdateView();
  Settle();
  EXPECT_GT(tweens.SecondsUntilChange(), 890) << "hours left: the next step is 15 minutes away";
  AddFriend(2, TimeSpan::FromMinutes(20));
  strip->UpdateView();
  Settle();
  EXPECT_GT(tweens.SecondsUntilChange(), 14);
  EXPECT_LE(tweens.SecondsUntilChange(), 15);
  // The loop as the game runs it: a frame while a tween needs one, else a sleep until one is due.
  // Four steps of the last-hour card in a minute (and none of the others) ask for a few frames.
  int asked = 0;
  for (float t = 0; t < 60;) {
    const float wait = static_cast<float>(tweens.SecondsUntilChange());
    const float dt = wait <= 0 ? kDt : std::min(wait, 60 - t);
    asked += wait <= 0 ? 1 : 0;
    Frame(dt);
    t += dt;
  }
  EXPECT_LE(asked, 8);
  EXPECT_EQ(strip->ShownCards()[2]->GetParts().timeText->Text(), "18m") << "a minute and the settling gone from twenty";
}

TEST_F(SecretViewsTest, TheOwnCardOpensTheGameAndAFriendsCardItsSymbol) {
  AddFriend(1, TimeSpan::FromHours(5));
  StartGame({1, 2, 3});
  BuildStrip();
  strip->UpdateView();
  ASSERT_EQ(strip->ShownCards().size(), 2u);
  EXPECT_TRUE(strip->ShownCards()[0]->ChestData()->IsMine()) << "the own card comes first";
  Tap(strip->ShownCards()[0]->GetParts().openButton);
  Tap(strip->ShownCards()[1]->GetParts().openButton);
  EXPECT_EQ(opened, (std::vector<std::string>{"my game", "symbol"}));
}

TEST_F(SecretViewsTest, TheFastOpenWindowStartsTheSecretGame) {
  MGSecretStarter starter(*secret, nullptr);
  container.Bind<ISecretChestStarter>(starter);
  const auto chest = HeldOpeningChest(3 * 3600, {{CurrencyType::Hint, 1}});
  auto* window = wm->OpenWindow<FastOpenChestWindow>();
  ASSERT_NE(window, nullptr);
  window->Initialize(chest);
  Run(1);
  ASSERT_TRUE(window->GetParts().startSecretButton->GetNode().ActiveSelf());
  EXPECT_TRUE(window->IsPulsing());
  Tap(window->GetParts().startSecretButton);
  Run(1);
  EXPECT_EQ(secret->GetMyChest(), chest);
  EXPECT_FALSE(wm->IsOpened<FastOpenChestWindow>());

  // While that game runs, another chest's window offers none.
  const auto other = MakeChest(3 * 3600);
  ASSERT_TRUE(manager->TryAddChest(other));
  window = wm->OpenWindow<FastOpenChestWindow>();
  window->Initialize(other);
  Run(1);
  EXPECT_FALSE(window->GetParts().startSecretButton->GetNode().ActiveSelf());
  EXPECT_FALSE(window->IsPulsing());
}

TEST_F(SecretViewsTest, TheFastOpenWindowTellsWhyAGameCannotStart) {
  MGSecretStarter starter(*secret, nullptr);
  container.Bind<ISecretChestStarter>(starter);
  struct Case {
    const char* name;
    int chestSeconds;
    bool playedToday;
    const char* text;
  };
  const Case cases[] = {
      {"too little time", 20 * 60, false, FastOpenChestWindow::SecretErrorChestTimeKey},
      {"one a day", 3 * 3600, true, FastOpenChestWindow::SecretErrorTooSoonKey},
  };
  for (const Case& c : cases) {
    if (c.playedToday) {
      // A game started and lost today.
      StartGame({1, 2, 3});
      manager->RemoveChest(secret->GetMyChest());
      ASSERT_EQ(secret->GetMyChest(), nullptr);
    }
    const auto chest = HeldOpeningChest(c.chestSeconds, {{CurrencyType::Hint, 1}});
    auto* window = wm->OpenWindow<FastOpenChestWindow>();
    window->Initialize(chest);
    Run(1);
    Tap(window->GetParts().startSecretButton);
    Run(1);
    EXPECT_EQ(secret->GetMyChest(), nullptr) << c.name;
    ASSERT_EQ(Front(), ToastInfoWindow::WindowName) << c.name;
    auto* toast = dynamic_cast<ToastInfoWindow*>(wm->Front());
    EXPECT_EQ(toast->GetLabels().description->Text(), Localization::LocalizationManager::TranslateKey(c.text))
        << c.name;
    toast->OnBack();
    window->OnBack();
    Run(1);
    manager->RemoveChest(chest);
  }
}

}  // namespace
}  // namespace secret_views_test
