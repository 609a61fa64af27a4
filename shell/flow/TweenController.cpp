/*
 * Builds the moves between menu, level and mini games as sequences of steps, most of them under
 * the screen's interaction lock. Calls made directly in a builder lambda run while the sequence is
 * being put together; those inside AppendCallback run when playback reaches them, so moving a call
 * from one to the other changes its timing. The menu-side transitions also share a re-entry guard,
 * and continues and restarts after a loss pass through the booster offer before they play.
 */
#include "shell/flow/TweenController.h"

#include <memory>

#include "foundation/logging/DDebug.h"
#include "minigames/hub/MiniGamesWindow.h"
#include "puzzle/rules/AGameplay.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/consent/GDPRWindow.h"
#include "shell/screen/LockedSequence.h"
#include "shell/windows/WindowsManager.h"
#include "shop/offers/BoostersOfferWindow.h"
#include "shop/offers/CustomOfferWindow.h"

using namespace engine;

namespace {

// Holds the re-entry guard until the transition has taken the lock; a transition killed (or
// dropped) before that lets it go when its steps are destroyed.
struct LoadingHold {
  LoadingHold(bool* heldFlag, LifetimeHandle owner) : flag(heldFlag), alive(std::move(owner)) {}
  // A copy's destructor would lower the guard too early, so the steps share one instance through a
  // shared_ptr.
  LoadingHold(const LoadingHold&) = delete;
  LoadingHold& operator=(const LoadingHold&) = delete;
  bool* flag;
  LifetimeHandle alive;
  void Release() {
    // The flag lives inside the controller, and the steps may outlive it, so the handle is checked
    // before writing.
    if (flag && alive) *flag = false;
    // Forgetting the flag makes the later destructor call harmless; otherwise it could lower a
    // guard that a newer transition has raised meanwhile.
    flag = nullptr;
  }
  ~LoadingHold() { Release(); }
};

// The level's own input lock over a continue: taken by its first step, given back by its last,
// by its kill or when its steps are dropped, once.
struct LevelHold {
  IGameManager* game;
  LifetimeHandle alive;
  bool held = false;
  void Take() {
    if (held || !alive) return;
    held = true;
    game->DisableInteractions();
  }
  void Release() {
    if (!held) return;
    // Cleared first, so that the last step, the kill handler and the destructor together give the
    // lock back once.
    held = false;
    if (alive) game->EnableInteractions();
  }
  ~LevelHold() { Release(); }
};

}  // namespace

Sequence TweenController::Finish(Sequence s) {
  // The steps capture this, so the sequence gets the controller's lifetime handle as its target.
  s.SetTarget(_lifetime.Handle());
  return s;
}

void TweenController::HoldLoadingGuard(Sequence& seq) {
  // Raised while the sequence is built, not when it plays, so a second call made before the first
  // step already finds it up.
  _loadingGame = true;
  auto hold = std::make_shared<LoadingHold>(&_loadingGame, _lifetime.Handle());
  // Right behind the lock's step: from here on the lock keeps a second tap out.
  seq.AppendCallback([hold] { hold->Release(); });
}

Sequence TweenController::LoadLevelFromMenu(int32_t level, Placement placement, Placement gamePlacement,
                                            bool newGame, GameMode mode, bool showInter) {
  if (_loadingGame) return _d.tweens.CreateSequence();
  const bool wantBanner = mode != GameMode::TwoPlayers;
  // Read once, so that one side alone handles the banner: this transition when consent is given,
  // the consent window when it is not.
  const bool consent = GDPRWindow::IsAllAccepted();
  // Before consent the consent window, which the level's start opens, switches the banner on.
  if (!consent) GDPRWindow::ActivateBannerOnExit = wantBanner;
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    HoldLoadingGuard(seq);
    seq.Append(_d.tabs.HideNow());
    seq.Append(_d.menuView.Hide());
    if (consent) seq.AppendCallback([this, wantBanner] { _d.ads.SetBannerActive(wantBanner); });
    // The closing starts only after the page and the menu have hidden, and since its tween is not
    // appended the level's start does not wait for it.
    seq.AppendCallback([this] { _d.windows.CloseAll(true); });
    seq.AppendCallback([this, level, placement, gamePlacement, newGame, mode, showInter] {
      _d.game.StartGame(level, placement, gamePlacement, newGame, mode, showInter);
    });
    seq.AppendInterval(GameViewDelaySeconds);
    seq.Append(_d.gameView.Show());
  });
  return Finish(s);
}

Sequence TweenController::FromGameToMenu(bool fast, std::optional<TabBar> selectTab) {
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    seq.Append(_d.windows.CloseAll(true));
    // Read as the sequence is built. Called from the menu, the whole disposal part is left out and
    // only the windows and the tab are dealt with.
    if (_d.gameView.IsShown) {
      if (fast) {
        seq.AppendCallback([this] { _d.game.DisposeGameFast(); });
      } else {
        seq.Append(_d.game.DisposeGame());
      }
      // Joined to the disposal step, so the view hides alongside it; the banner and the menu wait
      // until both have ended.
      seq.Join(_d.gameView.Hide());
      seq.AppendCallback([this] { _d.ads.SetBannerActive(false); });
      seq.AppendInterval(GameViewDelaySeconds);
      seq.Append(_d.menuView.Show());
    }
    // A chosen tab is switched during building and is therefore already changed when this method
    // returns, while ShowNow is a step that plays at the end.
    if (selectTab) {
      if (fast) {
        _d.tabs.SilentChangeTab(*selectTab, false);
      } else {
        _d.tabs.OnClickTab(static_cast<int>(*selectTab));
      }
    } else {
      seq.Append(_d.tabs.ShowNow());
    }
  });
  return Finish(s);
}

Sequence TweenController::StartNewGame(int32_t level, Placement placement, Placement gamePlacement, bool newGame,
                                       GameMode mode, bool showInter) {
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    // The old level goes before the windows close, and the new one starts only after they have
    // closed.
    seq.AppendCallback([this] { _d.game.DisposeGameFast(); });
    seq.Append(_d.windows.CloseAll(true));
    seq.AppendCallback([this, level, placement, gamePlacement, newGame, mode, showInter] {
      _d.game.StartGame(level, placement, gamePlacement, newGame, mode, showInter);
    });
  });
  return Finish(s);
}

Sequence TweenController::Restart(Placement placement, Placement gamePlacement) {
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    seq.Append(_d.game.HideAllPanels());
    // The respawn delay of 0.5 s runs while the panels slide out. The panels return once the
    // longer of the two has finished.
    seq.Join(_d.game.Respawn(RespawnSeconds, placement, gamePlacement));
    seq.Append(_d.game.ShowAllPanels());
  });
  return Finish(s);
}

void TweenController::RestartGame(Placement placement, Placement gamePlacement, bool isGameOver) {
  const LifetimeHandle life = _lifetime.Handle();
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    seq.Append(_d.windows.CloseAll(true));
    seq.AppendCallback([this, life, placement, gamePlacement, isGameOver] {
      auto restart = [this, life, placement, gamePlacement] {
        // The offer window may keep this callback until it closes, by which time the controller
        // can be gone; the handle is tested before this is used.
        if (life) Restart(placement, gamePlacement);
      };
      // Only a restart after a loss goes through the offer and can raise its count; any other
      // restarts directly.
      if (isGameOver) {
        TryShowHardWindow(restart);
      } else {
        restart();
      }
    });
  });
  Finish(s);
}

// Uses the level's own input lock instead of the screen lock. With the remote flag on, the steps
// are 0.3 s, a hint and 0.3 s, so the lock lasts about 0.6 s; otherwise the hand returns, 0.7 s
// pass and the tiles are shuffled.
Sequence TweenController::Continue() {
  // The temporary dies with held still false, so copying it into the shared instance unlocks
  // nothing.
  auto hold = std::make_shared<LevelHold>(LevelHold{&_d.game, _lifetime.Handle()});
  Sequence seq = _d.tweens.CreateSequence();
  seq.AppendCallback([hold] { hold->Take(); });
  // The rules are read as each step plays: a level torn down meanwhile has none.
  if (RemoteConfigManager::GetBool(RemoteKey::oolifes_type)) {
    seq.AppendInterval(ContinueHintSeconds);
    seq.AppendCallback([this] {
      if (_gameplay) _gameplay->HintTile();
    });
    seq.AppendInterval(ContinueHintSeconds);
  } else {
    seq.AppendCallback([this] {
      if (_gameplay) _gameplay->ReturnAllHand();
    });
    seq.AppendInterval(ContinueShuffleSeconds);
    seq.AppendCallback([this] {
      if (_gameplay) _gameplay->ShuffleTiles();
    });
  }
  seq.AppendCallback([hold] { hold->Release(); });
  // A kill skips the remaining steps, so the lock is also given back here; after a normal end this
  // does nothing.
  seq.OnKill([hold] { hold->Release(); });
  return Finish(seq);
}

void TweenController::ContinueGame() {
  const LifetimeHandle life = _lifetime.Handle();
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    seq.Append(_d.windows.CloseAll(true));
    // The offer is tried only after the windows have closed, and the continue starts from its
    // callback, with the same lifetime check as a restart.
    seq.AppendCallback([this, life] {
      TryShowHardWindow([this, life] {
        if (life) Continue();
      });
    });
  });
  Finish(s);
}

// A try counts only when the remote switch is on, no custom offer is open, the level has reached
// the minimum and at least one booster amount is above zero. With a period of 3, the first two
// such tries run the callback at once and the third opens the window and sets the count back to 0.
// A period of 1 or less offers on each counted try.
void TweenController::TryShowHardWindow(std::function<void()> callback) {
  const bool due = RemoteConfigManager::GetBool(RemoteKey::dificult_lvl_popup_on) &&
                   !_d.windows.IsOpened<Windows::Custom::CustomOfferWindow>() &&
                   _d.game.CurrentLevel() >= RemoteConfigManager::GetInt(RemoteKey::dificult_lvl_min) &&
                   (RemoteConfigManager::GetInt(RemoteKey::dificult_lvl_undo) > 0 ||
                    RemoteConfigManager::GetInt(RemoteKey::dificult_lvl_hint) > 0 ||
                    RemoteConfigManager::GetInt(RemoteKey::dificult_lvl_shuffle) > 0);
  if (due) {
    ++_boosterOffersCount;
    if (_boosterOffersCount >= RemoteConfigManager::GetInt(RemoteKey::dificult_lvl_period)) {
      _boosterOffersCount = 0;
      if (auto* window = _d.windows.GetWindow<BoostersOfferWindow>()) {
        window->Initialize(std::move(callback));
        _d.windows.ShowWindow(window, false);
        // The window now owns the callback; falling through would go on to the call below with a
        // moved-from function.
        return;
      }
      // Without its window the try still goes on.
      DDebug::LogError("[Flow] no window BoostersOfferWindow");
    }
  }
  if (callback) callback();
}

void TweenController::ShowMiniGame(MiniGameType miniGameType, const std::string& placement,
                                   bool isHideBannerAfterClose, GameType gameType) {
  auto* window = _d.windows.GetWindow<MiniGamesWindow>();
  if (!window) {
    DDebug::LogError("[Flow] no window MiniGamesWindow");
    return;
  }
  // The window gets its game and placement before it is shown. The banner goes on last, and stays
  // untouched when the window is missing.
  window->Initialize(miniGameType, placement, isHideBannerAfterClose, gameType);
  _d.windows.ShowWindow(window, false);
  _d.ads.SetBannerActive(true);
}

Sequence TweenController::LoadMiniGameFromMenu(MiniGameType miniGameType, bool isHideBannerAfterClose,
                                               bool isFromReward) {
  if (_loadingGame) return _d.tweens.CreateSequence();
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    HoldLoadingGuard(seq);
    seq.AppendCallback([this, miniGameType, isHideBannerAfterClose, isFromReward] {
      ShowMiniGame(miniGameType, isFromReward ? "reward" : "main", isHideBannerAfterClose, GameType::Regular);
    });
  });
  return Finish(s);
}

Sequence TweenController::LoadMiniGame(MiniGameType miniGameType, bool isHideBannerAfterClose, bool isFromReward) {
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    if (_d.gameView.IsShown) {
      seq.AppendCallback([this] { _d.game.DisposeGameFast(); });
      seq.Join(_d.gameView.Hide());
      seq.AppendCallback([this] { _d.ads.SetBannerActive(false); });
      seq.AppendInterval(GameViewDelaySeconds);
      seq.Append(_d.menuView.Show());
    }
    // The nested transition is built right here, so the re-entry guard is up during the way back
    // to the menu and falls only when the nested steps begin to play.
    seq.Append(LoadMiniGameFromMenu(miniGameType, isHideBannerAfterClose, isFromReward));
  });
  return Finish(s);
}

Sequence TweenController::LoadMiniGameFromWinScreen(MiniGameType miniGameType, GameType gameType,
                                                    bool isHideBannerAfterClose) {
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    seq.AppendCallback([this, miniGameType, gameType, isHideBannerAfterClose] {
      // Only the Force type is reported as "forced"; any other type counts as "winscreen".
      ShowMiniGame(miniGameType, gameType == GameType::Force ? "forced" : "winscreen", isHideBannerAfterClose,
                   gameType);
    });
  });
  return Finish(s);
}
