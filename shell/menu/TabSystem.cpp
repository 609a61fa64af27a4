/*
 * Keeps one current tab of the bar and moves between tabs, either with a slide that blocks clicks
 * until it ends or at once. A click comes in by index or by tab, is checked, and ends in
 * ChangeTab, which sets the current tab first and then plays the page animations. The running
 * slide is kept so that a silent change can finish it. SetParts must come before Start, which
 * picks the home tab from the list and hands itself to the tabs.
 */
#include "shell/menu/TabSystem.h"

#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/logging/DDebug.h"
#include "remote/analytics/AnalyticsController.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

namespace {
// The tutorial's length with the built-in unlock levels; the tutorial service owns it once it exists.
constexpr int kTutorialLevels = 11;
// The one tab a locked-tab message is written for.
constexpr int kLockedMessageTab = 1;
}  // namespace

void TabSystem::Inject(const Windows::DiContainer& container) {
  _analyticsController = container.Resolve<AnalyticsController>();
  _windowsManager = container.Resolve<WindowsManager>();
}

Sequence TabSystem::NewSequence() {
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(_sequencesLife.Handle());
  return s;
}

int TabSystem::IndexOf(const ATab* tab) const {
  for (size_t i = 0; i < _tabs.size(); ++i)
    if (_tabs[i] == tab) return static_cast<int>(i);
  // -1 marks a tab outside the bar. A null argument would match an empty slot, so OnClickTab tests
  // the pointer as well.
  return -1;
}

void TabSystem::Start() {
  _nowTabIndex = static_cast<int>(TabBar::Home);
  for (size_t i = 0; i < _tabs.size(); ++i) {
    ATab* tab = _tabs[i];
    if (!tab) continue;
    if (static_cast<int>(i) == _nowTabIndex) {
      _nowTab = tab;
      tab->Activate();
      if (IPageAnimator* page = tab->PageAnimator()) page->ShowFast();
    } else {
      tab->Deactivate();
      if (IPageAnimator* page = tab->PageAnimator()) page->HideFast();
    }
    tab->Initialize(*this);
  }
  _animationActive = false;
  InitializeTabs();
}

void TabSystem::OnClickTab(int index) {
  if (index < 0 || index >= static_cast<int>(_tabs.size())) return;
  OnClickTab(_tabs[static_cast<size_t>(index)]);
}

void TabSystem::OnClickTab(ATab* tab) {
  DDebug::Log([&] {
    return std::string("[deep_check] _animationActive = ") + (_animationActive ? "True" : "False");
  });
  // A click during a slide is dropped, not queued.
  if (_animationActive) return;
  if (tab && IndexOf(tab) >= 0) ChangeTab(tab);
}

// Expects a tab of this bar and no slide running; OnClickTab checks both.
void TabSystem::ChangeTab(ATab* tab) {
  if (tab == _nowTab) {
    if (IPageAnimator* page = tab->PageAnimator())
      if (const auto& repeat = page->OnClickRepeat()) {
        const std::function<void()> action = repeat;  // the action may replace itself
        action();
      }
    return;
  }
  ATab* old = _nowTab;
  const int a = _nowTabIndex;
  const int b = IndexOf(tab);
  _nowTab = tab;
  _nowTabIndex = b;
  tab->Activate();
  if (old) old->Deactivate();
  _animationActive = true;
  Sequence s = NewSequence();
  _slide = s;
  // The pages move one after the other. From tab 1 to tab 4 the old page leaves to the left and
  // the new one enters from the right; from 4 to 1 it is right, then left.
  if (IPageAnimator* page = old ? old->PageAnimator() : nullptr)
    s.Append(page->Hide(a >= b ? Side::Right : Side::Left));
  if (IPageAnimator* page = tab->PageAnimator()) s.Append(page->Show(a < b ? Side::Right : Side::Left));
  // Clicks are taken again only once both pages are done.
  s.AppendCallback([this] { _animationActive = false; });
  if (_analyticsController) _analyticsController->SendTabOpened(tab->Key);
}

void TabSystem::SilentChangeTab(TabBar tabIndex, bool force) {
  const int index = static_cast<int>(tabIndex);
  if (index < 0 || index >= static_cast<int>(_tabs.size())) return;
  if (index == _nowTabIndex && !force) return;
  // A slide still running would end over this change: it ends first, with its callbacks.
  if (_slide.IsActive()) _slide.Complete(true);
  ATab* old = _nowTab;
  _nowTabIndex = index;
  _nowTab = _tabs[static_cast<size_t>(index)];
  // With force the old and the new tab can be the same: deactivating and hiding come first, so it
  // still ends active and shown.
  if (old) old->Deactivate();
  if (_nowTab) _nowTab->Activate();
  if (IPageAnimator* page = old ? old->PageAnimator() : nullptr) page->HideFast();
  if (IPageAnimator* page = _nowTab ? _nowTab->PageAnimator() : nullptr) page->ShowFast();
}

Tween TabSystem::HideNow() {
  if (IPageAnimator* page = _nowTab ? _nowTab->PageAnimator() : nullptr) return page->Hide();
  // An empty sequence instead of nothing, so callers can chain it without a check.
  return NewSequence();
}

Tween TabSystem::ShowNow() {
  IPageAnimator* page = _nowTab ? _nowTab->PageAnimator() : nullptr;
  if (!page) return NewSequence();
  // The tabs are unlocked as the show begins, not when it is requested.
  return page->Show().OnStart([this] { InitializeTabs(); });
}

void TabSystem::InitializeTabs() {
  for (ATab* tab : _tabs)
    if (tab) tab->SetLocked(false);
}

float TabSystem::PanelHiddenY() const {
  return -(PanelHiddenMargin + (_tabsPanel ? _tabsPanel->RectSize().y : 0));
}

Tween TabSystem::ShowPanel() {
  if (!_tabsPanel) return NewSequence();
  // A bar already on its way would otherwise be pulled by two tweens.
  _tweens.KillTarget(_tabsPanel->Handle());
  return DOAnchorPosY(_tweens, *_tabsPanel, 0, PanelSeconds);
}

Tween TabSystem::HidePanel() {
  if (!_tabsPanel) return NewSequence();
  _tweens.KillTarget(_tabsPanel->Handle());
  return DOAnchorPosY(_tweens, *_tabsPanel, PanelHiddenY(), PanelSeconds).SetEase(Ease::InCubic);
}

void TabSystem::ShowPanelFast() {
  if (!_tabsPanel) return;
  _tweens.KillTarget(_tabsPanel->Handle());
  // Only the height changes; the bar keeps its x.
  _tabsPanel->SetAnchoredPosition({_tabsPanel->AnchoredPosition().x, 0});
}

void TabSystem::HidePanelFast() {
  if (!_tabsPanel) return;
  _tweens.KillTarget(_tabsPanel->Handle());
  _tabsPanel->SetAnchoredPosition({_tabsPanel->AnchoredPosition().x, PanelHiddenY()});
}

void TabSystem::OnClickTabDisabled(ATab* tab) {
  // Silent during a slide, for any tab but index 1, and before Inject has given a windows manager.
  if (_animationActive || IndexOf(tab) != kLockedMessageTab || !_windowsManager) return;
  if (auto* toast = _windowsManager->OpenWindow<ToastInfoWindow>())
    toast->Initialize(
        Localization::Rule::Create("popup_challenge_locked").GetText(),
        Localization::Rule::Create("popup_challenge_complete_levels", kTutorialLevels).GetText(),
        Localization::Rule::Create("popup_challenge_button_ok").GetText(), nullptr);
}
