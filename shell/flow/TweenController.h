#pragma once
// The one place that moves the player between the menu, a level and the mini games. Each
// transition is one sequence that holds the interaction lock from its first step to its last (a
// transition killed on the way gives it back once), closes the windows, hides or shows the menu,
// the tab bar's page and the game view, switches the banner and calls the level controller.
// Callers may chain on the returned sequence's completion.
//
// On a hard level a continue or a restart after a loss may first show the booster offer, on
// every n-th such try; the count lives as long as the scene.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Lifetime.h"
#include "engine/tween/TweenManager.h"
#include "minigames/hub/MiniGameType.h"
#include "puzzle/view/GameViewAnimator.h"
#include "shell/flow/GameFlowHosts.h"
#include "shell/menu/HomeRowViews.h"
#include "shop/ads/AdsInterfaces.h"

class WindowsManager;
class AGameplay;
namespace GlobalSettings {
class Screen;
}

class TweenController {
 public:
  // Between the level's start (or its disposal) and the next view's show.
  static constexpr float GameViewDelaySeconds = 0.2f;
  // A restart's new board.
  static constexpr float RespawnSeconds = 0.5f;
  // A continue with one hint: before and after the hint.
  static constexpr float ContinueHintSeconds = 0.3f;
  // A continue that returns the hand: between the return and the shuffle.
  static constexpr float ContinueShuffleSeconds = 0.7f;

  struct Deps {
    engine::TweenManager& tweens;
    GlobalSettings::Screen& screen;
    WindowsManager& windows;
    Ads::IBannerSwitch& ads;
    IViewAnimator& menuView;
    GameViewAnimator& gameView;
    IMainTabBar& tabs;
    IGameManager& game;
  };

  explicit TweenController(Deps deps) : _d(deps) {}
  TweenController(const TweenController&) = delete;
  TweenController& operator=(const TweenController&) = delete;

  // From the menu into a level: the page and the menu slide away, the banner is wanted (not for
  // two players; before consent the consent window switches it on as it closes), the windows
  // close, the level starts and its view shows. A call made while an earlier one has not yet
  // taken the lock (and was not killed) gets an empty sequence.
  engine::Sequence LoadLevelFromMenu(int32_t level, Placement placement, Placement gamePlacement,
                                     bool newGame, GameMode mode, bool showInter);
  // From a level (or from the menu itself) back to the menu: the windows close; a level shown is
  // disposed of (at once when `fast`) while its view hides, the banner goes and the menu shows;
  // then the given tab is switched to at once (silently when `fast`), or without one the
  // current page shows.
  engine::Sequence FromGameToMenu(bool fast, std::optional<TabBar> selectTab = std::nullopt);
  // From a finished level straight into another: the menu, the view and the banner stay.
  engine::Sequence StartNewGame(int32_t level, Placement placement, Placement gamePlacement, bool newGame,
                                GameMode mode, bool showInter);
  // The level in play again with a new board (after a loss, through the hard-level offer).
  void RestartGame(Placement placement, Placement gamePlacement, bool isGameOver);
  // The level in play goes on after a granted continue (through the hard-level offer): one hint,
  // or the hand back on the board and a shuffle, as the remote "oolifes_type" says.
  void ContinueGame();
  // The hard-level booster offer when it is due (its window runs `callback` as it closes), else
  // `callback` at once.
  void TryShowHardWindow(std::function<void()> callback);
  // A mini game from the menu (placement "reward" or "main"), with the same guard as a level's.
  engine::Sequence LoadMiniGameFromMenu(MiniGameType miniGameType, bool isHideBannerAfterClose, bool isFromReward);
  // A mini game from anywhere: a level shown is left for the menu first.
  engine::Sequence LoadMiniGame(MiniGameType miniGameType, bool isHideBannerAfterClose, bool isFromReward);
  // A mini game over a win window ("forced" or "winscreen"); the level stays as it is.
  engine::Sequence LoadMiniGameFromWinScreen(MiniGameType miniGameType, GameType gameType,
                                             bool isHideBannerAfterClose);
  // The rules of the level in play (none once the level is torn down).
  void InitializeValues(AGameplay* gameplay) { _gameplay = gameplay; }

  // The re-entry guard of the menu-side transitions is up.
  bool LoadingGame() const { return _loadingGame; }
  int BoosterOffersCount() const { return _boosterOffersCount; }

 private:
  // Raises the re-entry guard until `seq` has taken the lock (or is killed or dropped).
  void HoldLoadingGuard(engine::Sequence& seq);
  void ShowMiniGame(MiniGameType miniGameType, const std::string& placement, bool isHideBannerAfterClose,
                    GameType gameType);
  engine::Sequence Restart(Placement placement, Placement gamePlacement);
  engine::Sequence Continue();
  engine::Sequence Finish(engine::Sequence s);

  Deps _d;
  AGameplay* _gameplay = nullptr;
  int _boosterOffersCount = 0;
  bool _loadingGame = false;
  engine::Lifetime _lifetime;
};
