#pragma once
// The one window every mini game opens in. The screen flow initialises it with the game, the
// placement it was opened from ("main", "reward", "winscreen", "forced"), whether the banner goes
// when it closes, and how it was opened, then shows it. Until the games themselves land, the
// window names the chosen game on the message window's members and closes with its button.
#include <string>

#include "engine/ui/Template.h"
#include "minigames/hub/MiniGameType.h"
#include "shell/menu/HomeRowViews.h"
#include "shell/windows/MessageWindows.h"

class MiniGamesWindow : public AToastInfoWindow<BaseWindowAnimatedPos> {
 public:
  static constexpr const char* WindowName = "MiniGamesWindow";
  using AToastInfoWindow::AToastInfoWindow;
  ~MiniGamesWindow() override;

  // The first call makes this window the one the statics read.
  void Initialize(MiniGameType miniGameType, std::string placementStart, bool isHideBannerAfterClose,
                  ::GameType gameType);

  // The game open in the window: Empty with no window, before the first opening and after it closed.
  static MiniGameType GameType();

  const std::string& PlacementStart() const { return _placementStart; }
  ::GameType OpenedAs() const { return _gameType; }
  bool HidesBannerAfterClose() const { return _isHideBannerAfterClose; }

  void HideFast() override;
  engine::Tween Hide() override;
  void OnHided() override;

  // "MiniGamesWindow": the sliding window's fields and the message window's labels.
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  void DropBannerWish() const;

  static inline MiniGamesWindow* _instance = nullptr;
  MiniGameType _type = MiniGameType::Empty;
  std::string _placementStart;
  ::GameType _gameType = ::GameType::Regular;
  bool _isHideBannerAfterClose = false;
};
