#pragma once
// The windows of the timed chests: open an opening chest at once for coins (FastOpenChestWindow),
// open or drop a won chest that found no free slot (OpenDropChestWindow, then BrokenChestWindow
// after a drop), and the help of the chests page (ChestsTutorialInfoWindow). ChestDropWindows is
// what the reward popup asks to open the drop window.
//
// Open-now takes one tap per Initialize: a second tap before the window has gone would spend the
// coins again for a chest already collected.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "rewards/chests/ChestInfo.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/windows/AnimatedWindows.h"
#include "shell/windows/BaseWindow.h"

class ChestManager;
class ShopContainer;
class AnalyticsController;
class WindowsManager;

namespace ChestScreens {
// The shop's placement when the coins for an open-now are short.
inline constexpr const char* ShopPlacement = "open_chest";
// The popup's lines of a collected chest: its rewards as granted, in order.
std::vector<RewardWindow::RewardInfo> RewardLines(const ChestInfo& chest);
// The popup keeps working on the list it is opened with until it closes: the lines of each popup
// window live here, replaced at its next opening.
std::vector<RewardWindow::RewardInfo>& KeptLines(const RewardWindow& popup);
// Opens the reward popup of a collected chest (the grant has happened; the popup books nothing).
void OpenRewardPopup(WindowsManager& windows, const ChestInfo& chest, std::function<void()> onGetReward);
// The closed chest's boards, lines and shadow tinted with the chest's colour.
void Tint(ChestColors color, engine::Image* boards, engine::Image* lines, engine::Image* shadow);
// Opens the shop for coins; false when it cannot be built.
bool OpenShop(WindowsManager& windows);
}  // namespace ChestScreens

// Starting the secret game on a held chest, offered by the fast-open window; the secret chest
// gives it to the scene's container.
class ISecretChestStarter {
 public:
  enum class Result { Started, TooSoon, ChestTime };
  virtual ~ISecretChestStarter() = default;
  // The button shows: the chest is held and no own game runs.
  virtual bool CanOffer(const std::shared_ptr<ChestInfo>& chest) const = 0;
  virtual Result Start(const std::shared_ptr<ChestInfo>& chest) = 0;
  // Opens the game once the window has gone.
  virtual void OpenGame() = 0;
};

// What the two open-now windows share: the chest, its price and the open-now button.
struct ChestPriceParts {
  engine::Button* openNowButton = nullptr;
  engine::Label* costText = nullptr;
  engine::Image* lockedDoski = nullptr;
  engine::Image* lockedLines = nullptr;
  engine::Image* lockedShadow = nullptr;
};

class FastOpenChestWindow : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "FastOpenChestWindow";

  // The texts of a secret game that cannot start: one a day, or too little time on the chest.
  static constexpr const char* SecretErrorTitleKey = "popup_error_header";
  static constexpr const char* SecretErrorTooSoonKey = "mg_secret_error_wait";
  static constexpr const char* SecretErrorChestTimeKey = "mg_secret_error_chest_time";
  static constexpr float PulsePause = 1.0f;
  static constexpr float PulseLeg = 0.15f;
  static constexpr float PulseScale = 0.9f;

  struct Parts : ChestPriceParts {
    // The secret game's button, shown for a held chest while no own game runs.
    engine::Button* startSecretButton = nullptr;
    engine::Node* startSecretButtonIcon = nullptr;
  };

  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Initialize(std::shared_ptr<ChestInfo> chest);
  void OnBack() override;

  void OnHided() override;

  int Cost() const { return _cost; }
  const std::shared_ptr<ChestInfo>& Chest() const { return _chest; }
  bool IsPulsing() const { return _pulse.IsActive(); }
  // The secret game's button.
  void OnStartSecret();

 private:
  void OnOpenNow();
  void StopPulse();

  Parts _parts;
  ChestManager* _chestManager = nullptr;
  ShopContainer* _wallet = nullptr;
  AnalyticsController* _analytics = nullptr;
  ISecretChestStarter* _secretStarter = nullptr;
  std::shared_ptr<ChestInfo> _chest;
  int _cost = 0;
  bool _openNowUsed = false;
  engine::Sequence _pulse;
  engine::Subscription _openNowClick;
  engine::Subscription _startSecretClick;
};

class OpenDropChestWindow : public BaseWindow {
 public:
  static constexpr const char* WindowName = "OpenDropChestWindow";
  using Parts = ChestPriceParts;

  using BaseWindow::BaseWindow;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  // The flow's callback runs once it is over: after the reward popup of an open-now, or after the
  // broken-chest window of a drop.
  void Initialize(std::shared_ptr<ChestInfo> chest, std::function<void()> onCloseCallback);
  void AddCloseCallback(std::function<void()> callback);
  void RemoveCloseCallbacks() { _onCloseCallback = nullptr; }
  // Back drops the chest.
  void OnBack() override;

  int Cost() const { return _cost; }
  const std::shared_ptr<ChestInfo>& Chest() const { return _chest; }

 private:
  void OnOpenNow();

  Parts _parts;
  ChestManager* _chestManager = nullptr;
  ShopContainer* _wallet = nullptr;
  AnalyticsController* _analytics = nullptr;
  std::shared_ptr<ChestInfo> _chest;
  std::function<void()> _onCloseCallback;
  int _cost = 0;
  bool _used = false;
  engine::Subscription _openNowClick;
};

class BrokenChestWindow : public BaseWindow {
 public:
  static constexpr const char* WindowName = "BrokenChestWindow";
  using BaseWindow::BaseWindow;
  void Initialize(std::function<void()> closeCallback) { _closeCallback = std::move(closeCallback); }
  // Closes, then runs the callback once.
  void OnBack() override;

 private:
  std::function<void()> _closeCallback;
};

class ChestsTutorialInfoWindow : public BaseWindowAnimatedPos {
 public:
  static constexpr const char* WindowName = "ChestsTutorialInfoWindow";
  static constexpr const char* DescriptionKey = "chests_tutorial_description";
  static constexpr const char* Placement = "chest";
  using BaseWindowAnimatedPos::BaseWindowAnimatedPos;
  void SetDescription(engine::Label* description) { _description = description; }
  engine::Label* Description() const { return _description; }

  void Inject(const Windows::DiContainer& container) override;
  void OnStartShow() override;

 private:
  engine::Label* _description = nullptr;
  AnalyticsController* _analytics = nullptr;
};

// The reward popup's way to the drop window, over the scene's window manager.
class ChestDropWindows final : public IDropChestWindows {
 public:
  explicit ChestDropWindows(WindowsManager& windows) : _windows(windows) {}
  void OpenDropChestWindow(std::shared_ptr<ChestInfo> chest, std::function<void()> callback) override;

 private:
  WindowsManager& _windows;
};
