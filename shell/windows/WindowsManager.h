#pragma once
// The one window manager of the menu-and-game scene. It opens, stacks and closes every window:
// it builds each window from its template on first use and keeps it for the life of the scene,
// draws one shadow just under the front window, gives the front window and its shadow the highest
// sorting orders, holds the interaction lock around every animated change, tells the ad policy
// whether the open windows allow the banner, pauses the board's touches while any window is
// open (TouchManagerPause on the first window, TouchManagerUnpause after the last) and sends the
// back key to the front window.
//
// The stack changes at the call: a show pushes, a close pops, so IsOpened tells the state the
// running animations lead to. Each show and close is a sequence that plays by itself from the next
// frame, or where the caller appends it. A window opened again while lower in the stack stands in
// it twice: each entry keeps its own sorting order, given back when the entry is uncovered, and a
// full-background window whose upper copy closes stays visible at its lower entry's order (a popup
// is hidden and shown again when uncovered). Windows are named by their registry name (the
// template's), "_2" for the second reward popup. Main thread only.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SignalBus.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Template.h"
#include "shell/windows/BaseWindow.h"
#include "shell/windows/DiContainer.h"
#include "shop/ads/AdsInterfaces.h"

class BackButton;
class ChapterManager;
namespace Collections {
class CollectionManager;
}
class AdsManager;
namespace GlobalSettings {
class Screen;
}

class WindowsManager : public engine::Component {
 public:
  static constexpr int MIN_ORDER = 10;
  static constexpr float SHADOW_ALPHA = 1.0f;
  static constexpr float ShadowFadeSeconds = 0.2f;
  // After a load of the menu-and-game scene (build index 2 or more), the manager counts as ready.
  static constexpr float InitedDelaySeconds = 2.0f;
  static constexpr int FirstMenuSceneIndex = 2;

  struct Deps {
    engine::TweenManager& tweens;
    GlobalSettings::Screen& screen;
    BackButton& backButton;
    engine::SignalBus& signals;
    Ads::IBannerSwitch& banner;
    const Windows::DiContainer& container;
    engine::TemplateLibrary& templates;
    const engine::ComponentRegistry& registry;
    engine::SpriteLibrary* sprites = nullptr;  // null: windows are built without pictures (tests)
    // The canvas every window is built under, and the shadow on a canvas of its own under it.
    engine::Canvas& mainCanvas;
    engine::Graphic& shadow;
    // The device is a tablet (its templates come first); ScreenHelper::IsTablet when empty.
    std::function<bool()> isTablet;
    // Raised with the build index after every scene load.
    engine::Event<int>* sceneLoaded = nullptr;
    // Receive the manager when it is created, in this order.
    ChapterManager* chapters = nullptr;
    Collections::CollectionManager* collections = nullptr;
    AdsManager* adsManager = nullptr;
  };

  explicit WindowsManager(Deps deps);
  ~WindowsManager() override;
  WindowsManager(const WindowsManager&) = delete;
  WindowsManager& operator=(const WindowsManager&) = delete;

  // Subscribes the back key.
  void Start() override;
  // Takes itself back from the services (also when its node goes).
  void OnDestroy() override;
  // The services stop knowing the manager, and it stops knowing them: the scene calls it when it
  // unloads, while the services are certainly still there.
  void HandBack();

  // ---- windows by name ----
  // The cached or newly built window, hidden; null when no template exists.
  BaseWindow* GetWindow(const std::string& name);
  // GetWindow, then ShowWindow; the window's OnStartShow has run when it comes back.
  BaseWindow* OpenWindow(const std::string& name);
  template <class T>
  T* GetWindow() {
    return dynamic_cast<T*>(GetWindow(T::WindowName));
  }
  template <class T>
  T* OpenWindow() {
    T* window = GetWindow<T>();
    if (window) ShowWindow(window, false);
    return window;
  }
  // Builds a window from a template under the main canvas, injects and initialises it, caches it
  // under `name` and hides it. Null (and logged) when the template does not build or holds no window.
  BaseWindow* InstantiateWindow(const engine::TemplateData& data, const std::string& name);
  template <class T>
  T* InstantiateWindow(const engine::TemplateData& data, const std::string& name) {
    return dynamic_cast<T*>(InstantiateWindow(data, name));
  }

  // ---- the stack ----
  // Over the front window; an empty sequence for a null window or the window in front.
  engine::Sequence ShowWindow(BaseWindow* window, bool fastShowShadow);
  engine::Sequence CloseLast();
  // Replaces the front window by `next` (the shadow stays); on an empty stack nothing at all.
  engine::Sequence CloseLastAndOpenNext(BaseWindow* next);
  void CloseLastFast();
  // With the flag, the latest show and close first complete with their callbacks; then one
  // sequence closes the whole stack.
  engine::Sequence CloseAll(bool competeActiveShowCloseAnimation);
  void CloseAllFast();
  // Closes a window no longer in the stack, without animation.
  void CloseFast(BaseWindow* window);
  // Shows a window without animation; neither pushes nor pops.
  void ShowFast(BaseWindow* window, bool reopen);

  template <class T>
  bool IsOpened() const {
    for (const Entry& e : _windows)
      if (dynamic_cast<T*>(e.window)) return true;
    return false;
  }
  bool IsOpenedAny() const { return !_windows.empty(); }

  // ---- for the screens and tests ----
  size_t Depth() const { return _windows.size(); }
  BaseWindow* Front() const { return _windows.empty() ? nullptr : _windows.back().window; }
  BaseWindow* At(size_t index) const { return _windows[index].window; }
  // The next free sorting order: MIN_ORDER + 2 for every entry.
  int Order() const { return MIN_ORDER + 2 * static_cast<int>(_windows.size()); }
  int ShadowOrder() const { return _shadowCanvas ? _shadowCanvas->SortingOrder() : 0; }
  float ShadowAlpha() const { return _d.shadow.GetColor().a; }
  bool CanvasesEnabled() const {
    return _d.mainCanvas.Enabled() && _shadowCanvas && _shadowCanvas->Enabled();
  }
  size_t CachedCount() const { return _cacheWindows.size(); }
  engine::TweenManager& Tweens() const { return _d.tweens; }

  static bool IsInited() { return _isInited; }
  // Raised once, when IsInited becomes true, then emptied.
  static engine::Subscription OnInited(std::function<void()> listener) {
    return _onInited.Subscribe(std::move(listener));
  }
  // A new process's state (tests).
  static void ResetInited() {
    _isInited = false;
    _onInited.Clear();
  }

 private:
  struct Entry {
    BaseWindow* window;
    int order;  // the window's sorting order; its shadow lies one below
  };
  engine::Sequence Empty();
  engine::Sequence Show(BaseWindow* window, bool reopen, bool fastShowShadow, int order);
  engine::Sequence Close(const Entry& closed);
  engine::Sequence CloseAndOpenNext(const Entry& closed, BaseWindow* next);
  void CloseFast(const Entry& closed);
  // The closing window's hide, unless it stays below (see StaysBelow).
  void AppendHide(engine::Sequence& seq, BaseWindow* window);
  void ShowFastAt(BaseWindow* window, bool reopen, int order);
  // The uncovered front window still shows by itself (a full-background window).
  static bool StaysVisible(const Entry& uncovered);
  // The order of the window's highest entry left in the stack, or 0 when it has none: a
  // full-background window that is still in the stack stays visible when an upper copy closes.
  int RemainingOrder(const BaseWindow* window) const;
  bool StaysBelow(const BaseWindow* window) const {
    return window->FullBackground() && RemainingOrder(window) > 0;
  }
  void FirstOpened();
  void LastClosed();
  // The shadow just under the front window, or at MIN_ORDER with none.
  void PlaceShadow();
  void SetShadowAlpha(float alpha);
  engine::Tween FadeShadow(float alpha);
  void CompleteRunning();
  void BackButtonCall();
  bool AnyOpenOfType(const std::string& type) const;
  static void SceneLoaded(engine::TweenManager& tweens, int buildIndex);

  Deps _d;
  engine::Canvas* _shadowCanvas = nullptr;
  std::vector<Entry> _windows;
  std::map<std::string, BaseWindow*> _cacheWindows;
  engine::Sequence _showTween;
  engine::Sequence _closeTween;
  engine::Subscription _backSubscription;
  engine::Subscription _sceneLoads;

  static inline bool _isInited = false;
  static inline engine::Event<> _onInited;
};
