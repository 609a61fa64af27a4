#pragma once
// The shop's two free bonuses. The daily bonus is one random reward a day, offered from 20:00
// local time until midnight (a first-time player has it at once); the crafting bonus is a random
// reward whose crafting the player starts, ready after its minutes and collected with a second
// tap. Both are granted by the reward popup with the x2 request. Their state is four stored
// settings; the main timer's keyed calls refresh the tiles at the deadlines, even with the shop
// closed, and OnUpdatedBonuses tells the balance counters. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/ui/Component.h"
#include "foundation/types/CurrencyType.h"
#include "shell/windows/DiContainer.h"
#include "shop/store/Product.h"

class AnalyticsController;
class MainTimer;
class ShopBonusView;
class ShopConfig;
class ShopContainer;
class WindowsManager;

namespace Shop {

// A crafting reward: what it gives and how many minutes it takes.
struct CraftingBonus {
  CurrencyType id = CurrencyType::Back;
  int count = 0;
  int time = 0;  // minutes
  bool operator==(const CraftingBonus&) const = default;
};

// The reward lists and stored rewards as text. A list that is empty, unreadable or has one bad
// entry (count or time below 1, a currency outside the set) reads as none, as does a bad record.
constexpr size_t MaxBonusTextBytes = 64 * 1024;
std::optional<std::vector<ProductReward>> ReadDailyRewards(std::string_view text);
std::optional<std::vector<CraftingBonus>> ReadCraftingRewards(std::string_view text);
std::optional<ProductReward> ReadDailyReward(std::string_view text);
std::optional<CraftingBonus> ReadCraftingReward(std::string_view text);
std::string WriteReward(const ProductReward& reward);
std::string WriteReward(const CraftingBonus& reward);

}  // namespace Shop

class ShopBonuses final : public engine::Component, public Windows::IInjectable {
 public:
  static constexpr const char* DailyTimeKey = "shop_daily_bonus_time";
  static constexpr const char* DailyCurrentKey = "daily_bonus_current";
  static constexpr const char* CraftingTimeKey = "shop_crafting_bonus_time";
  static constexpr const char* CraftingCurrentKey = "crafting_bonus_current";
  static constexpr int DailyHour = 20;

  // Shows a reward in the popup, granted at once with the x2 request; `taken` runs when the
  // player takes it. The default opens the reward popup through the window manager.
  using RewardOpener = std::function<void(CurrencyType type, int count, std::function<void()> taken)>;

  struct Parts {
    ShopBonusView* daily = nullptr;
    ShopBonusView* crafting = nullptr;
  };
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }

  // The config, the main timer, the window manager and analytics from the scene's container.
  void Inject(const Windows::DiContainer& container) override;
  void SetRewardOpener(RewardOpener opener) { _openReward = std::move(opener); }

  static bool IsReadyDailyBonus();
  // The next 20:00 the bonus comes back at (local); the minimum date when it was never collected.
  static engine::DateTime DailyBonusDeadline();
  static bool IsReadyCraftingBonus();
  // The daily list in force: the remote one, else the built-in one.
  static std::vector<Shop::ProductReward> GetAllRewardsObj();
  static std::vector<Shop::CraftingBonus> GetCraftingRewards();
  // The reward waiting to be collected, drawn (and stored) when none or an unreadable one is kept.
  static Shop::ProductReward CurrentDailyReward();
  static Shop::CraftingBonus CurrentCraftingReward();
  // Forgets a crafting reward that has not been started.
  static void ResetCraftingBonusReward();

  void UpdateDailyBonusView();
  void UpdateCraftingBonusView();
  void CollectDailyBonus();
  void StartCrafting();
  void CollectCrafting();
  void Dispose();
  void OnDestroy() override;

  static inline engine::Event<> OnUpdatedBonuses;

 private:
  void OpenReward(CurrencyType type, int count, std::function<void()> taken);
  std::string Title(int count) const { return "x" + std::to_string(count); }

  Parts _parts;
  const ShopConfig* _config = nullptr;
  MainTimer* _mainTimer = nullptr;
  WindowsManager* _windows = nullptr;
  AnalyticsController* _analytics = nullptr;
  ShopContainer* _wallet = nullptr;
  RewardOpener _openReward;
  // The keyed timer calls outlive the window; they reach it only while it exists.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
