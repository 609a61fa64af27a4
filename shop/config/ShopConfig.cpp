#include "shop/config/ShopConfig.h"

#include <cstdio>

namespace {

// By currency number: Back, Hint, Shuffle, Coin, Wheel, Loto, Slot, Memo, SlotX2, Chest, Card, Switch.
constexpr char32_t kIcons[] = {0x21A9,  0x1F4A1, 0x1F500, 0x1FA99, 0x1F3A1, 0x1F39F,
                               0x1F3B0, 0x1F9E9, 0x1F3B0, 0x1F381, 0x1F0CF, 0x1F3A8};
constexpr int kIconCount = static_cast<int>(sizeof(kIcons) / sizeof(kIcons[0]));

}  // namespace

std::string ShopConfig::SpriteName(CurrencyType type, SpriteType /*style*/) {
  const int index = static_cast<int>(type);
  if (index < 0 || index >= kIconCount) return {};
  char name[24];
  std::snprintf(name, sizeof name, "emoji:%X", static_cast<unsigned>(kIcons[index]));
  return name;
}

const engine::Sprite* ShopConfig::GetSprite(CurrencyType type, SpriteType style) const {
  const std::string name = SpriteName(type, style);
  if (name.empty() || !_sprites) return nullptr;
  return _sprites->Find(name);
}

std::vector<char32_t> ShopConfig::AtlasCodePoints() {
  return std::vector<char32_t>(std::begin(kIcons), std::end(kIcons));
}
