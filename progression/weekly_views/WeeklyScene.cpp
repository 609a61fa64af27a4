// The weekly views' hooks filled from the menu-and-game scene's container.
#include "engine/core/Routine.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "foundation/timer/MainTimer.h"
#include "level/game/GameAds.h"
#include "level/game/GameManager.h"
#include "progression/weekly/ChallengeController.h"
#include "progression/weekly/WeekController.h"
#include "progression/weekly_views/ChallengePage.h"
#include "progression/weekly_views/WeeklyChallengeCongratulations.h"
#include "progression/weekly_views/WeeklyGameWinWindow.h"
#include "progression/weekly_views/WeeklyHomeButton.h"
#include "puzzle/view/GameViewAnimator.h"
#include "remote/analytics/AnalyticsController.h"
#include "shell/flow/TweenController.h"
#include "shell/launch/StartScreenManager.h"
#include "shell/menu/MenuViewAnimator.h"
#include "shell/menu/TabSystem.h"
#include "shell/screen/Screen.h"
#include "shell/startup/InitializeInstaller.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/window/ShopWindow.h"

using namespace engine;

namespace {

// The returned callback keeps the raw manager pointer, so the manager must outlive whoever holds
// the callback. A null manager, or a shop window that cannot be opened, makes the call do nothing,
// so callers need no check of their own.
std::function<void(const std::string&)> ShopOpener(WindowsManager* windows) {
  return [windows](const std::string& placement) {
    if (!windows) return;
    if (auto* shop = windows->OpenWindow<ShopWindow>()) shop->Initialize(placement, nullptr);
  };
}

// Follows the same rules as ShopOpener. The three strings are passed on at call time, so one
// callback serves every toast its holder shows.
std::function<void(const std::string&, const std::string&, const std::string&)> ToastOpener(WindowsManager* windows) {
  return [windows](const std::string& title, const std::string& text, const std::string& button) {
    if (!windows) return;
    if (auto* toast = windows->OpenWindow<ToastInfoWindow>()) toast->Initialize(title, text, button, nullptr);
  };
}

}  // namespace

// Wraps the container's services in small callbacks, so the page works through its Deps instead of
// calling the tab, flow and window classes itself. The lambdas capture raw pointers, so those
// services have to live at least as long as the page uses its hooks.
void ChallengePage::Inject(const Windows::DiContainer& c) {
  Deps d;
  d.challenge = c.Resolve<ChallengeController>();
  d.timer = c.Resolve<MainTimer>();
  d.ads = c.Resolve<IGameAds>();
  d.wallet = c.Resolve<ShopContainer>();
  d.routines = c.Resolve<RoutineHost>();
  GameManager* game = c.Resolve<GameManager>();
  TweenController* flow = c.Resolve<TweenController>();
  TabSystem* tabs = c.Resolve<TabSystem>();
  WindowsManager* windows = c.Resolve<WindowsManager>();
  // A hook is filled only when its service resolved, which lets the lambda use the pointer
  // unchecked. Otherwise the field keeps its default, and code using Deps must allow for that.
  if (game) d.afterWin = [game] { return game->AfterWin(); };
  if (flow)
    d.loadLevel = [flow](int32_t key, bool showInter) {
      flow->LoadLevelFromMenu(key, Placement::game_start, Placement::challenge, false, GameMode::Weekly, showInter);
    };
  if (tabs) {
    d.changeTab = [tabs](int tab) { tabs->OnClickTab(tab); };
    d.tabPanel = [tabs](bool show) { return show ? tabs->ShowPanel() : tabs->HidePanel(); };
    d.tabPanelFast = [tabs](bool show) {
      if (show)
        tabs->ShowPanelFast();
      else
        tabs->HidePanelFast();
    };
  }
  // Unlike the hooks above, these two are filled even without a window manager, because the null
  // test happens inside the callback.
  d.openShop = ShopOpener(windows);
  d.openToast = ToastOpener(windows);
  ChallengePage* page = this;
  // The window is fetched without being shown, filled, and shown only at the end, so the cup and
  // texts are in place when it appears. A missing manager or window ends the call early with
  // nothing changed.
  d.openCongratulations = [windows, page](const std::string& code, int32_t weekKey) {
    if (!windows) return;
    auto* window = windows->GetWindow<WeeklyChallengeCongratulations>();
    if (!window) return;
    // The page draws the cup into the window's own icon and labels, so both places use the page's
    // one routine for a cup code.
    page->SetCup(code, window->cupIcon, window->cupName, window->subtitle);
    if (window->title)
      window->title->SetText(Localization::LocalizationManager::TranslateKey("challenge_week_reward_title"));
    window->Initialize(code, weekKey);
    DDebug::Log([&] { return "[Weekly] WeeklyChallengeCongratulations " + code + " for " + std::to_string(weekKey); });
    windows->ShowWindow(window, false);
  };
  // The flag is read at every call, not copied here, so the page sees start-up finish even though
  // injection ran earlier.
  d.menuLoaded = [] { return InitializeInstaller::MenuLoaded; };
  // Start-up ends once: a listener kept for the page's life.
  d.onMenuLoaded = [this](std::function<void()> action) {
    _menuLoaded = InitializeInstaller::LoadMenuAction.Subscribe(std::move(action));
  };
  // The dependencies go in before the subscriptions below, so a show event cannot reach the page
  // while its hooks are still unset. After the move, d must not be used again.
  SetDeps(std::move(d));
  // Both view handlers capture this, so their handles are gathered in _subscriptions and must be
  // released no later than the page itself.
  if (auto* menu = c.Resolve<MenuViewAnimator>())
    _subscriptions += menu->OnMenuViewShow.Subscribe([this] { OnMenuViewShow(); });
  if (auto* gameView = c.Resolve<GameViewAnimator>())
    _subscriptions += gameView->OnGameViewShow.Subscribe([this] { OnGameViewShow(); });
  // The button is borrowed from the menu's parts. Without a menu animator the page keeps whatever
  // _parts already held.
  if (auto* menu = c.Resolve<MenuViewAnimator>()) _parts.settingsButton = menu->GetParts().settingsButton;
}

void WeeklyGameWinWindow::Inject(const Windows::DiContainer& c) {
  // This override hides the base version, so the base part has to be injected by an explicit call.
  BaseWindowAnimatedAlpha::Inject(c);
  Deps d;
  d.challenge = c.Resolve<ChallengeController>();
  d.ads = c.Resolve<IGameAds>();
  d.wallet = c.Resolve<ShopContainer>();
  // Only the address of the event is stored, so the analytics controller must outlive the window's
  // use of it.
  if (auto* analytics = c.Resolve<AnalyticsController>()) d.newSession = &analytics->OnNewSession();
  GameManager* game = c.Resolve<GameManager>();
  TweenController* flow = c.Resolve<TweenController>();
  TabSystem* tabs = c.Resolve<TabSystem>();
  WindowsManager* windows = c.Resolve<WindowsManager>();
  StartScreenManager* start = c.Resolve<StartScreenManager>();
  GlobalSettings::Screen* screen = c.Resolve<GlobalSettings::Screen>();
  if (game) {
    d.disposeEndGame = [game] { game->DisposeEndGameSequence(); };
    d.resetAfterWin = [game] { game->ResetAfterWin(); };
  }
  if (flow) {
    d.toMenu = [flow](bool fast, std::function<void()> done) {
      // The done callback hangs on the sequence the flow returns, so it runs when the transition
      // completes, not when toMenu returns. An empty one is not attached.
      Sequence s = flow->FromGameToMenu(fast);
      if (done) s.OnComplete(std::move(done));
    };
    d.startNewGame = [flow](int32_t key, bool showInter) {
      flow->StartNewGame(key, Placement::game_start, Placement::challenge, false, GameMode::Weekly, showInter);
    };
  }
  if (tabs) d.silentChangeTab = [tabs](TabBar tab) { tabs->SilentChangeTab(tab, false); };
  if (start) d.requestHome = [start] { start->SetStartScreen(ScreenManager::ScreenType::Home, 0); };
  d.openShop = ShopOpener(windows);
  d.openToast = ToastOpener(windows);
  d.playGameMusic = [] { AudioManager::PlayGameMusic(); };
  // One hook covers both directions: a caller that passes true has to pass false later to give the
  // player control back.
  if (screen)
    d.interactionLock = [screen](bool locked) {
      if (locked)
        screen->DisableInteractions();
      else
        screen->EnableInteractions();
    };
  SetDeps(std::move(d));
}

// The controller is handed over even when it is null, while the click action is set only if the
// start screen manager exists.
void WeeklyHomeButton::Inject(const Windows::DiContainer& c) {
  SetChallengeController(c.Resolve<ChallengeController>());
  if (auto* start = c.Resolve<StartScreenManager>()) SetOnClick([start] { start->ShowWeeklyGame(); });
}

// Prepares the window but does not show it; the caller gets the pointer for that. Null means there
// is no such window, and isNeedInter is then dropped.
BaseWindow* WeeklyWinWindowEntry::PrepareWeeklyWin(bool isNeedInter) {
  auto* window = _windows.GetWindow<WeeklyGameWinWindow>();
  if (window) window->Initialize(isNeedInter);
  return window;
}

// Looks the window up again instead of keeping the pointer from PrepareWeeklyWin, and does nothing
// when there is none.
void WeeklyWinWindowEntry::SetWeeklyWinView(int starCount, int completedToday, int32_t nextLevel) {
  if (auto* window = _windows.GetWindow<WeeklyGameWinWindow>()) window->SetView(starCount, completedToday, nextLevel);
}
