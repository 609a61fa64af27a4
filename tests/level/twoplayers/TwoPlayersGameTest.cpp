// A two-player game in the level controller with its windows from the shipped templates, on the
// software renderer and a manual clock: the start notice, turns and their windows, leaving and
// continuing, the result window, and what each of them leaves stored.
#include <cstdlib>

#include "level/howtoplay/HowToPlayWindows.h"
#include "level/twoplayers/TwoPlayersProgressManager.h"
#include "puzzle/view/PauseTilesAnimation.h"
#include "shell/windows/WindowsManager.h"
#include "tests/level/game/GameFixture.h"

namespace {

// Plays whole two-player games through the level controller, by taps and window buttons, and
// compares the rules, the front window and the stored progress. A test starts with
// StartTwoPlayers, closes the start notice with Back, and lets PlayATurn tap free tiles until the
// turn passes. Saves are settled before a test relies on the store, which is the same object the
// controller writes through. ResultViews and StartNoticeViews hold the checks that are run on both
// the phone and the tablet profile, and they read colours back from the frame that Render has just
// drawn.
class TwoPlayersGame : public GameFixture {
 protected:
  // Adds the two-player store to the base fixture's services, so that what the controller saves
  // can be read back through `stored`.
  GameManager::Deps LevelDeps() override {
    GameManager::Deps deps = GameFixture::LevelDeps();
    deps.services.twoPlayers = &stored;
    return deps;
  }
  // A game from the home page's button: level -1, no interstitial.
  void StartTwoPlayers() {
    level->StartGame(-1, Placement::main, Placement::main, true, GameMode::TwoPlayers, false);
    // A failed ASSERT leaves only this helper, not the calling test. The half second afterwards
    // lets the start notice come up.
    ASSERT_TRUE(RunUntil(GameManager::State::Playing)) << level->Errors();
    Run(0.5f);
  }
  TwoPlayersGameplay& Rules() { return *level->TwoPlayersRules(); }
  WindowsManager& Windows() { return level->Windows(); }
  template <class W>
  W* Front() {
    // Null when no window is open and also when the front one is of another class, so a null check
    // on the result tests which window is in front.
    return dynamic_cast<W*>(Windows().Front());
  }
  // Closes the front window with its back action and lets it go.
  void Back() {
    ASSERT_NE(Windows().Front(), nullptr);
    Windows().Front()->OnBack();
    Run(0.6f);
  }
  // A free tile that a tap at its centre reaches (no other tile drawn over it there).
  CellItem* Free() {
    // Being unblocked is not enough for a tap: the hit test at the tile's centre must give back
    // this same tile. Only tiles on the board's floors are considered, not the tops of returned
    // stacks, and the result is null when no tile qualifies.
    for (CellItem* v : level->TwoPlayersRenderer().CellItems())
      if (v->Cell->space == Cell::Space::Field && !v->Blocked &&
          level->TwoPlayersRenderer().GetItemByCollider(level->Touch()->TryHit(At(v))) == v)
        return v;
    return nullptr;
  }
  // Takes tiles until the turn passes.
  void PlayATurn() {
    const Turn before = Rules().GetTurn();
    // The cap of 10 taps keeps a turn that never passes from looping forever. After the first pick
    // the rules leave only the same picture open, so Free keeps finding copies of it until the
    // turn changes.
    for (int i = 0; i < 10 && Rules().GetTurn() == before && !Rules().Ended(); ++i) {
      CellItem* v = Free();
      ASSERT_NE(v, nullptr);
      Tap(v);
      Run(0.6f);
    }
  }
  void Render(const std::string& name) {
    ui->Render(*art.gfx);
    // The frame is drawn in any case, because PixelsNear reads it afterwards; only the PNG depends
    // on the environment variable.
    if (const char* dir = std::getenv("ZENDALO_SCREENSHOT_DIR"))
      art.gfx->SaveScreenshot(std::string(dir) + "/" + name + ".png");
  }
  // Pixels in the screen rectangle (y down) near a colour.
  int PixelsNear(engine::Color want, int x0, int y0, int x1, int y1) {
    int n = 0;
    // Steps by 2 both ways, so about one pixel in four is looked at: a count of 2000 stands for an
    // area of roughly 8000 pixels. The right and bottom edges are exclusive, and each channel may
    // be off by less than 30 out of 255.
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2) {
        const engine::Color32 c = art.gfx->ReadPixel(x, y);
        if (std::abs(c.r - want.r * 255) < 30 && std::abs(c.g - want.g * 255) < 30 &&
            std::abs(c.b - want.b * 255) < 30)
          ++n;
      }
    return n;
  }

  // The three views of the result window as a player sees them.
  void ResultViews(const std::string& device) {
    // The draw comes first, so its burst count of zero is read before either winner view has had a
    // chance to fire.
    for (TwoPlayers::WinType result :
         {TwoPlayers::WinType::DRAW, TwoPlayers::WinType::FIRST_PLAYER, TwoPlayers::WinType::SECOND_SECOND}) {
      auto* win = Windows().GetWindow<TwoPlayersWinWindow>();
      ASSERT_NE(win, nullptr);
      // The result is set before the window is shown; the 2 s that follow let it appear and the
      // fireworks start before the frame is drawn and measured.
      win->SetView(result);
      Windows().ShowWindow(win, false);
      Run(2.0f);
      Render("two-players-result-" + std::to_string(static_cast<int>(result)) + "-" + device);
      const auto& p = win->GetParts();
      const engine::Color tape = result == TwoPlayers::WinType::DRAW           ? p.shapeDefaultColor
                                 : result == TwoPlayers::WinType::FIRST_PLAYER ? p.shapeFirstColor
                                                                               : p.shapeSecondColor;
      EXPECT_EQ(p.tapeImage->GetColor(), tape);
      // A winner's colour fills the tape and both shapes. A draw splits them: the second player's
      // colour on the left, the first player's on the right, and the default colour on the tape.
      EXPECT_EQ(p.shapeLeftImage->GetColor(),
                result == TwoPlayers::WinType::DRAW ? p.shapeSecondColor : tape);
      EXPECT_EQ(p.shapeRightImage->GetColor(),
                result == TwoPlayers::WinType::DRAW ? p.shapeFirstColor : tape);
      EXPECT_GT(PixelsNear(tape, 0, 0, profile.WidthPixels, profile.HeightPixels), 2000) << "the tape shows";
      EXPECT_EQ(p.fireworks->BurstCount() > 0, result != TwoPlayers::WinType::DRAW)
          << "fireworks only for a winner";
      // Each result window is closed before the next is set up, so the loop does not stack them.
      Windows().CloseLastFast();
      Run(0.1f);
    }
  }

  // The start notice as each player sees it: the side that begins first, then, after a turn, a
  // quit and a continue, the other side. The notice turns to face its player, so its button (in
  // the player's colour) lies in that player's half of the screen.
  void StartNoticeViews(const std::string& device) {
    StartTwoPlayers();
    std::vector<Turn> seen;
    // Which side begins is drawn, so the loop does not assume it: round 0 takes whoever it is, the
    // turn played in between passes to the other side, and the continued game opens its notice for
    // that one.
    for (int round = 0; round < 2; ++round) {
      auto* notice = Front<TwoPlayersToastInfoWindow>();
      ASSERT_NE(notice, nullptr) << "round " << round;
      Run(0.6f);
      const bool top = Rules().GetTurn() == Turn::Top;
      seen.push_back(Rules().GetTurn());
      SCOPED_TRACE(top ? "the top player begins" : "the bottom player begins");
      Render(std::string("two-players-start-") + (top ? "top-" : "bottom-") + device);
      const auto& p = notice->GetParts();
      EXPECT_EQ(p.title->Text(), top ? "two_player_popup_title_2" : "two_player_popup_title_1");
      EXPECT_EQ(p.buttonText->Text(), "two_player_popup_button");
      EXPECT_EQ(p.description->Text(), "");
      const engine::Color colour = top ? p.secondPlayerColor : p.firstPlayerColor;
      const int w = profile.WidthPixels, h = profile.HeightPixels;
      // The screen is split at half its height with y down, so rows below h / 2 belong to the top
      // player. On the tablet, 2048 pixels high, that is rows 0 to 1023 and 1024 to 2047.
      const int upper = PixelsNear(colour, 0, 0, w, h / 2), lower = PixelsNear(colour, 0, h / 2, w, h);
      const int mine = top ? upper : lower, theirs = top ? lower : upper;
      EXPECT_GT(mine, 1500) << "the button is on the side of the player who begins";
      // The limit is relative: with 1600 samples on the player's own side, fewer than 160 may
      // match on the other, which leaves room for small stray matches.
      EXPECT_LT(theirs, mine / 10) << "and not on the other";
      // The title reads from the player's edge: below the button for the top player, above it
      // for the bottom one.
      const float titleY = p.title->GetNode().TransformPoint(p.title->GetNode().GetRect().center()).y;
      const float buttonY =
          p.button->GetNode().TransformPoint(p.button->GetNode().GetRect().center()).y;  // y up
      EXPECT_EQ(titleY < buttonY, top);
      // The second round only looks at the notice; the steps below exist to bring up the other
      // side.
      if (round == 1) break;
      Back();
      PlayATurn();
      // Waits out the move notice, which closes by itself, so that the home button's quit window
      // becomes the front one.
      Run(2.6f);
      level->HomeButton()->Press();
      Run(0.5f);
      auto* quit = Front<TwoPlayersQuitWindow>();
      ASSERT_NE(quit, nullptr);
      quit->OnQuit();
      Run(1.0f);
      // The pending save has to be finished before the next start, which continues from the store.
      SettleSaves();
      level->StartGame(-1, Placement::game_start, Placement::main, true, GameMode::TwoPlayers, false);
      ASSERT_TRUE(RunUntil(GameManager::State::Playing));
      Run(0.5f);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], seen[1]) << "both sides were seen";
  }

  // Works on the fixture's own file world, so no real progress is read or written.
  TwoPlayersProgressManager stored{world.files};
};

TEST_F(TwoPlayersGame, TheStartNoticeFacesThePlayerWhoBeginsAndTurnsAlternateWithMoveNotices) {
  StartTwoPlayers();
  EXPECT_TRUE(level->TwoPlayersView()->ActiveSelf());
  auto* notice = Front<TwoPlayersToastInfoWindow>();
  ASSERT_NE(notice, nullptr) << "the start notice is up once the board has appeared";
  const bool top = Rules().GetTurn() == Turn::Top;
  // The panel is turned upside down for the top player, who sits at the opposite edge of the
  // device.
  EXPECT_FLOAT_EQ(notice->Panel().Rotation(), top ? 180.0f : 0.0f);
  const engine::Color button = notice->GetParts().button->GetNode().GetComponent<engine::Image>()->GetColor();
  EXPECT_EQ(button, top ? notice->GetParts().secondPlayerColor : notice->GetParts().firstPlayerColor);
  EXPECT_EQ(notice->GetParts().title->Text(), top ? "two_player_popup_title_2" : "two_player_popup_title_1");
  Back();
  const Turn first = Rules().GetTurn();
  PlayATurn();
  // PlayATurn also stops at its tap limit or at the end of the game, so the change of turn is
  // checked here.
  EXPECT_NE(Rules().GetTurn(), first);
  auto* turn = Front<TwoPlayersTurnWindow>();
  ASSERT_NE(turn, nullptr) << "a move notice for the next player";
  const bool nextTop = Rules().GetTurn() == Turn::Top;
  // The move notice has one panel per side and shows only that of the player whose turn it now is.
  EXPECT_EQ(turn->GetParts().topPanel->ActiveSelf(), nextTop);
  EXPECT_EQ(turn->GetParts().botPanel->ActiveSelf(), !nextTop);
  EXPECT_EQ((nextTop ? turn->GetParts().topTitle : turn->GetParts().botTitle)->Text(),
            "two_player_your_move");
  Run(2.6f);
  EXPECT_EQ(Front<TwoPlayersTurnWindow>(), nullptr) << "it closes by itself 2 s after it has shown";
}

TEST_F(TwoPlayersGame, TheTurnWindowKeepsTheTouchThatBroughtItAndClosesOnlyItself) {
  StartTwoPlayers();
  Back();
  BoardTouchManager* touch = level->Touch();
  ASSERT_NE(touch, nullptr);
  auto* turn = Windows().GetWindow<TwoPlayersTurnWindow>();
  ASSERT_NE(turn, nullptr);
  // InPause is a counter, so the checks below compare with its value before the window instead of
  // with zero.
  const int free = touch->InPause;
  // A touch 0.05 s after the window is shown is ignored, as it may still be the tap that ended the
  // turn; one after 0.5 s closes the window.
  for (const auto& [touchAt, closes] : {std::pair{0.05f, false}, std::pair{0.5f, true}}) {
    turn->Initialize("", "two_player_your_move", touch, nullptr);
    EXPECT_EQ(touch->InPause, free + 1) << "the window holds the tracker from its set-up";
    Windows().ShowWindow(turn, false);
    Run(touchAt);
    turn->OnDown();
    turn->Close();
    Frame();
    EXPECT_EQ(Windows().Front() == turn, !closes) << "touched at " << touchAt;
    // The window manager lets go as the window closes; the window itself 0.05 s after its hide.
    float t = 0;
    // Waits for both signs of closing, because the manager lets go of the window before its canvas
    // goes off. The 3 s limit turns a window that never closes into a failure instead of an
    // endless loop.
    while (Windows().IsOpenedAny() || turn->IsCanvasEnabled()) {
      Frame();
      t += kDt;
      ASSERT_LT(t, 3.0f) << "it closes by itself 2 s after it has shown";
    }
    if (!closes) {
      EXPECT_GT(t, 1.9f) << "untouched, it waits its 2 s";
    }
    EXPECT_EQ(touch->InPause, free + 1);
    Run(0.03f);
    EXPECT_EQ(touch->InPause, free + 1) << "input stays held just after the hide";
    // Together with the 0.03 s above this makes 0.08 s after the hide, just past the 0.05 s for
    // which input stays held.
    Run(0.05f);
    EXPECT_EQ(touch->InPause, free) << "and comes back 0.05 s after it";
  }
  // A back-key close, then the quit window on top: the turn window's timer must not close it.
  turn->Initialize("two_player_your_move", "", touch, nullptr);
  Windows().ShowWindow(turn, false);
  Run(0.4f);
  turn->OnBack();
  Run(0.4f);
  ASSERT_NE(Windows().OpenWindow<TwoPlayersQuitWindow>(), nullptr);
  // By now 3.3 s have passed since the turn window was shown, well past its 2 s, so a timer left
  // running would have closed the quit window in front.
  Run(2.5f);
  EXPECT_NE(Front<TwoPlayersQuitWindow>(), nullptr) << "the turn window's close is cancelled when it hides";
}

TEST_F(TwoPlayersGame, QuittingKeepsTheGameAndContinuingBringsBackTurnScoresHandsAndStacks) {
  StartTwoPlayers();
  Back();
  PlayATurn();
  Run(2.6f);
  const Turn turn = Rules().GetTurn();
  std::vector<int32_t> held;
  // Only the pictures are kept, since the views are made anew when the game continues. Both lists
  // are sorted before they are compared, so the order within the hands is not tested.
  for (TileHandPanelTwoPlayers* hand : level->TwoPlayersHands())
    for (CellItem* v : hand->CellItems()) held.push_back(v->Cell->Id);
  // The home button asks first; quitting leaves for the menu with the game stored.
  level->HomeButton()->Press();
  Run(0.5f);
  auto* quit = Front<TwoPlayersQuitWindow>();
  ASSERT_NE(quit, nullptr);
  quit->OnQuit();
  Run(1.0f);
  SettleSaves();
  ASSERT_TRUE(stored.HasProgress());
  const TwoPlayersProgress saved = stored.LoadProgress();
  EXPECT_EQ(saved.Turn, turn);
  EXPECT_GT(saved.Progress, 0);
  level->StartGame(-1, Placement::game_start, Placement::main, true, GameMode::TwoPlayers, false);
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(Rules().GetTurn(), turn);
  // The game is started with level -1 again, yet it takes the level from the stored record.
  EXPECT_EQ(level->CurrentLevelID(), saved.LevelId);
  std::vector<int32_t> back;
  for (TileHandPanelTwoPlayers* hand : level->TwoPlayersHands())
    for (CellItem* v : hand->CellItems()) back.push_back(v->Cell->Id);
  std::sort(held.begin(), held.end());
  std::sort(back.begin(), back.end());
  EXPECT_EQ(back, held) << "the hands come back";
}

TEST_F(TwoPlayersGame, RestartingFromTheQuitWindowRemovesTheGameAndThePopupsPauseTheOpening) {
  std::vector<bool> pauses;
  // The subscription is made before the game starts and `s` keeps it alive, so the list also
  // covers the start and move notices.
  engine::Subscription s = signals.Subscribe<PauseTilesAnimation>(
      [&](const PauseTilesAnimation& p) { pauses.push_back(p.Pause); });
  StartTwoPlayers();
  Back();
  PlayATurn();
  Run(2.6f);  // the move notice closes by itself
  SettleSaves();
  ASSERT_TRUE(stored.HasProgress());
  auto* quit = Windows().OpenWindow<TwoPlayersQuitWindow>();
  ASSERT_NE(quit, nullptr);
  Run(0.5f);
  quit->OnBack();
  Run(0.6f);
  // Exactly one pause and one resume, both from the quit window: the start and move notices shown
  // earlier have sent neither.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(stored.HasProgress()) << "closing the quit window keeps the game";
  Windows().OpenWindow<TwoPlayersQuitWindow>()->OnRestart();
  // Checked with no frame in between: the restart removes the stored game in the call itself, not
  // when the new game loads.
  EXPECT_FALSE(stored.HasProgress());
  Run(1.0f);
  ASSERT_TRUE(RunUntil(GameManager::State::Playing));
  EXPECT_EQ(Rules().BotScore() + Rules().TopScore(), 0);
}

// Repeats the phone's window checks on a 1536 by 2048 tablet.
class TwoPlayersTabletGame : public TwoPlayersGame {
 protected:
  void SetUp() override {
    // This set-up replaces the base one without calling it. The profile must be filled in first,
    // because the art and the screen size are taken from it, and the level is made last, once the
    // UI and its event system exist.
    profile.Kind = engine::DeviceKind::Tablet;
    profile.WidthPixels = 1536;
    profile.HeightPixels = 2048;
    ASSERT_EQ(art.Build(profile), "");
    ui = std::make_unique<engine::UiSystem>(engine::UiResources{&fonts, sprites.get()});
    ui->SetScreenSize(profile.WidthPixels, profile.HeightPixels);
    events = std::make_unique<engine::EventSystem>(*ui);
    MakeLevel();
  }
};

TEST_F(TwoPlayersGame, TheResultWindowShowsEachOutcomeAndTheEndedGameIsGoneAtOnce) {
  ResultViews("phone");
  StartTwoPlayers();
  Back();
  PlayATurn();
  SettleSaves();
  ASSERT_TRUE(stored.HasProgress());
  level->TestWin();
  // No frame runs between the win and this check, so the removal cannot wait for the result
  // window.
  EXPECT_FALSE(stored.HasProgress()) << "an ended game is removed at once";
  Run(2.0f);
  auto* win = Front<TwoPlayersWinWindow>();
  ASSERT_NE(win, nullptr);
  // Lets any save still under way finish, since a late write would bring the ended game back.
  SettleSaves();
  EXPECT_FALSE(stored.HasProgress()) << "no save brings it back";
  win->OnExit();
  Run(1.5f);
  EXPECT_EQ(level->GetState(), GameManager::State::Idle);
}

TEST_F(TwoPlayersTabletGame, TheResultWindowShowsEachOutcome) {
  ResultViews("tablet");
}

TEST_F(TwoPlayersGame, TheStartNoticeReadsFromThePlayerWhoBeginsOnThePhone) {
  StartNoticeViews("phone");
}

TEST_F(TwoPlayersTabletGame, TheStartNoticeReadsFromThePlayerWhoBeginsOnTheTablet) {
  StartNoticeViews("tablet");
}

TEST_F(TwoPlayersGame, ThePopupGrowsWithItsTextUpTo1500AndScrollsBeyond) {
  auto* popup = Windows().OpenWindow<HowToPlayPopUpWindow>();
  ASSERT_NE(popup, nullptr);
  const auto& p = popup->GetParts();
  // Text up to the limit sets the window's height. Exactly 1500 still fits without scrolling,
  // while 2400 is cut to 1500 and turns the scroll view and its bar on.
  for (const auto& [text, height] : {std::pair{1200.0f, 1200.0f}, {1500.0f, 1500.0f}, {2400.0f, 1500.0f}}) {
    // A layout element forces the text's height, so the cases do not depend on a font or on how
    // the text wraps.
    auto* element = p.description->GetNode().GetComponent<engine::LayoutElement>();
    if (!element) element = p.description->GetNode().AddComponent<engine::LayoutElement>();
    element->minHeight = text;
    element->preferredHeight = text;
    popup->Initialize("faq_title_4", "x", "twoplayers_faq_button");
    Run(0.1f);
    EXPECT_FLOAT_EQ(p.rect->SizeDelta().y, height) << text;
    EXPECT_EQ(p.scrolView->Enabled(), text > 1500) << text;
    EXPECT_EQ(p.scrollbar->ActiveSelf(), text > 1500) << text;
  }
}

}  // namespace
