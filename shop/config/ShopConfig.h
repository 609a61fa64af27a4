#pragma once
// The shop's built-in look. So far the icon of every currency, in the three styles the screens
// use (white on coloured panels, dark on light ones, the shop's coloured tiles); every style draws
// the currency's colour emoji for now. Pack pictures: one per pack kind (the catalogue's
// "icon_id"), found by kind or by the product ids each kind stands for; others get the coin.
#include <string>
#include <vector>

#include "engine/render/SpriteLibrary.h"
#include "foundation/types/CurrencyType.h"

class ShopConfig {
 public:
  enum class SpriteType : int { WHITE = 0, DARK = 1, COLOR = 2 };
  enum class IapIconType : int { STARTER = 0, CASUAL = 1, SMALL = 2, MEDIUM = 3, LARGE = 4, HUGE = 5 };

  // Sprites resolve through `sprites` (none: every lookup gives null, as in tests without drawing).
  explicit ShopConfig(const engine::SpriteLibrary* sprites = nullptr) : _sprites(sprites) {}

  // The icon of a currency in a style; null for a value outside the set or without a library.
  const engine::Sprite* GetSprite(CurrencyType type, SpriteType style = SpriteType::WHITE) const;
  // The sprite name behind GetSprite ("emoji:1FA99"); empty for a value outside the set.
  static std::string SpriteName(CurrencyType type, SpriteType style = SpriteType::WHITE);
  // A pack's picture by kind (a number outside the kinds: the default pack picture) or by product id.
  const engine::Sprite* GetIapSprite(IapIconType type) const;
  const engine::Sprite* GetIapSprite(const std::string& productId) const;
  static std::string IapSpriteName(IapIconType type);
  static std::string IapSpriteName(const std::string& productId);
  // Every picture the icons need, for the emoji atlas built at start.
  static std::vector<char32_t> AtlasCodePoints();

 private:
  const engine::SpriteLibrary* _sprites;
};
