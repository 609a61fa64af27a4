#pragma once
// One pack of the shop list (the remote "products" catalogue), its time window and its purchase
// history. A pack sells coins ("tickets" times the remote reward_delta_other) and, optionally,
// extra items. Histories are stored settings under the product id: a JSON object of calendar days
// (local midnight) and the purchases made that day; they grow by one entry per day of purchase.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "foundation/types/CurrencyType.h"

namespace Shop {

struct ProductReward {
  CurrencyType id = CurrencyType::Back;
  int count = 0;
  bool operator==(const ProductReward&) const = default;
};

struct ProductLimitedOffer {
  engine::DateTime startDate;  // local
  int time = 0;                // hours
};

struct Product {
  bool isSpecialOffer = false;
  std::string productId;
  std::string titleKey;
  int iconId = 0;
  double tickets = 0;
  bool visible = true;
  int available = 0;       // lifetime limit; 0 or less: none
  int availableDaily = 0;  // per calendar day; 0 or less: none
  double defaultPrice = 0;
  std::optional<ProductLimitedOffer> limitedOffer;
  std::optional<std::vector<ProductReward>> rewards;

  bool IsReady() const;    // the time window has started (always without one)
  bool IsExpired() const;  // the time window has ended (never without one)
  bool IsAvailable() const;
  bool IsAvailableToday() const;
  bool IsRewarded() const { return productId.find("rewarded") != std::string::npos; }
  bool HasLimit() const { return available > 0 || availableDaily >= 1; }
  int PurchasedCount() const;
  int PurchasedTodayCount() const;
  // Coins granted: tickets times the factor, cut to an integer, within 0..INT32_MAX (0 when not finite).
  int Coins(double factor) const;
  // The rewards without Switch when the switch booster is not offered (booster_switch_lvl below 0).
  std::vector<ProductReward> RewardsToGrant(bool switchOffered) const;
};

// Coins of a catalogue amount: amount times factor, cut, clamped to 0..INT32_MAX; 0 when not finite.
int CoinsOf(double amount, double factor);

// The store's own id rule.
bool IsValidProductId(std::string_view id);

struct ProductsReadResult {
  std::vector<Product> products;
  bool ok = false;                   // the text read as a list
  std::vector<std::string> skipped;  // why entries were left out
};
// Reads the catalogue text. Bounded: at most MaxCatalogueBytes and MaxProducts; an entry with a bad
// id or a wrong field type is skipped, as is a reward whose count is below 1 or whose currency is
// unknown.
constexpr size_t MaxCatalogueBytes = 256 * 1024;
constexpr size_t MaxProducts = 64;
ProductsReadResult ReadProducts(std::string_view text);
// The catalogue in force: the remote text, else (unreadable or empty) the built-in default.
std::vector<Product> DefaultProducts();

// "yyyy-MM-ddTHH:mm:ss" (fraction and zone letters accepted and ignored); none when not a date.
std::optional<engine::DateTime> ParseJsonDate(std::string_view text);
std::string WriteJsonDate(const engine::DateTime& date);

// Purchase histories in stored settings.
class PurchaseHistory {
 public:
  static constexpr size_t MaxHistoryBytes = 1024 * 1024;
  using Days = std::map<std::string, int>;

  // Days and counts of a stored history text; bad entries skipped, counts below 0 read as 0.
  static Days Parse(std::string_view text);
  // One purchase more for today's local day.
  static void Save(const std::string& productId);
  static int Total(const std::string& productId);
  static int Today(const std::string& productId);
  // The parsed history (cached while the stored text stays the same).
  static const Days& Read(const std::string& productId);
  static void ClearCache();
};

}  // namespace Shop
