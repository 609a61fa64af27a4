#pragma once
// A booster's price list from remote configuration: "count-price[-oldPrice]" entries joined by
// ",". One slot per entry, empty where the entry has no count and price that are integers (count
// above 0, price 0 or more); a third piece that is not an integer means no old price.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace BoosterPacks {

struct PackInfo {
  int Count = 0;
  int Price = 0;
  int OldPrice = 0;  // 0: none
  bool operator==(const PackInfo&) const = default;
};

// The longest price list read; a longer one is cut there.
constexpr size_t MaxPriceListLength = 4096;

std::vector<std::optional<PackInfo>> ParsePacks(std::string_view priceParamsStr);
// The packs that could be read, in order.
std::vector<PackInfo> ReadablePacks(const std::vector<std::optional<PackInfo>>& slots);
// A pack's saving in percent, rounded; 0 unless the old price is above the price (a list whose old
// price is lower would show a negative saving).
int SalePercent(const PackInfo& pack);
inline bool HasSale(const PackInfo& pack) { return pack.OldPrice > pack.Price; }

// The level indices of a level-start offer list ("10,20,25"): items trimmed, items that are not
// whole numbers skipped; read up to MaxPriceListLength characters.
std::vector<int> ParseSessionCounts(std::string_view list);
bool SessionCountsHold(std::string_view list, int level);

}  // namespace BoosterPacks
