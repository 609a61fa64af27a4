// A booster's price list comes from remote configuration: any text reads as one slot per entry
// (up to the length limit), each a pack with a count above 0 and prices of 0 or more, or empty;
// the packs written back read again to the same packs.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "level/game/BoosterPacks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16 * 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto slots = BoosterPacks::ParsePacks(text);
  const std::string_view read = text.substr(0, std::min(text.size(), BoosterPacks::MaxPriceListLength));
  if (slots.size() != static_cast<size_t>(std::count(read.begin(), read.end(), ',')) + 1) std::abort();
  std::string back;
  for (const auto& slot : slots) {
    if (slot && (slot->Count <= 0 || slot->Price < 0 || slot->OldPrice < 0)) std::abort();
    if (slot && BoosterPacks::HasSale(*slot) != (slot->OldPrice > slot->Price)) std::abort();
    const int percent = slot ? BoosterPacks::SalePercent(*slot) : 0;
    if (percent < 0 || percent > 100) std::abort();
    if (&slot != &slots.front()) back += ",";
    if (slot) {
      back += std::to_string(slot->Count) + "-" + std::to_string(slot->Price);
      if (slot->OldPrice > 0) back += "-" + std::to_string(slot->OldPrice);
    }
  }
  if (back.size() <= BoosterPacks::MaxPriceListLength && BoosterPacks::ParsePacks(back) != slots) std::abort();
  return 0;
}
