#pragma once
// The one window every mini game opens in. The screen flow initialises it with the game, the
// placement it was opened from ("main", "reward", "winscreen", "forced"), whether the banner goes
// when it closes, and how it was opened, then shows it. Its host (MiniGamesManager) runs the
// visit; the games are built from their own templates under the window's "Games" holder.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Template.h"
#include "minigames/hub/MiniGameType.h"
#include "shell/menu/HomeRowViews.h"
#include "shell/windows/AnimatedWindows.h"

class ItemShopView;
class IMiniGamesHost;

class MiniGamesWindow : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "MiniGamesWindow";
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  ~MiniGamesWindow() override;

  void SetManager(IMiniGamesHost* manager) { _mgManager = manager; }
  IMiniGamesHost* Manager() const { return _mgManager; }
  void SetItemShopView(ItemShopView* view) { _itemShopView = view; }

  // The first call makes this window the one the statics read and sets its host up.
  void Initialize(MiniGameType miniGameType, std::string placementStart, bool isHideBannerAfterClose,
                  ::GameType gameType);

  // The game open in the window: Empty with no window, before the first opening and after it closed.
  static MiniGameType GameType();

  const std::string& PlacementStart() const { return _placementStart; }
  ::GameType OpenedAs() const { return _gameType; }
  bool HidesBannerAfterClose() const { return _isHideBannerAfterClose; }

  void HideFast() override;
  void ShowFast() override;
  engine::Tween Hide() override;
  engine::Tween Show() override;
  void OnHided() override;
  // The back key leaves the game as the close button does (a running play completes first).
  void OnBack() override;
  // Run after the close animation, before the host lets go of the game (the level-won window's
  // counters, which the level end sets).
  static inline std::function<void()> AfterHided;

  // "MiniGamesWindow" (the sliding window's fields, "manager", "itemShopView") and
  // "MiniGamesManager" (its parts by path, "games": the holder the game templates are built
  // under). `gameTemplates` are the names of the games' templates, built in that order.
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens,
                                        engine::TemplateLibrary* templates = nullptr,
                                        std::function<bool()> isTablet = {},
                                        std::vector<std::string> gameTemplates = {});

 private:
  void DropBannerWish() const;

  static inline MiniGamesWindow* _instance = nullptr;
  IMiniGamesHost* _mgManager = nullptr;
  ItemShopView* _itemShopView = nullptr;
  std::string _placementStart;
  ::GameType _gameType = ::GameType::Regular;
  bool _isHideBannerAfterClose = false;
};
