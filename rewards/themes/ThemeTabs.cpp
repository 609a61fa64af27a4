/*
 * Runs the theme picker: tabs show a theme's name, preview and lock, and the tab system decides
 * which are open and which is marked. FirstInitialize reads the unlock list, computes the
 * thresholds and orders the row; Initialize then compares them with the completed chapters and can
 * be repeated. A chosen tab goes to HUDController, and its ThemeChanged event moves the mark, so
 * the mark follows the applied theme. A tab's place in _tabs is its theme index, whatever its
 * place on screen.
 */
#include "rewards/themes/ThemeTabs.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <variant>

#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/NodeTweens.h"
#include "foundation/localization/LocalizedComponents.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/StringExtensions.h"
#include "level/themes/HUDController.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/themes/ThemeRewardsView.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;
using Localization::LocalizationManager;
using Localization::LocalizationText;
using Localization::Rule;

// ---- ThemeTab ----

void ThemeTab::FirstInitialize(int chapter) {
  // A theme that needs 4 completed chapters names chapter 5, the one reached at that point.
  _chapterOpen = chapter + 1;
  if (_parts.levelInfo) LocalizationText::Add(_parts.levelInfo, Rule::Create("theme_chapter_count", _chapterOpen));
}

void ThemeTab::ShowTheme(int index) {
  const std::string name = ThemeRewardsView::GetThemeName(index);
  if (_parts.themeName && !name.empty()) _parts.themeName->SetText(name);
  // Without a preview image no picture is requested.
  if (!_parts.preview) return;
  HUDController::LoadPreview(index, [this, life = _lifetime.Handle()](const Sprite* picture) {
    if (!life || !picture || !_parts.preview) return;  // the picker is gone, or no picture
    _parts.preview->SetSprite(picture);
    _parts.preview->SetColor(Color::White());
  });
}

void ThemeTab::SetActive(bool active) {
  AClickableLockTab::SetActive(active);
  // Running fades stop at their present values, so a quick change of selection fades on from there
  // instead of jumping.
  KillAnimations(false);
  if (!_tweens) {
    // Without a tween manager (a tab outside a screen) the look changes at once.
    if (_parts.nameGraphic) _parts.nameGraphic->SetColor(active ? ActiveNameColor : InactiveNameColor);
    if (_parts.checkGroup) _parts.checkGroup->SetAlpha(active ? 1.0f : 0.0f);
    return;
  }
  if (_parts.nameGraphic)
    _nameTween = DOColor(*_tweens, *_parts.nameGraphic, active ? ActiveNameColor : InactiveNameColor, SelectSeconds);
  if (_parts.checkGroup) _checkTween = DOFade(*_tweens, *_parts.checkGroup, active ? 1.0f : 0.0f, SelectSeconds);
}

void ThemeTab::SetLockedView(bool locked) {
  if (_parts.lockedObject) _parts.lockedObject->SetActive(locked);
  if (_parts.unlockedObject) _parts.unlockedObject->SetActive(!locked);
}

void ThemeTab::ShowLockedInfo() {
  if (!_windowsManager) return;
  auto* toast = _windowsManager->OpenWindow<ToastInfoWindow>();
  if (!toast) return;
  // The title is whatever the name label shows, so it also works when the template's own name was
  // kept.
  const std::string title = _parts.themeName ? _parts.themeName->Text() : std::string();
  toast->Initialize(title, Rule::Create("settings_unlock_theme", _chapterOpen).GetText(),
                    LocalizationManager::TranslateKey("error_ads_video_button"), nullptr);
}

void ThemeTab::KillAnimations(bool complete) {
  if (_nameTween) _nameTween.Kill(complete);
  if (_checkTween) _checkTween.Kill(complete);
  _nameTween = {};
  _checkTween = {};
}

void ThemeTab::OnDestroy() {
  KillAnimations(false);
  // Pairs with the Add in FirstInitialize, so the localisation does not keep a label that is going
  // away.
  if (_parts.levelInfo) LocalizationText::Remove(_parts.levelInfo);
}

// ---- ThemeTabSystem ----

std::vector<int> ThemeTabSystem::OpenChaptersOf(std::string_view unlockList, size_t tabs) {
  // For 4 tabs, the pairs 2 to 3 and 4 to 6 give {-1, 3, 0, 6}: tab numbers count from 1, the
  // result from 0, and a tab without a pair stays at 0.
  std::map<int, int> pairs;
  try {
    pairs = StringExtensions::ToIntDictionary(unlockList);
  } catch (const std::invalid_argument&) {
    // A tab named twice: read as it stands, no tab would have a threshold and every theme would
    // open. The built-in list stands instead.
    const auto& row = RemoteConfigManager::DefaultRow(RemoteKey::themes).DefaultValue();
    const std::string builtIn = std::holds_alternative<std::string>(row) ? std::get<std::string>(row) : "";
    DDebug::LogErrorFormat("[Themes] unlock list \"{0}\" names a tab twice: using \"{1}\"", std::string(unlockList),
                           builtIn);
    try {
      pairs = StringExtensions::ToIntDictionary(builtIn);
    } catch (const std::invalid_argument&) {
      // If the built-in list is refused as well, all tabs end up open.
      pairs.clear();
    }
  }
  std::vector<int> open(tabs, 0);
  for (const auto& [tab, chapters] : pairs) {
    const int index = tab - 1;
    // Must come before the cast below, where a negative index would wrap to a huge value.
    if (index < 0) continue;
    if (chapters > 0 && static_cast<size_t>(index) < tabs) open[static_cast<size_t>(index)] = chapters;
  }
  // Below any count of completed chapters, so this tab is not locked and also sorts ahead of the
  // rest.
  if (!open.empty()) open[0] = -1;  // the first theme is always open
  return open;
}

void ThemeTabSystem::FirstInitialize() {
  RemoteConfigManager::OpenSettingsSave();
  const std::string pinned = RemoteConfigManager::GetLocalString(RemoteKey::themes);
  // The value just read is written back, so that the local setting holds the list used here.
  RemoteConfigManager::SetLocalString(RemoteKey::themes, pinned);
  // One entry per tab, which the indexing by i and the sort below depend on.
  _openChapter = OpenChaptersOf(pinned, _tabs.size());
  for (size_t i = 0; i < _tabs.size(); ++i) {
    auto* tab = dynamic_cast<ThemeTab*>(_tabs[i]);
    if (!tab) continue;
    tab->SetWindowsManager(_windowsManager);
    // The first tab's -1 is raised to 0, so it names chapter 1 and not chapter 0.
    tab->FirstInitialize(std::max(0, _openChapter[i]));
    tab->ShowTheme(static_cast<int>(i));
  }
  // On screen by the chapters each theme needs; equal numbers keep their tab order. The index
  // that names a theme stays the tab's place in the list.
  std::vector<size_t> order(_tabs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Thresholds {-1, 6, 3} give the order 0, 2, 1: tab 2 is shown before tab 1, yet both keep their
  // theme index.
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) { return _openChapter[a] < _openChapter[b]; });
  for (size_t rank = 0; rank < order.size(); ++rank)
    if (_tabs[order[rank]]) _tabs[order[rank]]->GetNode().SetSiblingIndex(static_cast<int>(rank));
}

void ThemeTabSystem::Initialize() {
  const int completed = _chaptersCompleted ? _chaptersCompleted() : 0;
  // Open once the count reaches the threshold: with 3 completed, a tab that needs 3 is open and
  // one that needs 4 is locked. Without a source the count is 0.
  for (size_t i = 0; i < _tabs.size() && i < _openChapter.size(); ++i)
    if (_tabs[i]) _tabs[i]->SetLocked(completed < _openChapter[i]);
}

void ThemeTabSystem::OnChangedTheme() {
  const int current = HUDController::ThemeIndex();
  for (size_t i = 0; i < _tabs.size(); ++i) {
    if (!_tabs[i]) continue;
    const bool active = static_cast<int>(i) == current;
    if (active) _nowTab = _tabs[i];
    // Tabs already in the right state are left alone, so their fades do not start again.
    if (_tabs[i]->IsActiveTab() != active) _tabs[i]->SetActive(active);
  }
}

void ThemeTabSystem::Start() {
  // The starting tab and both subscriptions are set before the base class starts, so it begins on
  // the applied theme with the handlers in place.
  SetAwakeTabIndex(HUDController::ThemeIndex());
  _subscriptions += OnIndexChange.Subscribe([](int index) { HUDController::SetView(index); });
  _subscriptions += HUDController::ThemeChanged.Subscribe([this] { OnChangedTheme(); });
  TabSystemClickableLocks::Start();
}

// ThemeChanged belongs to HUDController and not to this picker, so a handler left there would call
// into a destroyed object.
void ThemeTabSystem::OnDestroy() { _subscriptions.Clear(); }
