#pragma once
// The base of every window. A window is built once from its template by the window manager, which
// calls its hooks around every show and hide: OnStartShow at the request, then the Show sequence,
// then OnShowed; OnStartHide, Hide, OnHided on a close. The four flags (set by the template, never
// changed at run time) tell the manager whether the back key reaches the window, whether it covers
// the whole screen (a window opened over it leaves it visible), whether the shadow dims what lies
// below it and whether the banner may stay while it is in front. The window's canvas is enabled
// exactly while it is shown; its sorting order is handed out by the manager.
#include <string>

#include "engine/core/Event.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "puzzle/view/IViewAnimator.h"
#include "shell/windows/DiContainer.h"

class WindowsManager;

class BaseWindow : public engine::Component, public IViewAnimator, public Windows::IInjectable {
 public:
  struct Flags {
    bool BackButtonEnabled = true;
    bool FullBackground = false;
    bool UseShadow = true;
    bool BannerEnabled = true;
  };

  explicit BaseWindow(engine::TweenManager& tweens) : _tweens(tweens) {}

  // ---- template settings (before the window is initialised) ----
  void SetFlags(const Flags& flags) { _flags = flags; }
  const Flags& GetFlags() const { return _flags; }
  void SetBackButton(engine::Button* button) { _backButton = button; }
  engine::Button* BackButtonView() const { return _backButton; }

  bool BackButtonEnabled() const { return _flags.BackButtonEnabled; }
  bool FullBackground() const { return _flags.FullBackground; }
  bool UseShadow() const { return _flags.UseShadow; }
  bool BannerEnabled() const { return _flags.BannerEnabled; }

  int SortingOrder() const { return _canvas ? _canvas->SortingOrder() : 0; }
  void SetSortingOrder(int order) {
    if (_canvas) _canvas->SetSortingOrder(order);
  }
  // The window is on screen (its canvas is enabled).
  bool IsCanvasEnabled() const { return _canvas && _canvas->Enabled(); }

  // The container the window manager injects the window from.
  void Inject(const Windows::DiContainer& container) override { _diContainer = &container; }
  // Once, right after the window is built and injected: its canvas and manager, the back
  // button's click, and its marked parts injected (inactive ones too) the first time.
  void InitializeWindow(WindowsManager& manager);
  bool IsInjected() const { return _isInjected; }

  // The name the window manager keeps it under (the template's, with "_2" for a second copy).
  const std::string& WindowKey() const { return _windowKey; }
  void SetWindowKey(std::string key) { _windowKey = std::move(key); }

  // The back action: the back key (while BackButtonEnabled) and the template's back button.
  virtual void OnBack();
  void HideFast() override;
  void ShowFast() override;
  engine::Tween Hide() override;
  engine::Tween Show() override;
  virtual void OnHided() {}
  virtual void OnShowed() {}
  virtual void OnStartHide() {}
  virtual void OnStartShow() {}

 protected:
  void SetCanvasEnabled(bool enabled) {
    if (_canvas) _canvas->SetEnabled(enabled);
  }
  // A sequence of this window (dies with its node).
  engine::Sequence NewSequence();

  engine::TweenManager& _tweens;
  const Windows::DiContainer* _diContainer = nullptr;
  engine::Button* _backButton = nullptr;
  WindowsManager* _windowsManager = nullptr;
  engine::Canvas* _canvas = nullptr;
  bool _isInjected = false;
  Flags _flags;

 private:
  std::string _windowKey;
  engine::Subscription _backClick;
};
