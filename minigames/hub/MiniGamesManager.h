#pragma once
// The host inside the mini-games window: which game is open and how it was opened, what one play
// costs, and the one play flow of every game (a free play, else one ticket of the game's own,
// else coins, else the offer pack or the shop). It also grants the weekday rewards: for every
// 19:00 local time that passed while the game was away, the ticket configured for that weekday.
// Main thread only.
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/core/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "foundation/types/CurrencyType.h"
#include "minigames/hub/IMiniGame.h"
#include "minigames/hub/IMiniGamesHost.h"
#include "minigames/hub/MiniGamePrices.h"
#include "minigames/hub/MiniGameType.h"
#include "shell/menu/HomeRowViews.h"
#include "shell/windows/DiContainer.h"
#include "shop/ads/Placement.h"

class AdsManager;
class AnalyticsController;
class BouncingAnimation;
class MiniGamesHelpTweener;
class ShopConfig;
class ShopContainer;
class StartScreenManager;
class WindowsManager;

class MiniGamesManager final : public engine::Component, public IMiniGamesHost, public Windows::IAutoinjectable {
 public:
  static constexpr const char* NOTIFICATION_LAST_TAKEN_KEY = "mini_game_notification_reward_taken";
  static constexpr const char* NOTIFICATION_START_PLANING_KEY = "mini_game_notification_start";
  // The weekday walk counts no more 19:00 points than this: a broken date or a clock far ahead
  // cannot hold up a resume.
  static constexpr int MaxRewardDays = 366;
  // Weekday reward texts longer than this are not read.
  static constexpr size_t MaxRewardsTextLength = 64 * 1024;

  using MiniGamePrices = ::MiniGamePrices;

  struct NotificationReward {
    ::CurrencyType CurrencyType = ::CurrencyType::Coin;
    int Amount = 0;
    // "NotificationReward Memo:1"
    std::string ToString() const;
  };
  // Weekday (Sunday 0) to its reward.
  using WeekdayTable = std::map<int, NotificationReward>;

  // The screen parts of the window's template.
  struct Parts {
    engine::Canvas* canvas = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::Button* menuButton = nullptr;
    engine::CanvasGroup* uiMainButtons = nullptr;
    engine::CanvasGroup* uiTicketBoard = nullptr;
    engine::Button* playButton = nullptr;
    engine::Label* playButtonText = nullptr;
    engine::Node* playButtonTickets = nullptr;
    engine::Label* ticketsPlayCountText = nullptr;
    engine::Node* playButtonFreePlay = nullptr;
    engine::Label* freePlayCountText = nullptr;
    // The free-play badge's picture: the open game's own ticket.
    engine::Image* freePlayIcon = nullptr;
    BouncingAnimation* shopBouncingAnimation = nullptr;
    MiniGamesHelpTweener* miniGamesHelpTweener = nullptr;
  };
  // The services; each may be missing (tests), which skips what needs it.
  struct Services {
    ShopContainer* wallet = nullptr;
    engine::SignalBus* signals = nullptr;
    AnalyticsController* analytics = nullptr;
    WindowsManager* windows = nullptr;
    StartScreenManager* startScreen = nullptr;
    AdsManager* ads = nullptr;
    const ShopConfig* shopConfig = nullptr;
  };

  explicit MiniGamesManager(engine::TweenManager& tweens) : _tweens(tweens) {}
  ~MiniGamesManager() override;

  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;
  void SetServices(const Services& services) { _services = services; }
  const Services& GetServices() const { return _services; }

  // What the window's "Games" holder built (or a test's games), in that order.
  void SetGames(std::vector<AMiniGame*> games);
  const std::vector<AMiniGame*>& AllGames() const { return _allMiniGames; }

  // Once, when the window is first initialised: the price tables (again at every remote
  // update), the pause signals, the weekday check of this start, the buttons.
  void Setup() override;
  bool IsSetUp() const override { return _setUp; }

  // ---- one visit ----
  void SetMiniGame(MiniGameType miniGameType, const std::string& placementStart, ::GameType gameType) override;
  IMiniGame* MiniGame() const { return _miniGame; }
  void SetMiniGameValue(AMiniGame* game);
  // The open game's type; Empty when none.
  // The open game's type (also while the window holds no game of it); Empty when none.
  MiniGameType GameType() const override { return _openType; }
  ::GameType OpenedAs() const { return _gameType; }
  bool HasGame() const override { return _miniGame != nullptr; }
  bool IsFreeGame() const { return _isFreeGame; }
  int TicketPrice() const { return _ticketPriceCached; }
  // The play button: a free play, a ticket, coins, else (forced) the close or the offer pack/shop.
  void OnPlayPressed();
  void StartGame();
  void CloseGame() override;
  void UpdateView();
  void SetInteractableButtons(bool interactable);
  void AddFreeGame();
  void SetScreen(MiniGameType miniGameType);
  void PrepareMiniGamesPrices();
  const MiniGamePrices* Prices(MiniGameType type) const;
  void OnNewSession();
  void Dispose() override;

  void HideFast() override;
  void ShowFast() override;
  engine::Tween Hide() override;
  engine::Tween Show() override;
  engine::Tween ShowHelpTweener() override;

  // ---- weekday rewards ----
  void OnAppPaused();
  void OnAppUnpause();

  // Replaceable for tests: the ad policy's interstitial point (the callback runs when it is done)
  // and the opening of the offer pack, else the shop, for a player who cannot pay.
  std::function<void(Placement, std::function<void()>)> ShowInterstitial;
  std::function<void(const std::string& placement)> OpenStore;

  // ---- statics (the local notifications use them too) ----
  static engine::DateTime RewardTime(engine::DateTime startTime);
  // The last 19:00 strictly before now (local time).
  static engine::DateTime RewardTime();
  static std::optional<::CurrencyType> GetMiniGameByNotificationId(std::string_view id);
  static std::string GetMiniGameIdNotification(::CurrencyType currency);
  // The weekday table of the "mini_games_notification_rewards" text: entries in the object's
  // order, invalid ones and a second entry for a day skipped with a warning.
  static WeekdayTable ParseNotificationRewards(std::string_view jsonText);
  // The grants for every 19:00 from `rewardTime` back to, not including, `start`, newest first,
  // at most MaxRewardDays of them.
  static std::vector<NotificationReward> WeekdayGrants(const WeekdayTable& table, engine::DateTime rewardTime,
                                                       engine::DateTime start);
  static std::string UnlockedKey(::CurrencyType ticket);

 private:
  void DefaultStore(const std::string& placement);
  engine::TweenManager& _tweens;
  Parts _parts;
  Services _services;
  std::vector<AMiniGame*> _allMiniGames;
  ::GameType _gameType = ::GameType::Regular;
  bool _isFreeGame = false;
  int _ticketPriceCached = 1;
  std::map<MiniGameType, MiniGamePrices> _miniGamePrices;
  AMiniGame* _miniGame = nullptr;
  MiniGameType _openType = MiniGameType::Empty;
  bool _setUp = false;
  engine::Lifetime _lifetime;
  engine::Subscription _newSession;
  engine::SubscriptionBag _subscriptions;
};
