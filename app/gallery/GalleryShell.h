#pragma once
// The app shell's toolkit on the gallery page: the view effects (from a template), both tab
// systems, a count badge and a recycling list, each moved by its own buttons.
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "shell/kit/BouncingAnimation.h"
#include "shell/kit/FadeBlinkingAnimation.h"
#include "shell/tabs/Badge.h"
#include "shell/tabs/ClickableTabs.h"
#include "shell/tabs/DynamicList.h"

namespace engine {
class SpriteLibrary;
}

namespace gallery {

// A tab of the gallery: a tinted pill with a name.
class GalleryTab : public TabSystemCore::AClickableTab {
 public:
  GalleryTab(engine::Image& back, engine::Label& text) : _back(back), _text(text) {}
  void SetActive(bool active) override;
  void OnRepeat() override { ++repeats; }
  int repeats = 0;

 private:
  engine::Image& _back;
  engine::Label& _text;
};

// A theme that may be locked: the lock shows on it, and a tap while locked says why.
class GalleryLockTab : public TabSystemCore::AClickableLockTab {
 public:
  GalleryLockTab(engine::Image& back, engine::Node& lock, engine::Label& info, std::string unlocksAt)
      : _back(back), _lock(lock), _info(info), _unlocksAt(std::move(unlocksAt)) {}
  void SetActive(bool active) override;
  void SetLockedView(bool locked) override { _lock.SetActive(locked); }
  void ShowLockedInfo() override { _info.SetText(_unlocksAt); }

 private:
  engine::Image& _back;
  engine::Node& _lock;
  engine::Label& _info;
  std::string _unlocksAt;
};

class GalleryBadge : public UI::ABadge {
 public:
  int count = 3;
  int GetCount() override { return count; }
};

// One pooled view of the list: a small card that shows a level number.
class GalleryListItem : public IDinamicItem {
 public:
  GalleryListItem(engine::Node& node, engine::Label& text) : node(node), _text(text) {}
  void OnSetView(int index) override { _text.SetText("Lv " + std::to_string(index + 1)); }
  engine::Node& node;

 private:
  engine::Label& _text;
};

struct ShellKitParts {
  BouncingAnimation* bounce = nullptr;
  FadeBlinkingAnimation* blink = nullptr;
  TabSystemCore::TabSystemClickable* tabs = nullptr;
  TabSystemCore::TabSystemClickableLocks* themes = nullptr;
  engine::Label* page = nullptr;
  engine::Label* themeInfo = nullptr;
  GalleryBadge* badge = nullptr;
  std::vector<std::unique_ptr<GalleryListItem>> items;
  std::vector<GalleryListItem*> pool;
  std::unique_ptr<DynamicList<GalleryListItem>> list;
  engine::Node* listRow = nullptr;
  engine::Label* listRange = nullptr;
  engine::SubscriptionBag subscriptions;

  // Puts the views in the pool's order on screen and names the range shown.
  void ShowList();
};

}  // namespace gallery
