#pragma once
// The coin price of one play by the player's progress: "level-factor,..." pairs, the factor of
// the greatest level not above the level the player is on (the smallest level's below them all),
// times price_delta. Memo's extra-tries window reads the same table.
#include <cstdint>
#include <map>
#include <string_view>

#include "minigames/hub/MiniGameType.h"

class MiniGamePrices {
 public:
  static constexpr std::string_view DefaultPrices = "1-0.5";
  // Texts longer than this are not read (the default applies).
  static constexpr size_t MaxTextLength = 64 * 1024;

  MiniGameType Type = MiniGameType::Empty;
  std::map<int, float> Prices;

  // Adds the pairs of the text. Items are split at ","; an item is kept when it splits at "-"
  // into exactly two parts, a whole level number and a finite factor of 0 or more ("1e3", "+2"
  // read). A level given twice, or no pair kept at all, makes the whole text the default
  // "1-0.5" (logged): a table is never left empty.
  void ParsePrices(std::string_view pricesString);
  // The factor for `completedCount` completed levels (the player is on level completedCount + 1).
  float GetPriceForCompletedLevels(int completedCount) const;
  // factor × priceDelta cut toward zero, held within 0..INT32_MAX.
  static int32_t CoinPrice(float factor, int32_t priceDelta);

  // The pairs of a text as read, without the fallback; false when a level is given twice.
  static bool TryParse(std::string_view text, std::map<int, float>& out);
};
