#pragma once
// The one place that moves the player between the menu and a level. Each transition is one
// sequence that holds the interaction lock from its first step to its last (a transition killed
// on the way gives it back), closes the windows, hides or shows the menu, the tab bar's page and
// the game view, switches the banner and calls the level controller. Callers may chain on the
// returned sequence's completion.
//
// So far the two menu-side transitions, with the player's consent taken as given: the other
// transitions (a new game from a finished one, restart, continue, the hard-level offer and the
// mini games) join when their windows exist.
#include <cstdint>
#include <optional>

#include "engine/core/Lifetime.h"
#include "engine/tween/TweenManager.h"
#include "puzzle/view/GameViewAnimator.h"
#include "shell/flow/GameFlowHosts.h"
#include "shop/ads/AdsInterfaces.h"

class WindowsManager;
namespace GlobalSettings {
class Screen;
}

class TweenController {
 public:
  // Between the level's start and the game view's show.
  static constexpr float GameViewDelaySeconds = 0.2f;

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
  // two players), the windows close, the level starts and its view shows. A call made before an
  // earlier one's sequence has taken the lock (or was killed) gets an empty sequence.
  engine::Sequence LoadLevelFromMenu(int32_t level, Placement placement, Placement gamePlacement,
                                     bool newGame, GameMode mode, bool showInter);
  // From a level (or from the menu itself) back to the menu: the windows close; a level shown is
  // disposed of (at once when `fast`) while its view hides, the banner goes and the menu shows;
  // then the given tab is switched to at once (silently when `fast`), or without one the
  // current page shows.
  engine::Sequence FromGameToMenu(bool fast, std::optional<TabBar> selectTab = std::nullopt);

  // The re-entry guard of the menu-side transitions is up.
  bool LoadingGame() const { return _loadingGame; }

 private:
  Deps _d;
  bool _loadingGame = false;
  engine::Lifetime _lifetime;
};
