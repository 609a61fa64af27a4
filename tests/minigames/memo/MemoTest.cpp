// The memo: its reward list, the board's pairs, the tries and the extra-tries window's payments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"
#include "foundation/utilities/IEnumerableExtensions.h"
#include "minigames/memo/BuyExtraTriesWindow.h"
#include "minigames/memo/MGMemo.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/shop/support/RemoteFixture.h"
#include "tests/shop/wallet/WalletFakes.h"

namespace memo_test {
namespace {

using Reward = MGMemo::Reward;

// Rewards come out in the order of the text, and an entry that doesn't parse is dropped without
// spoiling the rest. A fraction is refused before the coin factor is applied: 0.50 times 50 would
// be a whole 25, yet "3-0.50" gives nothing.
TEST(MemoRewardsTest, ParseKeepsGrantableWholeCounts) {
  struct Case {
    const char* text;
    // Multiplies coin entries only: with 50, "3-2" becomes 100 coins, while "11-3" stays at 3.
    int delta;
    std::vector<Reward> rewards;
  };
  // 50000000 times 50 is 2500000000, above this limit, so the coins are cut to it. A written count
  // already above it, such as 3000000000, drops the entry instead.
  const int32_t max = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {"0-1,0-2,1-1,1-2,2-1,2-2,3-0.25,3-0.50,3-1,4-1,5-1,6-1,9-1,10-1", 50,
       {{CurrencyType::Back, 1}, {CurrencyType::Back, 2}, {CurrencyType::Hint, 1}, {CurrencyType::Hint, 2},
        {CurrencyType::Shuffle, 1}, {CurrencyType::Shuffle, 2}, {CurrencyType::Coin, 50}, {CurrencyType::Wheel, 1},
        {CurrencyType::Loto, 1}, {CurrencyType::Slot, 1}, {CurrencyType::Chest, 1}, {CurrencyType::Card, 1}}},
      {"3-2, 11-3 ,7-1", 50, {{CurrencyType::Coin, 100}, {CurrencyType::Switch, 3}, {CurrencyType::Memo, 1}}},
      {"3-50000000", 50, {{CurrencyType::Coin, max}}},  // coins saturate
      {"1-0,1--2,1-3000000000,99-1,-1-1,x-1,1-x,1,,1-1-1", 50, {}},
      {"3-1", 0, {}},  // a coin reward worth nothing is no reward
  };
  for (const Case& c : cases) EXPECT_EQ(MGMemo::ParseRewards(c.text, c.delta), c.rewards) << c.text;
}

// A side of 4 gives 16 tiles, or 8 pairs, so eight ids are used for one pair each. With three ids
// the pairs run 1, 2, 3, 1, 2, 3, 1, 2: three pairs of 1 and of 2, but two of 3, hence 6, 6 and 4
// tiles.
TEST(MemoBoardTest, PairsTakeTheIdsInOrderAndRepeatThem) {
  std::vector<int> eight{10, 11, 12, 13, 14, 15, 16, 17};
  std::vector<int> values = MGMemo::PairValues(4, eight);
  ASSERT_EQ(values.size(), 16u);
  std::map<int, int> count;
  for (int v : values) ++count[v];
  for (int id : eight) EXPECT_EQ(count[id], 2) << id;
  count.clear();
  for (int v : MGMemo::PairValues(4, {1, 2, 3})) ++count[v];
  EXPECT_EQ(count, (std::map<int, int>{{1, 6}, {2, 6}, {3, 4}})) << "ids again from the first after the last";
  EXPECT_TRUE(MGMemo::PairValues(4, {}).empty());
}

// Runs the real game on a hand-built 4 by 4 board. The two windows are replaced by callbacks: the
// extra-tries one keeps its three answers for the test to give later, and the reward one records
// the prize and takes it at once.
class MemoTest : public ::testing::Test {
 public:
  static constexpr float kDt = 1 / 60.0f;
  MemoTest() {
    // Fixes the deal and the reward drawn, so a failing run can be repeated.
    IEnumerableExtensions::SetSeed(7);
    engine::Node* root = ui.CreateRoot("Memo");
    root->AddComponent<engine::Canvas>()->ApplyScreen(1080, 1920);
    MGMemo::Parts parts;
    parts.triesText = root->CreateChild("Tries")->AddComponent<engine::Label>();
    parts.timerText = root->CreateChild("Timer")->AddComponent<engine::Label>();
    engine::Node* board = root->CreateChild("Board");
    parts.view = board->AddComponent<MGMemo::View>(tweens);
    for (int i = 0; i < 16; ++i) {
      engine::Node* cell = board->CreateChild("Cell" + std::to_string(i));
      MGMemo::View::Cell c;
      c.Clicker = cell->AddComponent<engine::Button>();
      c.High = cell->CreateChild("High")->AddComponent<engine::Image>();
      c.Holder = cell->CreateChild("Holder");
      c.Icon = c.Holder->CreateChild("Icon")->AddComponent<engine::Image>();
      parts.view->Cells.push_back(c);
    }
    // Eight pictures for 16 tiles: each one is on the board exactly twice, which Pair() and Miss()
    // count on to find their tiles.
    parts.ids = {0, 1, 2, 3, 4, 5, 6, 7};
    memo = root->AddComponent<MGMemo>(tweens);
    memo->SetParts(parts);
    memo->OpenExtraTries = [this](std::function<void()> c, std::function<void()> r, std::function<void()> x) {
      ++extraTries;
      onContinue = std::move(c);
      onRestart = std::move(r);
      onCancel = std::move(x);
    };
    // Calling taken() here is what lets the game end; the reward is recorded first.
    memo->OpenReward = [this](Reward reward, std::function<void()> taken) {
      won.push_back(reward);
      taken();
    };
    ui.Update(0);
  }
  // The destructor body runs before the members go, so the tweens are stopped while the nodes they
  // move still exist.
  ~MemoTest() override { tweens.KillAll(); }
  void Run(float seconds) {
    // The small margin keeps rounding in the summed steps from adding an extra frame.
    for (float t = 0; t < seconds - 1e-4f; t += kDt) {
      tweens.Update(kDt, kDt);
      ui.Update(kDt);
    }
  }
  // A play with its preview over.
  void Play() {
    memo->StartGame();
    // Tiles are shown first; the extra half second covers the turn back to face down, after which
    // picks count.
    Run(MGMemo::DURATION_MEMORY_SHOW + 0.5f);
  }
  // Two tiles of different pictures / of the same picture that are still on the board.
  std::pair<int, int> Miss() const {
    // Reads the dealt values directly, so a test can miss or match on purpose whatever the seed
    // dealt. Opened tiles are skipped, so a pair that is still turning back is not offered again.
    const auto& v = memo->Values();
    for (int a = 0; a < 16; ++a)
      for (int b = a + 1; b < 16; ++b)
        if (v[a] != v[b] && !Cell(a).Opened && !Cell(b).Opened) return {a, b};
    // No such pair is left; a test must not pass this on to Turn().
    return {-1, -1};
  }
  std::pair<int, int> Pair() const {
    const auto& v = memo->Values();
    for (int a = 0; a < 16; ++a)
      for (int b = a + 1; b < 16; ++b)
        if (v[a] == v[b] && !Cell(a).Opened && !Cell(b).Opened) return {a, b};
    return {-1, -1};
  }
  const MGMemo::View::Cell& Cell(int i) const { return memo->GetParts().view->Cells[static_cast<size_t>(i)]; }
  // Both clicks come with no time between them, so the try is spent before any tween has moved.
  void Turn(std::pair<int, int> tiles) {
    memo->OnClickCell(tiles.first);
    memo->OnClickCell(tiles.second);
  }

  RemoteEnv env;
  engine::UiSystem ui;
  engine::TweenManager tweens;
  MGMemo* memo = nullptr;
  int extraTries = 0;
  // The answers handed to the extra-tries window; they are empty until it has opened once.
  std::function<void()> onContinue, onRestart, onCancel;
  std::vector<Reward> won;
};

// The twelve tries go as one mixed pair, one match, nine misses and a last miss.
TEST_F(MemoTest, TwelveTriesThenTheExtraTriesWindow) {
  Play();
  EXPECT_EQ(memo->GameState(), GameState::IsPlaying);
  EXPECT_EQ(memo->TryCount(), 12);
  memo->OnClickCell(3);
  memo->OnClickCell(3);
  EXPECT_EQ(memo->TryCount(), 12) << "the same face-up tile twice costs nothing";
  // Tile 3 is still face up, so this must be some other tile. Whether it happens to match or not,
  // the pair costs one try.
  memo->OnClickCell(Miss().first == 3 ? Miss().second : Miss().first);
  EXPECT_EQ(memo->TryCount(), 11);
  // The turn (0.45 s) and the shake (0.5 s) of a wrong pair fit into this second, so its tiles can
  // be picked again.
  Run(1);
  Turn(Pair());
  EXPECT_EQ(memo->TryCount(), 10) << "a match costs a try too";
  for (int i = 0; i < 9; ++i) {
    Turn(Miss());
    Run(1);
  }
  EXPECT_EQ(memo->TryCount(), 1);
  EXPECT_EQ(extraTries, 0);
  // No time runs after this turn: the window must open within the second click.
  Turn(Miss());
  EXPECT_EQ(extraTries, 1) << "the 12th pair with tiles left opens the window at once";
  // Continuing adds the default five tries to the zero that are left, on the same board.
  onContinue();
  EXPECT_EQ(memo->TryCount(), 5);
  EXPECT_TRUE(won.empty());
}

// Four misses and eight matches use exactly twelve tries and clear all 16 tiles, so running out
// and winning fall on the same click. The win has to be looked at first.
TEST_F(MemoTest, TheLastPairOnTheLastTryWins) {
  Play();
  for (int i = 0; i < 4; ++i) {
    Turn(Miss());
    Run(1);
  }
  // Matches need no wait in between: the next tiles can be clicked while the last pair is still
  // turning.
  for (int i = 0; i < 8; ++i) Turn(Pair());
  EXPECT_EQ(memo->TryCount(), 0);
  EXPECT_EQ(extraTries, 0) << "a cleared board needs no more tries";
  EXPECT_TRUE(won.empty()) << "the reward waits for the last pair and half a second";
  Run(2);
  ASSERT_EQ(won.size(), 1u);
  EXPECT_EQ(won[0], memo->ChosenReward());
  EXPECT_GE(won[0].second, 1);
  EXPECT_EQ(memo->GameState(), GameState::ReadyToPlay) << "the game ends once the reward is taken";
}

// Twelve misses use up the tries with the whole board still to find; the restart answer then deals
// again without leaving the playing state.
TEST_F(MemoTest, RestartDealsAFreshBoardWithFullTries) {
  Play();
  for (int i = 0; i < 12; ++i) {
    Turn(Miss());
    Run(1);
  }
  ASSERT_EQ(extraTries, 1);
  onRestart();
  EXPECT_EQ(memo->TryCount(), 12);
  EXPECT_EQ(memo->GameState(), GameState::IsPlaying);
  // A restart has its own preview, so it needs the same wait as Play().
  Run(MGMemo::DURATION_MEMORY_SHOW + 0.5f);
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(Cell(i).Opened);
  onCancel();  // the old window's cancel after a restart ends that game
  EXPECT_EQ(memo->GameState(), GameState::ReadyToPlay);
}

// The limits are tested on both sides: 1 and 999 starting tries are kept, 0 and 1000 become 12.
// Extra tries of 0 or 5000 become 5, and a price may be 0 but not negative, too high or a word.
TEST_F(MemoTest, TriesSettingsOutsideTheirRangeFallBackToTheDefault) {
  struct Case {
    const char* key;
    const char* text;
    // One float serves both kinds of setting; the whole numbers used here are exact in it.
    float read;  // what the game gets
    bool reported;
  };
  const Case cases[] = {
      {"mew_memo_tries_start", "20", 20, false},
      {"mew_memo_tries_start", "1", 1, false},
      {"mew_memo_tries_start", "0", 12, true},
      {"mew_memo_tries_start", "-3", 12, true},
      {"mew_memo_tries_start", "999", 999, false},
      {"mew_memo_tries_start", "1000", 12, true},
      {"mew_memo_tries_start", "2147483647", 12, true},
      {"mew_memo_tries_add", "1", 1, false},
      {"mew_memo_tries_add", "0", 5, true},
      {"mew_memo_tries_add", "-1", 5, true},
      {"mew_memo_tries_add", "5000", 5, true},
      {"mew_memo_tries_price", "0", 0, false},
      {"mew_memo_tries_price", "1.5", 1.5f, false},
      {"mew_memo_tries_price", "-0.5", 0.5f, true},
      {"mew_memo_tries_price", "20000", 0.5f, true},
      {"mew_memo_tries_price", "lots", 0.5f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.text);
    env.Remote(c.key, c.text);
    const std::string line = "Invalid " + std::string(c.key) + ", return to default";
    // The log keeps the lines of earlier cases with the same key, so what counts is whether the
    // number grows.
    const int before = env.Lines(line);
    const std::string key = c.key;
    if (key == "mew_memo_tries_price") {
      EXPECT_FLOAT_EQ(RemoteConfigManager::GetFloat(RemoteKey::mew_memo_tries_price), c.read);
    } else if (key == "mew_memo_tries_add") {
      EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::mew_memo_tries_add), static_cast<int>(c.read));
    } else {
      // The starting tries are checked through the game itself, which reads the setting when it
      // prepares a board.
      memo->PrepareGame();
      EXPECT_EQ(memo->TryCount(), static_cast<int>(c.read)) << "a board starts with that many tries";
    }
    EXPECT_EQ(env.Lines(line) > before, c.reported);
    // Puts the default back, so that a bad value doesn't reach the next case.
    env.Remote(c.key, key == "mew_memo_tries_price" ? "0.5" : key == "mew_memo_tries_add" ? "5" : "12");
  }
}

// The shake moves a tile's holder, and a restart can come in the middle of it. If the old tween
// went on, or the holder kept its offset, the new board would show a tile out of place.
TEST_F(MemoTest, ANewBoardStopsTheWrongPairShakeAndPutsTheTilesBack) {
  Play();
  std::pair<int, int> last{-1, -1};
  for (int i = 0; i < 12; ++i) {
    // The wait comes before each turn but the first, so that no time has passed since the 12th
    // pair when the loop ends.
    if (i > 0) Run(1);
    last = Miss();
    Turn(last);
  }
  ASSERT_EQ(extraTries, 1) << "the window opens while the 12th pair still shakes";
  // 0.6 s is 0.15 s into the shake, which lasts until 0.95 s.
  Run(0.6f);  // the turn (0.45 s) is over, the shake (0.5 s) runs
  const float shaken = Cell(last.first).Holder->LocalPosition().x;
  // Makes sure the tile really has moved; otherwise the zero positions below would prove nothing.
  ASSERT_GT(std::abs(shaken), 0.5f) << "the tile is off its place mid-shake";
  onRestart();
  // Checked without running a frame: the restart itself must put the holders back.
  for (int i : {last.first, last.second}) {
    const engine::Vector3 p = Cell(i).Holder->LocalPosition();
    EXPECT_EQ(p.x, 0.0f) << i;
    EXPECT_EQ(p.y, 0.0f) << i;
  }
  // With the 0.6 s before, 1.8 s have passed since the 12th pair. A leftover step of the old turn
  // would show here as a moved tile or a hidden picture.
  Run(1.2f);  // past the end the old shake and its wait would have had
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(Cell(i).Holder->LocalPosition().x, 0.0f) << "tile " << i << " stays at its rest place";
    EXPECT_FLOAT_EQ(Cell(i).Icon->GetColor().a, 1.0f) << "tile " << i << " shows its picture in the new preview";
  }
  Run(MGMemo::DURATION_MEMORY_SHOW);
  EXPECT_EQ(memo->TryCount(), 12);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(Cell(i).Clicker->IsInteractable()) << i;
}

// ---- the extra-tries window ----

class ExtraTriesTest : public ::testing::Test {
 public:
  // The store is replaced by a recorder: it notes the placement and keeps the callback, so the
  // test decides when the store closes and whether something was bought.
  ExtraTriesTest() {
    engine::Node* root = ui.CreateRoot("Window");
    window = root->AddComponent<BuyExtraTriesWindow>(tweens);
    window->SetWallet(&wallet);
    window->OpenStore = [this](const std::string& placement, std::function<void(bool)> closed) {
      stores.push_back(placement);
      storeClosed = std::move(closed);
    };
  }
  ~ExtraTriesTest() override { tweens.KillAll(); }
  // Clears the answers but not the list of stores, which a test has to clear itself.
  void Open() {
    log.clear();
    window->Initialize([this] { log.push_back("continue"); }, [this] { log.push_back("restart"); },
                       [this] { log.push_back("cancel"); });
  }
  RemoteEnv env;
  FakeChests chests;
  FakeCollections collections{3};
  // Takes both fakes in its constructor, so they must be declared above it: members are built in
  // the order they are declared.
  ShopContainer wallet{collections, chests};
  engine::UiSystem ui;
  engine::TweenManager tweens;
  BuyExtraTriesWindow* window = nullptr;
  std::vector<std::string> log;
  std::vector<std::string> stores;
  std::function<void(bool)> storeClosed;
};

// Continuing is paid in coins alone: three tickets don't help with 49 coins. A restart takes a
// ticket first and leaves the 500 coins alone, and costs 50 coins without one. When short, nothing
// is taken and the store opens with a placement naming the button.
TEST_F(ExtraTriesTest, PaysWholePricesOrSendsToTheStore) {
  struct Case {
    const char* name;
    bool restart;
    int tickets;
    int coins;
    std::vector<std::string> log;
    int ticketsAfter;
    int coinsAfter;
    std::vector<std::string> stores;
  };
  const Case cases[] = {
      {"continue for 50", false, 0, 60, {"continue"}, 0, 10, {}},
      {"continue short", false, 3, 49, {}, 3, 49, {"memo_continue"}},
      {"restart with a ticket", true, 1, 500, {"restart"}, 0, 500, {}},
      {"restart with coins", true, 0, 50, {"restart"}, 0, 0, {}},
      {"restart broke", true, 0, 49, {}, 0, 49, {"memo_restart"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stores.clear();
    wallet.SetPrefs(CurrencyType::Memo, c.tickets);
    wallet.SetPrefs(CurrencyType::Coin, c.coins);
    Open();
    EXPECT_EQ(window->TriesPrice(), 50);
    EXPECT_EQ(window->TicketPrice(), 50);
    if (c.restart)
      window->OnRestart(false);
    else
      window->OnContinue(false);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(stores, c.stores);
    EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Memo), c.ticketsAfter);
    EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), c.coinsAfter);
    // Closes this round before the next case initializes the same window again.
    window->OnHided();
  }
}

TEST_F(ExtraTriesTest, BackCancelsRightAwayAndAfterAStoreVisitStillShort) {
  wallet.SetPrefs(CurrencyType::Coin, 0);
  Open();
  window->OnBack();
  EXPECT_EQ(log, std::vector<std::string>{"cancel"});
  window->OnHided();

  Open();
  window->OnContinue(false);
  // Stops the test here if no store opened, since calling the empty callback below would throw.
  ASSERT_EQ(stores.size(), 1u);
  storeClosed(false);  // nothing bought: still short, the window waits
  EXPECT_EQ(stores.size(), 1u) << "no second store from the retry";
  EXPECT_TRUE(log.empty());
  window->OnBack();
  EXPECT_EQ(log, std::vector<std::string>{"cancel"});
  window->OnHided();

  Open();
  window->OnContinue(false);
  // The coins arrive before the store reports back, as after a purchase. Even so the window spends
  // nothing by itself: the second press pays 50 of the 80 and leaves 30.
  wallet.SetPrefs(CurrencyType::Coin, 80);
  storeClosed(true);  // bought: nothing more until the next press
  EXPECT_TRUE(log.empty());
  window->OnContinue(false);
  EXPECT_EQ(log, std::vector<std::string>{"continue"});
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), 30);
}

}  // namespace
}  // namespace memo_test
