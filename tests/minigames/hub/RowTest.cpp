// The row of mini-game buttons: when it shows, which games are locked with the default unlock
// levels, the ticket badges, the attention pulse and the toast of a locked game.
#include "engine/prefs/PrefsStore.h"
#include "minigames/hub/MiniGamesRow.h"
#include "tests/minigames/hub/HubFixture.h"

namespace hub_test {
namespace {

using engine::PlayerPrefs;

// Builds a row with four game buttons on bare nodes and ties the starter to it; opened games and
// toast titles are collected in two lists, so no window is needed. Progress, wallet, tweens and
// remote settings come from the base fixture: a test changes those, refreshes the row and reads it
// back.
class RowTest : public HubFixture {
 public:
  RowTest() {
    engine::Node* node = ui.CreateRoot("Row");
    row = node->AddComponent<MiniGamesButtonsView>(tweens);
    std::vector<MiniGamesButtonsView::GameButton> buttons;
    // Slot goes in before Fortune although it unlocks later, so SortedGames() cannot pass by
    // echoing the order of this list.
    for (MiniGameType type : {MiniGameType::Lottery, MiniGameType::Memo, MiniGameType::Slot, MiniGameType::Fortune}) {
      engine::Node* b = node->CreateChild(std::string(ToString(type)));
      MiniGamesButtonsView::GameButton g;
      g.type = type;
      g.button = b->AddComponent<engine::Button>();
      g.lock = b->CreateChild("Lock");
      g.icon = b->CreateChild("Icon");
      g.title = b->CreateChild("Title")->AddComponent<engine::Label>();
      // The count label must stay a direct child of the badge node, because Badge() reads the
      // active flag of the label's parent.
      g.counter = b->CreateChild("Badge")->CreateChild("Count")->AddComponent<engine::Label>();
      buttons.push_back(g);
    }
    row->SetProgress(progress.get());
    row->SetWallet(&wallet);
    row->SetButtons(buttons);
    starter = node->AddComponent<MiniGamesStarter>();
    starter->SetRow(row);
    starter->SetOpener([this](MiniGameType game, GameType type) { opened.emplace_back(game, type); });
    starter->ShowToast = [this](const std::string& title, const std::string&, const std::string&) {
      toasts.push_back(title);
    };
  }
  const MiniGamesButtonsView::GameButton& Button(MiniGameType type) const {
    for (const auto& b : row->Buttons())
      if (b.type == type) return b;
    throw std::out_of_range("no button");
  }
  bool Badge(MiniGameType type) const { return Button(type).counter->GetNode().Parent()->ActiveSelf(); }
  // Keeps the completed count and the last finished level in step: Finish(5) completes five levels
  // and stores 4, the zero-based number of the fifth.
  void Finish(int levels) {
    CompleteLevels(levels);
    ProgressManager::SaveLastFinishedLevel(levels - 1);
  }
  // 120 steps of 1/60 s make two seconds of tween time, enough for a pulse to run out.
  void Settle() {
    for (int i = 0; i < 120; ++i) tweens.Update(1 / 60.0f, 1 / 60.0f);
  }
  MiniGamesButtonsView* row = nullptr;
  MiniGamesStarter* starter = nullptr;
  std::vector<std::pair<MiniGameType, GameType>> opened;
  std::vector<std::string> toasts;
};

TEST_F(RowTest, LocksFollowTheDefaultUnlockLevels) {
  struct Case {
    int completed;
    bool home;
    bool shown;
    std::vector<MiniGameType> unlocked;
  };
  using M = MiniGameType;
  // The lottery unlocks at 4 completed levels, memo at 5, the wheel at 7 and the slot at 8. The
  // home screen shows the row from the first level on, even with all four games still locked.
  const Case cases[] = {
      {0, true, false, {}},
      {1, true, true, {}},
      {3, false, false, {}},  // the win screen's row waits for level 4
      {4, false, true, {M::Lottery}},
      {5, true, true, {M::Lottery, M::Memo}},
      {7, true, true, {M::Lottery, M::Memo, M::Fortune}},
      {8, true, true, {M::Lottery, M::Memo, M::Slot, M::Fortune}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.completed);
    CompleteLevels(c.completed);
    row->SetHomeScreen(c.home);
    row->UpdateView();
    EXPECT_EQ(row->IsShown(), c.shown);
    for (M type : {M::Lottery, M::Memo, M::Slot, M::Fortune}) {
      const bool unlocked = std::find(c.unlocked.begin(), c.unlocked.end(), type) != c.unlocked.end();
      EXPECT_EQ(row->IsUnlocked(type), unlocked) << ToString(type);
      // For a hidden row (0 and 3 completed levels) only IsUnlocked() is compared, not the lock
      // nodes.
      if (c.shown) {
        EXPECT_EQ(Button(type).lock->ActiveSelf(), !unlocked) << ToString(type);
      }
    }
  }
  // Sorted by unlock level, 4, 5, 7, 8, which puts the wheel ahead of the slot.
  EXPECT_EQ(row->SortedGames(), (std::vector<M>{M::Lottery, M::Memo, M::Fortune, M::Slot}));
}

// No level is completed here, so the lottery, still at its default level, stays locked. The new
// settings count without an UpdateView() in between.
TEST_F(RowTest, AnUnlockLevelOfZeroOrLessNeedsNothing) {
  env.Remote("mgame_slot_show", "0");
  env.Remote("mgame_memo_show", "-3");
  EXPECT_TRUE(row->IsUnlocked(MiniGameType::Slot));
  EXPECT_TRUE(row->IsUnlocked(MiniGameType::Memo));
  EXPECT_FALSE(row->IsUnlocked(MiniGameType::Lottery));
}

TEST_F(RowTest, CountersAndTheWeekdayUnlock) {
  CompleteLevels(5);
  row->SetHomeScreen(true);
  struct Case {
    int memo;
    bool badge;
    const char* text;
  };
  // The text is capped above 99: 100 and 150 both read "99+", while 99 is printed as it is. At
  // zero the badge node is hidden, yet the label is still set to "0".
  for (const Case& c : {Case{150, true, "99+"}, Case{100, true, "99+"}, Case{99, true, "99"}, Case{0, false, "0"}}) {
    wallet.SetPrefs(CurrencyType::Memo, c.memo);
    row->UpdateView();
    EXPECT_EQ(Badge(MiniGameType::Memo), c.badge) << c.memo;
    EXPECT_EQ(Button(MiniGameType::Memo).counter->Text(), c.text);
  }
  // Five completed levels leave the wheel, due at 7, locked despite its three tickets.
  wallet.SetPrefs(CurrencyType::Wheel, 3);
  row->UpdateView();
  EXPECT_FALSE(Badge(MiniGameType::Fortune)) << "a locked game shows no tickets";
  // The flag has to be stored before the ticket is added: that wallet event is the only refresh
  // here, and the badge depends on the unlock. The count then reads 3 + 1 = 4.
  PlayerPrefs::SetInt("unlocked_mg_Wheel", 1);
  wallet.AddCurrencyCount(CurrencyType::Wheel, 1, false);  // the row refreshes on the wallet's events
  EXPECT_TRUE(row->IsUnlocked(MiniGameType::Fortune)) << "a weekday wheel ticket unlocks the wheel before level 7";
  EXPECT_TRUE(Badge(MiniGameType::Fortune));
  EXPECT_EQ(Button(MiniGameType::Fortune).counter->Text(), "4");
}

// With four levels completed the lottery is the one open game, so the slot press must end in a
// toast and leave the opened list empty.
TEST_F(RowTest, APressOpensAnUnlockedGameAndToastsALockedOne) {
  CompleteLevels(4);
  starter->Initialize(nullptr, GameType::Regular);
  Button(MiniGameType::Slot).button->OnClick.Invoke();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(toasts, std::vector<std::string>{"mg_popup_locked"});
  Button(MiniGameType::Lottery).button->OnClick.Invoke();
  EXPECT_EQ(opened, (std::vector<std::pair<MiniGameType, GameType>>{{MiniGameType::Lottery, GameType::Regular}}));
}

TEST_F(RowTest, PulseEveryIntervalTheNextUnlockedGame) {
  env.Remote("mg_animation_interval", "5");
  row->UpdateView();
  struct Case {
    int finished;
    // 0 means the next unlocked game in sorted order after the last pulsed one; another number
    // asks for that game, and nothing pulses if it is locked.
    int target;
    int lastBefore;
    int lastAfter;  // the stored last pulsed game afterwards
  };
  const Case cases[] = {
      {5, 0, 1, 2},  // the fifth level: after the lottery comes memo
      {6, 0, 2, 2},  // not a multiple of 5: nothing
      {5, 0, 2, 1},  // after memo the wheel and the slot are locked: round to the lottery
      {5, 3, 1, 1},  // the slot asked for but locked: nothing
      {5, 2, 1, 2},  // memo asked for
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.finished) + " " + std::to_string(c.target));
    env.Remote("mg_animation_for", std::to_string(c.target));
    Finish(c.finished);
    // Written anew for each case, since the pulse of the case before has moved it.
    PlayerPrefs::SetInt(MiniGamesButtonsView::LastAnimatedKey, c.lastBefore);
    row->PlayAnimation();
    Settle();
    EXPECT_EQ(PlayerPrefs::GetInt(MiniGamesButtonsView::LastAnimatedKey, -1), c.lastAfter);
  }
  // Level 6 did nothing with an interval of 5; with 0 it pulses, and the stored game moves from 1
  // to 2.
  env.Remote("mg_animation_interval", "0");
  env.Remote("mg_animation_for", "0");
  Finish(6);
  PlayerPrefs::SetInt(MiniGamesButtonsView::LastAnimatedKey, 1);
  row->PlayAnimation();
  Settle();
  EXPECT_EQ(PlayerPrefs::GetInt(MiniGamesButtonsView::LastAnimatedKey, -1), 2) << "an interval below 2 pulses every level";
  EXPECT_EQ(Button(MiniGameType::Memo).icon->LocalScale().x, 1.0f) << "the pulse ends at its size";
}

}  // namespace
}  // namespace hub_test
