#include "shell/flow/TweenController.h"

#include <memory>

#include "shell/screen/LockedSequence.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

namespace {

// Holds the re-entry guard until the transition has taken the lock; a transition killed (or
// dropped) before that lets it go when its steps are destroyed.
struct LoadingHold {
  LoadingHold(bool* heldFlag, LifetimeHandle owner) : flag(heldFlag), alive(std::move(owner)) {}
  LoadingHold(const LoadingHold&) = delete;
  LoadingHold& operator=(const LoadingHold&) = delete;
  bool* flag;
  LifetimeHandle alive;
  void Release() {
    if (flag && alive) *flag = false;
    flag = nullptr;
  }
  ~LoadingHold() { Release(); }
};

}  // namespace

Sequence TweenController::LoadLevelFromMenu(int32_t level, Placement placement, Placement gamePlacement,
                                            bool newGame, GameMode mode, bool showInter) {
  if (_loadingGame) return _d.tweens.CreateSequence();
  _loadingGame = true;
  auto hold = std::make_shared<LoadingHold>(&_loadingGame, _lifetime.Handle());
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    seq.AppendCallback([hold] { hold->Release(); });
    seq.Append(_d.tabs.HideNow());
    seq.Append(_d.menuView.Hide());
    const bool banner = mode != GameMode::TwoPlayers;
    seq.AppendCallback([this, banner] { _d.ads.SetBannerActive(banner); });
    seq.AppendCallback([this] { _d.windows.CloseAll(true); });
    seq.AppendCallback([this, level, placement, gamePlacement, newGame, mode, showInter] {
      _d.game.StartGame(level, placement, gamePlacement, newGame, mode, showInter);
    });
    seq.AppendInterval(GameViewDelaySeconds);
    seq.Append(_d.gameView.Show());
  });
  s.SetTarget(_lifetime.Handle());
  return s;
}

Sequence TweenController::FromGameToMenu(bool fast, std::optional<TabBar> selectTab) {
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    seq.Append(_d.windows.CloseAll(true));
    if (_d.gameView.IsShown) {
      if (fast) {
        seq.AppendCallback([this] { _d.game.DisposeGameFast(); });
      } else {
        seq.Append(_d.game.DisposeGame());
      }
      seq.Join(_d.gameView.Hide());
      seq.AppendCallback([this] { _d.ads.SetBannerActive(false); });
      seq.AppendInterval(GameViewDelaySeconds);
      seq.Append(_d.menuView.Show());
    }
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
  s.SetTarget(_lifetime.Handle());
  return s;
}
