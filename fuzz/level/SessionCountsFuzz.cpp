// The level-start offer's level list comes from remote configuration: any text reads as the whole
// numbers among its items, each found again by the level check, and written back reads the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "level/game/BoosterPacks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16 * 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<int> levels = BoosterPacks::ParseSessionCounts(text);
  if (levels.size() > BoosterPacks::MaxPriceListLength / 2 + 1) std::abort();
  std::string back;
  for (int level : levels) {
    if (level < 0) std::abort();
    if (!BoosterPacks::SessionCountsHold(text, level)) std::abort();
    if (!back.empty()) back += ",";
    back += std::to_string(level);
  }
  if (BoosterPacks::ParseSessionCounts(back) != levels) std::abort();
  return 0;
}
