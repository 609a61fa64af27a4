#pragma once
// The theme picker: one tab per screen theme, in a row. A theme opens once enough chapters are
// completed (the pinned `themes` list of tab number and chapters); a locked tab tapped explains
// which chapter opens it, an open one applies its theme at once. The first theme is always open.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "shell/tabs/ClickableTabs.h"

namespace engine {
class CanvasGroup;
class Graphic;
class Image;
class Label;
class Node;
class TweenManager;
}  // namespace engine

class WindowsManager;

class ThemeTab final : public TabSystemCore::AClickableLockTab {
 public:
  static constexpr engine::Color ActiveNameColor{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr engine::Color InactiveNameColor{180 / 255.0f, 188 / 255.0f, 203 / 255.0f, 1.0f};
  static constexpr float SelectSeconds = 0.2f;

  struct Parts {
    engine::Graphic* nameGraphic = nullptr;
    engine::Node* unlockedObject = nullptr;
    engine::Node* lockedObject = nullptr;
    engine::Label* levelInfo = nullptr;
    engine::Label* themeName = nullptr;
    engine::CanvasGroup* checkGroup = nullptr;
    // The theme's preview picture, filled once it has loaded.
    engine::Image* preview = nullptr;
  };
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void SetTweens(engine::TweenManager* tweens) { _tweens = tweens; }
  void SetWindowsManager(WindowsManager* windowsManager) { _windowsManager = windowsManager; }

  // `chapter` completed chapters open the theme: the tab names chapter `chapter` + 1.
  void FirstInitialize(int chapter);
  int ChapterOpen() const { return _chapterOpen; }
  // Dresses the tab as theme `index`: its preview once loaded, and the chapter's name where the
  // chapter data have one (else the template's name stays).
  void ShowTheme(int index);

  void SetActive(bool active) override;
  void SetLockedView(bool locked) override;
  // The locked-theme toast: the theme's name and the chapter that opens it.
  void ShowLockedInfo() override;
  void KillAnimations(bool complete);

  void Start() override { KillAnimations(true); }
  void OnDisable() override { KillAnimations(true); }
  void OnDestroy() override;

 private:
  Parts _parts;
  engine::TweenManager* _tweens = nullptr;
  WindowsManager* _windowsManager = nullptr;
  int _chapterOpen = 0;
  engine::Tween _nameTween, _checkTween;
  engine::Lifetime _lifetime;
};

class ThemeTabSystem final : public TabSystemCore::TabSystemClickableLocks {
 public:
  // What the picker reads: the completed chapters, and the window manager for the toasts.
  void SetChaptersCompleted(std::function<int()> count) { _chaptersCompleted = std::move(count); }
  void SetWindowsManager(WindowsManager* windowsManager) { _windowsManager = windowsManager; }

  // Once, before Initialize: pins the unlock list for this player, gives each tab the chapters
  // that open it and orders the tabs on screen by that number (the first tab always first).
  void FirstInitialize();
  // Locks and opens the tabs by the chapters completed now; again whenever that may have changed.
  void Initialize();
  // Marks the tab of the applied theme.
  void OnChangedTheme();

  // Completed chapters each tab needs (-1 for the first), by tab index.
  const std::vector<int>& OpenChapters() const { return _openChapter; }
  // The completed chapters each tab needs, from an unlock list of `tabs` tabs: pairs that are not
  // two whole numbers are skipped, a tab without a pair (or 0 or less) is open; a list that names
  // a tab twice is not read and the built-in list stands instead.
  static std::vector<int> OpenChaptersOf(std::string_view unlockList, size_t tabs);

  void Start() override;
  void OnDestroy() override;

 private:
  std::function<int()> _chaptersCompleted;
  WindowsManager* _windowsManager = nullptr;
  std::vector<int> _openChapter;
  engine::SubscriptionBag _subscriptions;
};
