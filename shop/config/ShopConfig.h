#pragma once
// The shop's built-in look. So far the icon of every currency, in the three styles the screens
// use (white on coloured panels, dark on light ones, the shop's coloured tiles); every style draws
// the currency's colour emoji for now. Pack pictures join with the shop window.
#include <string>
#include <vector>

#include "engine/render/SpriteLibrary.h"
#include "foundation/types/CurrencyType.h"

class ShopConfig {
 public:
  enum class SpriteType : int { WHITE = 0, DARK = 1, COLOR = 2 };

  // Sprites resolve through `sprites` (none: every lookup gives null, as in tests without drawing).
  explicit ShopConfig(const engine::SpriteLibrary* sprites = nullptr) : _sprites(sprites) {}

  // The icon of a currency in a style; null for a value outside the set or without a library.
  const engine::Sprite* GetSprite(CurrencyType type, SpriteType style = SpriteType::WHITE) const;
  // The sprite name behind GetSprite ("emoji:1FA99"); empty for a value outside the set.
  static std::string SpriteName(CurrencyType type, SpriteType style = SpriteType::WHITE);
  // Every picture the icons need, for the emoji atlas built at start.
  static std::vector<char32_t> AtlasCodePoints();

 private:
  const engine::SpriteLibrary* _sprites;
};
