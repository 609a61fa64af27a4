// The bonus lists come from remote configuration and the waiting rewards from stored text: any
// text must read as a list of rewards that can be granted (a known currency, a count and minutes of
// 1 or more) or as none, and a reward that reads must write back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shop/bonuses/ShopBonuses.h"

namespace {

bool Grantable(const Shop::ProductReward& r) {
  return r.count >= 1 && static_cast<int>(r.id) >= 0 && static_cast<int>(r.id) <= static_cast<int>(CurrencyType::Switch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > Shop::MaxBonusTextBytes + 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto list = Shop::ReadDailyRewards(text)) {
    if (list->empty()) std::abort();
    for (const auto& r : *list)
      if (!Grantable(r)) std::abort();
  }
  if (auto list = Shop::ReadCraftingRewards(text)) {
    if (list->empty()) std::abort();
    for (const auto& r : *list)
      if (!Grantable({r.id, r.count}) || r.time < 1) std::abort();
  }
  if (auto one = Shop::ReadDailyReward(text)) {
    if (!Grantable(*one) || Shop::ReadDailyReward(Shop::WriteReward(*one)) != one) std::abort();
  }
  if (auto one = Shop::ReadCraftingReward(text)) {
    if (!Grantable({one->id, one->count}) || one->time < 1 ||
        Shop::ReadCraftingReward(Shop::WriteReward(*one)) != one)
      std::abort();
  }
  return 0;
}
