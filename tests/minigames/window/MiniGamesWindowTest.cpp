// The mini-games window as the game builds it, with its real host and games: what the play button
// shows and what a press takes from the wallet before the game starts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/render/SpriteLibrary.h"
#include "minigames/hub/MiniGamesList.h"
#include "minigames/hub/MiniGamesManager.h"
#include "minigames/hub/MiniGamesWindow.h"
#include "minigames/lottery/MGLottery.h"
#include "minigames/wheel/MGFortune.h"
#include "foundation/utilities/IEnumerableExtensions.h"
#include "tests/minigames/wheel/MiniGameFixture.h"

namespace minigames_test {
namespace {

// Drives the mini-games window by taps and the back key, then compares the badge, the wallet and
// the game state. The fixture supplies what the window draws with: a small software renderer, one
// sprite per currency and the shop settings bound into the container. Open sets up and shows a
// window and returns its host; Close leaves it and clears the popups, so a loop can open the next
// game in the same fixture. Wallet uses and store requests are collected in lists, which a test
// running several cases must empty between them.
class MiniGamesWindowTest : public MiniGameFixture {
 public:
  MiniGamesWindowTest() {
    renderer = engine::Renderer::CreateSoftware(8, 8);
    sprites = std::make_unique<engine::SpriteLibrary>(*renderer);
    dot = engine::DrawShape(4, 4, {});
    // One drawing serves for all five currencies, because the tests identify an icon by its Sprite
    // pointer and not by its pixels.
    for (CurrencyType t : {CurrencyType::Coin, CurrencyType::Wheel, CurrencyType::Loto, CurrencyType::Slot,
                           CurrencyType::Memo})
      icons[t] = sprites->Add(ShopConfig::SpriteName(t), dot.get());
    shopConfig = std::make_unique<ShopConfig>(sprites.get());
    container.Bind(*shopConfig);
    MiniGames::RegisterTemplateComponents(registry, tweens, *templates, [] { return false; });
    subs += wallet.OnCurrencyUsed.Subscribe([this](CurrencyType t, int n) { used.emplace_back(t, n); });
  }

  // Opens the window on a game as the screen flow does, and lets it finish showing.
  MiniGamesManager* Open(MiniGameType type, GameType how) {
    // A null result means the window was not found or its manager is of another type, so callers
    // assert on it before using the host.
    auto* window = wm->GetWindow<MiniGamesWindow>();
    if (!window) return nullptr;
    window->Initialize(type, "main", false, how);
    wm->ShowWindow(window, false);
    Settle();
    auto* host = dynamic_cast<MiniGamesManager*>(window->Manager());
    // Replaces the store callback with a recorder: a refused press then leaves its placement name
    // in stores, to be compared after the tap.
    if (host) host->OpenStore = [this](const std::string& placement) { stores.push_back(placement); };
    return host;
  }
  // "free:<n>", "coins:<n>" or "none": the badge the play button shows.
  static std::string Badge(const MiniGamesManager& host) {
    // The free-play part is looked at first, so it would win if both were active. The number is
    // the text on the button: two tickets read as "free:2".
    const MiniGamesManager::Parts& p = host.GetParts();
    if (p.playButtonFreePlay->ActiveInHierarchy()) return "free:" + p.freePlayCountText->Text();
    if (p.playButtonTickets->ActiveInHierarchy()) return "coins:" + p.ticketsPlayCountText->Text();
    return "none";
  }
  void Close() {
    // Lets running work finish before leaving; the second Settle lets the closing finish, and
    // ContinueAll then dismisses any popup that would otherwise stand in front of the next case.
    Settle();
    if (auto* window = wm->GetWindow<MiniGamesWindow>()) window->OnBack();
    Settle();
    ContinueAll();
  }

  // Members are destroyed in reverse order, so shopConfig goes before the sprite library it points
  // to, and the library before its renderer.
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::SpriteLibrary> sprites;
  engine::SurfacePtr dot;
  std::map<CurrencyType, const engine::Sprite*> icons;
  std::unique_ptr<ShopConfig> shopConfig;
  std::vector<std::pair<CurrencyType, int>> used;
  std::vector<std::string> stores;
};

// Each row fixes the wallet, opens the wheel and presses play once. The press must cost one
// ticket, the coin price or nothing, and the start event must appear just when the game starts.
TEST_F(MiniGamesWindowTest, APlayIsPaidOnceAndThenTheGameStarts) {
  struct Case {
    const char* name;
    GameType how;
    int tickets;
    int coins;
    std::string badge;  // before the press
    int ticketsAfter;
    int coinsAfter;
    size_t payments;  // wallet uses
    bool starts;
    std::vector<std::string> stores;
  };
  // With a price of 50, 500 coins leave 450, and 49 fall one short. The forced visit has only 10
  // coins and no ticket, so its start can only come from the free play.
  const Case cases[] = {
      {"a ticket", GameType::Regular, 2, 500, "free:2", 1, 500, 1, true, {}},
      {"coins", GameType::Regular, 0, 500, "coins:50", 0, 450, 1, true, {}},
      {"the forced visit's free play", GameType::Force, 0, 10, "free:1", 0, 10, 0, true, {}},
      {"refused: too few coins", GameType::Regular, 0, 49, "coins:50", 0, 49, 0, false, {"wheel_button"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wallet.SetPrefs(CurrencyType::Wheel, c.tickets);
    wallet.SetPrefs(CurrencyType::Coin, c.coins);
    // Emptied after the wallet is set and before the window opens, so the counts below belong to
    // this row alone.
    used.clear();
    stores.clear();
    backend.events.clear();
    MiniGamesManager* host = Open(MiniGameType::Fortune, c.how);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->MiniGame(), nullptr);
    EXPECT_EQ(Badge(*host), c.badge);
    PopupFixture::Tap(host->GetParts().playButton);
    Frame();
    EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Wheel), c.ticketsAfter);
    EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Coin), c.coinsAfter);
    EXPECT_EQ(used.size(), c.payments);
    EXPECT_EQ(host->MiniGame()->GameState(), c.starts ? GameState::IsPlaying : GameState::ReadyToPlay);
    EXPECT_EQ(Events("app_game_wheel_start").size(), c.starts ? 1u : 0u);
    EXPECT_EQ(stores, c.stores);
    if (!c.starts) {
      EXPECT_EQ(Badge(*host), c.badge) << "a refused play changes nothing on the button";
    }
    // In the refused row this press is simply refused again. The stores list is compared before
    // it, since a second refusal may ask for the store once more.
    PopupFixture::Tap(host->GetParts().playButton);  // a second press while the wheel turns takes nothing
    Frame();
    EXPECT_EQ(used.size(), c.payments);
    Close();
  }
}

TEST_F(MiniGamesWindowTest, TheFreePlayBadgeShowsTheOpenGamesTicket) {
  const struct {
    MiniGameType game;
    CurrencyType ticket;
  } cases[] = {{MiniGameType::Lottery, CurrencyType::Loto},
               {MiniGameType::Memo, CurrencyType::Memo},
               {MiniGameType::Slot, CurrencyType::Slot},
               {MiniGameType::Fortune, CurrencyType::Wheel}};
  for (const auto& c : cases) {
    SCOPED_TRACE(ToString(c.game));
    wallet.SetPrefs(c.ticket, 3);
    MiniGamesManager* host = Open(c.game, GameType::Regular);
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(Badge(*host), "free:3");
    ASSERT_NE(host->GetParts().freePlayIcon, nullptr);
    EXPECT_EQ(host->GetParts().freePlayIcon->GetSprite(), icons[c.ticket]);
    Close();
    // Back to zero, so that a badge reading the wrong currency cannot find this game's 3 tickets
    // in a later round.
    wallet.SetPrefs(c.ticket, 0);
  }
}

// The back key during a spin: the player leaves as asked, and the spin's prize shows over the
// screen below, booked once.
TEST_F(MiniGamesWindowTest, LeavingDuringASpinClosesTheWindowAndShowsThePrize) {
  wallet.SetPrefs(CurrencyType::Wheel, 1);
  MiniGamesManager* host = Open(MiniGameType::Fortune, GameType::Regular);
  ASSERT_NE(host, nullptr);
  auto* wheel = dynamic_cast<MGFortune*>(host->MiniGame());
  ASSERT_NE(wheel, nullptr);
  // Angle 100 gives (100 + 18) / 36 = 3.28, clear of a sector edge, so the nudge of 10 is not
  // needed. The nearest centre is the third, and 10 - 3 = 7.
  wheel->SetRandom([] { return 100.0f; }, [] { return 10; });  // stops on sector 7
  bool dealt = false;
  // The deal is random, so seeds are tried until sector 7 holds a single Loto. The loop stops
  // before another PrepareGame, which leaves the matching deal on the wheel for the press.
  for (uint32_t seed = 1; seed < 500 && !dealt; ++seed) {
    IEnumerableExtensions::SetSeed(seed);
    wheel->PrepareGame();
    dealt = wheel->CurrentRewards().at(7).EqualsRewards({CurrencyType::Loto, 1});
  }
  ASSERT_TRUE(dealt);
  const int before = wallet.GetCurrencyCount(CurrencyType::Loto);
  PopupFixture::Tap(host->GetParts().playButton);
  Run(1);
  ASSERT_TRUE(wheel->IsSpinning());
  // The close button takes no taps while the wheel turns; the back key leaves.
  wm->GetWindow<MiniGamesWindow>()->OnBack();
  Settle();
  EXPECT_FALSE(wheel->IsSpinning());
  EXPECT_EQ(MiniGamesWindow::GameType(), MiniGameType::Empty) << "the window has closed";
  ASSERT_NE(Front(), nullptr) << "the prize shows";
  EXPECT_EQ(RegularCount(), "+1");
  // Checked while the popup still shows: the prize is in the wallet before the player continues.
  // The same check after ContinueAll proves that dismissing it adds nothing.
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Loto) - before, 1);
  EXPECT_EQ(ContinueAll(), 1);
  EXPECT_EQ(wm->Front(), nullptr);
  EXPECT_EQ(wallet.GetCurrencyCount(CurrencyType::Loto) - before, 1) << "booked once";
}

// The same for the lottery's half second between the third pick and its popup.
TEST_F(MiniGamesWindowTest, LeavingBeforeTheLotterysPopupClosesTheWindowAndShowsThePicks) {
  wallet.SetPrefs(CurrencyType::Loto, 1);
  MiniGamesManager* host = Open(MiniGameType::Lottery, GameType::Regular);
  ASSERT_NE(host, nullptr);
  auto* lottery = dynamic_cast<MGLottery*>(host->MiniGame());
  ASSERT_NE(lottery, nullptr);
  PopupFixture::Tap(host->GetParts().playButton);
  Run(3);  // the preview and the shuffle
  // Taken after the shuffle, so the growth seen below comes from the three picks.
  const size_t before = added.size();
  for (int cell : {0, 4, 8}) lottery->OnClick(cell);
  ASSERT_GT(added.size(), before) << "the picks are booked at the third";
  const size_t booked = added.size();
  // Stays inside the half second before the popup, so the menu button is pressed with the picks
  // booked but not yet shown.
  Run(0.2f);
  ASSERT_EQ(Front(), nullptr) << "no popup yet";
  PopupFixture::Tap(host->GetParts().menuButton);
  Settle();
  EXPECT_EQ(MiniGamesWindow::GameType(), MiniGameType::Empty) << "the window has closed";
  ASSERT_NE(Front(), nullptr) << "the picks show";
  // The picks are not fixed by a seed here, so the test asks for at least one popup and not an
  // exact number.
  EXPECT_GE(ContinueAll(), 1);
  EXPECT_EQ(wm->Front(), nullptr);
  EXPECT_EQ(added.size(), booked) << "the popup books nothing more";
  // Leaving in the middle of the wait must not keep the screen below locked against input.
  EXPECT_TRUE(screen.IsInteractable());
}

}  // namespace
}  // namespace minigames_test
