#pragma once
// The main menu's bar of six tabs over six full-screen pages. It starts on the home tab; a click
// on another tab slides the old page out and the new one in (toward the side the new tab lies
// on) and reports "app_tab_opened"; clicks wait while a slide runs; a click on the current tab
// runs its page's repeat action. The screen flow and the launch screen switch tabs without
// animation, and hide and show the current page around a level. The bar itself can slide out of
// the way (the challenge page does so).
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Component.h"
#include "shell/flow/GameFlowHosts.h"
#include "shell/menu/MenuTabs.h"
#include "shell/tabs/TabBar.h"
#include "shell/windows/DiContainer.h"

class AnalyticsController;
class WindowsManager;

class TabSystem : public engine::Component, public IMainTabBar, public Windows::IInjectable {
 public:
  static constexpr int TabCount = 6;
  static constexpr float PanelSeconds = 0.2f;
  // Below its height, the bar hides this much further.
  static constexpr float PanelHiddenMargin = 33;

  explicit TabSystem(engine::TweenManager& tweens) : _tweens(tweens) {}
  // The bar and its tabs in TabBar order.
  void SetParts(engine::Node* tabsPanel, std::vector<ATab*> tabs) {
    _tabsPanel = tabsPanel;
    _tabs = std::move(tabs);
  }
  void Inject(const Windows::DiContainer& container) override;
  void Start() override;

  void OnClickTab(int index) override;
  void OnClickTab(ATab* tab);
  void ChangeTab(ATab* tab);
  void SilentChangeTab(TabBar tabIndex, bool force) override;
  engine::Tween HideNow() override;
  engine::Tween ShowNow() override;
  void InitializeTabs();
  engine::Tween ShowPanel();
  engine::Tween HidePanel();
  void ShowPanelFast();
  void HidePanelFast();
  // A locked tab's click: nothing in the game locks a main tab.
  void OnClickTabDisabled(ATab* tab);

  ATab* NowTab() const { return _nowTab; }
  int NowTabIndex() const { return _nowTabIndex; }
  bool AnimationActive() const { return _animationActive; }
  const std::vector<ATab*>& Tabs() const { return _tabs; }
  float PanelHiddenY() const;

 private:
  int IndexOf(const ATab* tab) const;
  engine::Sequence NewSequence();

  engine::TweenManager& _tweens;
  AnalyticsController* _analyticsController = nullptr;
  WindowsManager* _windowsManager = nullptr;
  engine::Node* _tabsPanel = nullptr;
  std::vector<ATab*> _tabs;
  ATab* _nowTab = nullptr;
  int _nowTabIndex = static_cast<int>(TabBar::Home);
  bool _animationActive = false;
  engine::Sequence _slide;
  // What the bar's own sequences (the slides) die with: the bar's panel is its node, and moving the
  // panel kills the panel's tweens, which must not end a slide half-way (a page may move the
  // panel as it shows).
  engine::Lifetime _sequencesLife;
};
