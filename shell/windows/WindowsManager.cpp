/*
 * Keeps a stack of open windows, each entry a window with its sorting order, and turns an open or
 * close into a sequence that shows or hides the window, deals with its neighbour, places the
 * shadow and sets the banner. The stack changes at the call, while canvases and shadow follow as
 * the sequence plays; the fast forms apply their changes at once. Windows are built from templates
 * on first request and cached by key. Start connects the back key; OnDestroy disconnects it and
 * clears the links other services hold to this manager.
 */
#include "shell/windows/WindowsManager.h"

#include "engine/ui/NodeTweens.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/logging/DDebug.h"
#include "progression/chapters/ChapterManager.h"
#include "rewards/collections/CollectionManager.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/LockedSequence.h"
#include "shell/screen/Screen.h"
#include "shell/screen/ScreenHelper.h"
#include "shop/ads/AdsManager.h"

using namespace engine;

namespace {

constexpr const char* kRewardWindow = "RewardWindow";
constexpr const char* kSecondCopy = "_2";

// Turns "RewardWindow_2" into "RewardWindow". It erases the mark wherever it occurs, so a
// template's own name must not contain it.
std::string WithoutSecondCopy(std::string key) {
  for (size_t at = key.find(kSecondCopy); at != std::string::npos; at = key.find(kSecondCopy, at))
    key.erase(at, 2);
  return key;
}

}  // namespace

WindowsManager::WindowsManager(Deps deps) : _d(std::move(deps)) {
  if (!_d.isTablet) _d.isTablet = [] { return Tools::ScreenHelper::IsTablet(); };
  _shadowCanvas = _d.shadow.GetNode().GetComponentInParent<Canvas>();
  // The shadow needs a canvas apart from the main one: it is sorted and switched separately.
  if (_shadowCanvas == &_d.mainCanvas) _shadowCanvas = _d.shadow.GetNode().AddComponent<Canvas>();
  _shadowCanvas->SetOverrideSorting(true);
  _d.mainCanvas.SetEnabled(false);
  _shadowCanvas->SetEnabled(false);
  SetShadowAlpha(0);
  _shadowCanvas->SetSortingOrder(MIN_ORDER);
  if (_d.chapters) _d.chapters->SetWindowsManager(this);
  if (_d.collections) _d.collections->SetWindowsManager(this);
  if (_d.adsManager) _d.adsManager->SetWindowsManager(this);
  if (_d.sceneLoaded) {
    // The listener captures the tween manager instead of `this`, so the delayed call never reaches
    // into a window manager that has gone with its scene.
    TweenManager* tweens = &_d.tweens;
    _sceneLoads = _d.sceneLoaded->Subscribe([tweens](int buildIndex) { SceneLoaded(*tweens, buildIndex); });
  }
}

WindowsManager::~WindowsManager() = default;

void WindowsManager::HandBack() {
  // A link is cleared only while it still points here. Another manager may have registered itself
  // since, and clearing blindly would cut that one off.
  if (_d.chapters && _d.chapters->GetWindowsManager() == this) _d.chapters->SetWindowsManager(nullptr);
  if (_d.collections && _d.collections->GetWindowsManager() == this)
    _d.collections->SetWindowsManager(nullptr);
  if (_d.adsManager && _d.adsManager->GetWindowsManager() == this) _d.adsManager->SetWindowsManager(nullptr);
  _d.chapters = nullptr;
  _d.collections = nullptr;
  _d.adsManager = nullptr;
}

void WindowsManager::Start() {
  _backSubscription = _d.backButton.OnBack.Subscribe([this] { BackButtonCall(); });
}

void WindowsManager::OnDestroy() {
  _backSubscription.Unsubscribe();
  HandBack();
}

void WindowsManager::SceneLoaded(TweenManager& tweens, int buildIndex) {
  // Not tied to the manager: the flag is the process's.
  tweens.DelayedCall(InitedDelaySeconds, [buildIndex] {
    if (buildIndex < FirstMenuSceneIndex) return;
    _isInited = true;
    if (_onInited.HasListeners()) _onInited();
    // Listeners are dropped after the call, so a later menu scene load does not call them again.
    _onInited.Clear();
  });
}

// ---- windows by name ------------------------------------------------------------------------------

bool WindowsManager::AnyOpenOfType(const std::string& type) const {
  for (const Entry& e : _windows)
    if (WithoutSecondCopy(e.window->WindowKey()) == type) return true;
  return false;
}

BaseWindow* WindowsManager::GetWindow(const std::string& name) {
  std::string key = name;
  // A second reward popup while one is open is a window of its own.
  if (key == kRewardWindow && AnyOpenOfType(kRewardWindow)) key += kSecondCopy;
  // With one RewardWindow open the key is "RewardWindow_2", built from the plain RewardWindow
  // template. A third request finds that second copy in the cache instead of building another.
  if (auto it = _cacheWindows.find(key); it != _cacheWindows.end()) return it->second;
  const TemplateData* data = _d.templates.Find(WithoutSecondCopy(key), _d.isTablet());
  if (!data) return nullptr;
  return InstantiateWindow(*data, key);
}

// Returns without waiting for the show to finish, and returns null when the window cannot be
// built. A window already in front is returned as it is, since ShowWindow then does nothing.
BaseWindow* WindowsManager::OpenWindow(const std::string& name) {
  BaseWindow* window = GetWindow(name);
  if (window) ShowWindow(window, false);
  return window;
}

BaseWindow* WindowsManager::InstantiateWindow(const TemplateData& data, const std::string& name) {
  std::string error;
  TemplateBuild build(_d.sprites, _d.registry);
  Node* node = InstantiateTemplate(data, _d.mainCanvas.GetNode(), build, error);
  if (!node) {
    DDebug::LogError("[Windows] " + error);
    return nullptr;
  }
  auto* window = node->GetComponent<BaseWindow>();
  if (!window) {
    DDebug::LogError("[Windows] the template " + data.name + " holds no window");
    // The node was already built under the main canvas, so it has to be removed before giving up.
    node->Destroy();
    return nullptr;
  }
  // The order matters: Inject stores the container that InitializeWindow uses for the window's
  // parts, and InitializeWindow finds or adds the canvas that HideFast switches off.
  _d.container.Inject(*window);
  window->InitializeWindow(*this);
  window->SetWindowKey(name);
  _cacheWindows[name] = window;
  window->HideFast();
  return window;
}

// ---- the shadow and the edges of the stack --------------------------------------------------------

void WindowsManager::SetShadowAlpha(float alpha) {
  _d.shadow.SetColor(_d.shadow.GetColor().WithAlpha(alpha));
}

Tween WindowsManager::FadeShadow(float alpha) {
  return DOFade(_d.tweens, _d.shadow, alpha, ShadowFadeSeconds);
}

void WindowsManager::PlaceShadow() {
  // A front window at order 12 puts the shadow at 11. The stack is read when this runs, which
  // inside a sequence is when the step plays, not when it was added.
  _shadowCanvas->SetSortingOrder(_windows.empty() ? MIN_ORDER : _windows.back().order - 1);
}

void WindowsManager::FirstOpened() {
  _d.mainCanvas.SetEnabled(true);
  _shadowCanvas->SetEnabled(true);
  // Starts from clear, so the first window's shadow fades in from 0 whatever alpha was left
  // before.
  SetShadowAlpha(0);
  _d.signals.Fire<Signals::TouchManagerPause>();
}

void WindowsManager::LastClosed() {
  _d.mainCanvas.SetEnabled(false);
  _shadowCanvas->SetEnabled(false);
  _d.signals.Fire<Signals::TouchManagerUnpause>();
}

// A sequence without steps lets callers append or chain the result even when there was nothing to
// do.
Sequence WindowsManager::Empty() {
  return _d.tweens.CreateSequence();
}

bool WindowsManager::StaysVisible(const Entry& uncovered) {
  // A full-background window is not hidden when another opens over it, so uncovering it needs its
  // hooks and its order but no Show.
  return uncovered.window->FullBackground();
}

// Searches from the top, so the highest entry wins when a window is stacked more than once. With A
// at 11 and B at 12 left after closing A at 13, A gets 11; 0 means no entry remains.
int WindowsManager::RemainingOrder(const BaseWindow* window) const {
  for (size_t i = _windows.size(); i-- > 0;)
    if (_windows[i].window == window) return _windows[i].order;
  return 0;
}

// ---- animated changes -----------------------------------------------------------------------------

Sequence WindowsManager::Show(BaseWindow* window, bool reopen, bool fastShowShadow, int order) {
  if (!window) return Empty();
  BaseWindow* top = _windows.empty() ? nullptr : _windows.back().window;
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    seq.AppendCallback([this, window, reopen, order] {
      // A window shown again gets back the order of its entry (a second entry may have moved it).
      if (!reopen) _shadowCanvas->SetSortingOrder(order - 1);
      window->SetSortingOrder(order);
    });
    if (top) {
      // A full-background window stays visible under the new one; on a re-show `top` is the
      // window itself.
      if (!top->FullBackground()) seq.Append(top->Hide());
    } else {
      seq.AppendCallback([this] { FirstOpened(); });
    }
    if (window->UseShadow()) {
      // The fast form serves a direct change from one window to the next, where the shadow should
      // not fade in anew.
      if (fastShowShadow) {
        seq.AppendCallback([this] { SetShadowAlpha(SHADOW_ALPHA); });
      } else {
        seq.Append(FadeShadow(SHADOW_ALPHA));
      }
    }
    // Showing a window without a full background leaves the banner as it was.
    if (window->FullBackground()) {
      const bool banner = window->BannerEnabled();
      seq.AppendCallback([this, banner] { _d.banner.SetWindowsHidden(banner); });
    }
    // This hook runs while the steps are being added, before the window creates its own tweens, so
    // it can still prepare what they start from. OnShowed is a step and waits for the show to end.
    window->OnStartShow();
    seq.Append(window->Show());
    seq.AppendCallback([window] { window->OnShowed(); });
  });
  // Tied to the manager's node, because the steps hold `this`.
  s.SetTarget(GetNode().Handle());
  return s;
}

Sequence WindowsManager::ShowWindow(BaseWindow* window, bool fastShowShadow) {
  // Only the front window is refused. One lying deeper may be opened again and then has two
  // entries with different orders.
  if (!window || Front() == window) return Empty();
  const int order = Order() + 1;
  Sequence s = Show(window, false, fastShowShadow, order);
  // Pushed only after Show has read the top of the stack. Pushed earlier, the new window would be
  // taken for the one it covers, and FirstOpened would never run.
  _windows.push_back({window, order});
  _showTween = s;
  return s;
}

Sequence WindowsManager::Close(const Entry& closed) {
  BaseWindow* window = closed.window;
  Sequence s = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    if (window->UseShadow() && window->FullBackground()) seq.AppendCallback([this] { SetShadowAlpha(0); });
    window->OnStartHide();
    AppendHide(seq, window);
    seq.AppendCallback([window] { window->OnHided(); });
    // The closed entry is already off the stack here, so empty means it was the last window. The
    // shadow fades before LastClosed, which disables the canvas it is drawn on.
    if (_windows.empty()) {
      if (window->UseShadow()) seq.Append(FadeShadow(0));
      seq.AppendCallback([this] { LastClosed(); });
      seq.AppendCallback([this] { PlaceShadow(); });
      seq.AppendCallback([this] { _d.banner.SetWindowsHidden(true); });
      return;
    }
    const Entry uncovered = _windows.back();
    BaseWindow* next = uncovered.window;
    const bool banner = next->BannerEnabled();
    seq.AppendCallback([this, banner] { _d.banner.SetWindowsHidden(banner); });
    if (StaysVisible(uncovered)) {
      seq.Append(FadeShadow(next->UseShadow() ? SHADOW_ALPHA : 0));
      // The entry is captured by value, since the stack may have changed by the time this step
      // plays.
      seq.AppendCallback([this, uncovered] {
        uncovered.window->OnStartShow();
        uncovered.window->OnShowed();
        uncovered.window->SetSortingOrder(uncovered.order);
        PlaceShadow();
      });
    } else {
      // Must come before the show: with `reopen` set, Show leaves the shadow's order alone.
      seq.AppendCallback([this] { PlaceShadow(); });
      seq.Append(Show(next, true, false, uncovered.order));
    }
  });
  s.SetTarget(GetNode().Handle());
  return s;
}

void WindowsManager::AppendHide(Sequence& seq, BaseWindow* window) {
  if (!StaysBelow(window)) {
    seq.Append(window->Hide());
    return;
  }
  // Another entry of it stays in the stack, visible: it only goes back to that entry's order.
  const int order = RemainingOrder(window);
  seq.AppendCallback([window, order] { window->SetSortingOrder(order); });
}

Sequence WindowsManager::CloseLast() {
  if (_windows.empty()) return Empty();
  const Entry closed = _windows.back();
  // The entry leaves the stack before Close is built, because Close takes the new top as the
  // window to uncover. CloseAll also relies on this for its loop to end.
  _windows.pop_back();
  _closeTween = Close(closed);
  return _closeTween;
}

Sequence WindowsManager::CloseAndOpenNext(const Entry& closed, BaseWindow* next) {
  BaseWindow* window = closed.window;
  // Where the next window's shadow goes: the shadow does not fade between the two.
  const int nextShadow = Order();
  // With nothing left below, the banner gets the same value as after the last close; otherwise the
  // window below decides.
  const bool hidden = _windows.empty() || _windows.back().window->BannerEnabled();
  Sequence close = GlobalSettings::LockedSequence(_d.tweens, _d.screen, [&](Sequence& seq) {
    window->OnStartHide();
    AppendHide(seq, window);
    seq.AppendCallback([window] { window->OnHided(); });
    // The next window's Show finds the same empty stack and runs FirstOpened, so the touch signals
    // go from unpause straight back to pause.
    if (_windows.empty()) seq.AppendCallback([this] { LastClosed(); });
    // The order was read after the pop. If it was 10, the shadow moves to 10 and ShowWindow then
    // gives the next window 11.
    seq.AppendCallback([this, nextShadow] { _shadowCanvas->SetSortingOrder(nextShadow); });
    seq.AppendCallback([this, hidden] { _d.banner.SetWindowsHidden(hidden); });
  });
  Sequence s = _d.tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  s.Append(close);
  // ShowWindow pushes `next` at once, so it already counts as the front window while the old one
  // is still closing.
  s.Append(ShowWindow(next, true));
  return s;
}

Sequence WindowsManager::CloseLastAndOpenNext(BaseWindow* next) {
  // With nothing open there is nothing to close, and `next` is not opened either.
  if (_windows.empty()) return Empty();
  if (!next) return CloseLast();
  // The window below is the one asked for: closing the front one uncovers it.
  if (_windows.size() >= 2 && _windows[_windows.size() - 2].window == next) return CloseLast();
  const Entry closed = _windows.back();
  _windows.pop_back();
  _closeTween = CloseAndOpenNext(closed, next);
  return _closeTween;
}

void WindowsManager::CompleteRunning() {
  // A sequence a caller appended to its own plays there; only the caller can complete it.
  if (_showTween.IsActive() && !_showTween.IsNested()) _showTween.Complete(true);
  if (_closeTween.IsActive() && !_closeTween.IsNested()) _closeTween.Complete(true);
}

Sequence WindowsManager::CloseAll(bool competeActiveShowCloseAnimation) {
  if (competeActiveShowCloseAnimation) CompleteRunning();
  // The closes play one after another from the top. Each is built as if it were alone, so a window
  // hidden underneath is shown again before its own close.
  Sequence s = _d.tweens.CreateSequence();
  s.SetTarget(GetNode().Handle());
  while (!_windows.empty()) s.Append(CloseLast());
  return s;
}

// ---- changes at once ------------------------------------------------------------------------------

void WindowsManager::CloseFast(const Entry& closed) {
  BaseWindow* window = closed.window;
  // From here the steps follow Close in the same order, with fades replaced by direct settings.
  if (window->UseShadow() && window->FullBackground()) SetShadowAlpha(0);
  window->OnStartHide();
  if (StaysBelow(window)) {
    window->SetSortingOrder(RemainingOrder(window));
  } else {
    window->HideFast();
  }
  window->OnHided();
  if (_windows.empty()) {
    if (window->UseShadow()) SetShadowAlpha(0);
    LastClosed();
    PlaceShadow();
    _d.banner.SetWindowsHidden(true);
    return;
  }
  const Entry uncovered = _windows.back();
  _d.banner.SetWindowsHidden(uncovered.window->BannerEnabled());
  if (StaysVisible(uncovered)) {
    SetShadowAlpha(uncovered.window->UseShadow() ? SHADOW_ALPHA : 0);
    uncovered.window->OnStartShow();
    uncovered.window->OnShowed();
    uncovered.window->SetSortingOrder(uncovered.order);
    PlaceShadow();
  } else {
    PlaceShadow();
    ShowFastAt(uncovered.window, true, uncovered.order);
  }
}

// Removes no entry, so the window should be off the stack already: whatever entry is on top is
// treated as the one being uncovered.
void WindowsManager::CloseFast(BaseWindow* window) {
  if (!window) return;
  CloseFast(Entry{window, window->SortingOrder()});
}

void WindowsManager::CloseLastFast() {
  if (_windows.empty()) return;
  const Entry closed = _windows.back();
  _windows.pop_back();
  CloseFast(closed);
}

void WindowsManager::CloseAllFast() {
  // Running sequences are finished first; their remaining steps could otherwise enable a canvas
  // again after everything was closed.
  CompleteRunning();
  while (!_windows.empty()) CloseLastFast();
}

void WindowsManager::ShowFastAt(BaseWindow* window, bool reopen, int order) {
  if (!reopen) _shadowCanvas->SetSortingOrder(order - 1);
  window->SetSortingOrder(order);
  if (!_windows.empty()) {
    BaseWindow* top = _windows.back().window;
    if (!top->FullBackground()) top->HideFast();  // on a re-show, the window itself
  } else {
    FirstOpened();
    // FirstOpened has just cleared the alpha, so it can only be raised after that call.
    if (window->UseShadow()) SetShadowAlpha(SHADOW_ALPHA);
  }
  if (window->FullBackground()) _d.banner.SetWindowsHidden(window->BannerEnabled());
  window->OnStartShow();
  if (window->UseShadow()) SetShadowAlpha(SHADOW_ALPHA);
  window->ShowFast();
  window->OnShowed();
}

void WindowsManager::ShowFast(BaseWindow* window, bool reopen) {
  if (!window) return;
  // A reopen keeps the order the window has now; otherwise it goes one above the current order.
  // Only the display changes here, and no entry is added to the stack.
  ShowFastAt(window, reopen, reopen ? window->SortingOrder() : Order() + 1);
}

// ---- the back key ---------------------------------------------------------------------------------

void WindowsManager::BackButtonCall() {
  if (_windows.empty()) return;
  BaseWindow* front = _windows.back().window;
  // A front window that refuses the back key swallows it; the press is not passed to the window
  // below.
  if (front->BackButtonEnabled()) front->OnBack();
}
