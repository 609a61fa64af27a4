/*
 * Turns remote configuration text into booster packs and level lists without throwing on malformed
 * input. Both parsers cut the text to a maximum length, split it and pass the pieces to ReadInt,
 * whose empty result marks a piece as unusable.
 */
#include "level/game/BoosterPacks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace BoosterPacks {

namespace {

// A whole decimal integer of at most nine digits (no overflow, nor in sums of prices).
std::optional<int> ReadInt(std::string_view text) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  // Nine digits reach at most 999999999, which fits a 32-bit int. The length is checked after
  // trimming, so outer spaces do not count.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// Empty pieces are kept: "a,,b" gives three parts and an empty text gives one. The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

}  // namespace

// Example: "5-100-150,x,10-180" gives {5, 100, 150}, an empty slot and {10, 180, 0}. The empty
// slot keeps later entries at their own positions.
std::vector<std::optional<PackInfo>> ParsePacks(std::string_view priceParamsStr) {
  if (priceParamsStr.size() > MaxPriceListLength) priceParamsStr = priceParamsStr.substr(0, MaxPriceListLength);
  std::vector<std::optional<PackInfo>> packs;
  for (std::string_view part : Split(priceParamsStr, ',')) {
    const std::vector<std::string_view> pieces = Split(part, '-');
    std::optional<PackInfo> pack;
    if (pieces.size() >= 2) {
      const std::optional<int> count = ReadInt(pieces[0]);
      const std::optional<int> price = ReadInt(pieces[1]);
      if (count && price && *count > 0) {
        pack = PackInfo{*count, *price, 0};
        if (pieces.size() >= 3)
          if (const std::optional<int> old = ReadInt(pieces[2])) pack->OldPrice = *old;
      }
    }
    packs.push_back(pack);
  }
  return packs;
}

std::vector<PackInfo> ReadablePacks(const std::vector<std::optional<PackInfo>>& slots) {
  std::vector<PackInfo> packs;
  for (const auto& slot : slots)
    if (slot) packs.push_back(*slot);
  return packs;
}

// Example: 150 down to 100 saves 33.3, shown as 33; 200 down to 175 saves 12.5, which lround takes
// up to 13.
int SalePercent(const PackInfo& pack) {
  if (!HasSale(pack)) return 0;
  const double saving = static_cast<double>(pack.OldPrice - pack.Price) / pack.OldPrice * 100.0;
  return static_cast<int>(std::lround(saving));
}

std::vector<int> ParseSessionCounts(std::string_view list) {
  std::vector<int> levels;
  for (std::string_view item : Split(list.substr(0, std::min(list.size(), MaxPriceListLength)), ','))
    if (const std::optional<int> level = ReadInt(item)) levels.push_back(*level);
  return levels;
}

bool SessionCountsHold(std::string_view list, int level) {
  for (int listed : ParseSessionCounts(list))
    if (listed == level) return true;
  return false;
}

}  // namespace BoosterPacks
