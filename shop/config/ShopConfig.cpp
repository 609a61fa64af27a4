#include "shop/config/ShopConfig.h"

#include <cstdio>

namespace {

// By currency number: Back, Hint, Shuffle, Coin, Wheel, Loto, Slot, Memo, SlotX2, Chest, Card, Switch.
constexpr char32_t kIcons[] = {0x21A9,  0x1F4A1, 0x1F500, 0x1FA99, 0x1F3A1, 0x1F39F,
                               0x1F3B0, 0x1F9E9, 0x1F3B0, 0x1F381, 0x1F0CF, 0x1F3A8};
constexpr int kIconCount = static_cast<int>(sizeof(kIcons) / sizeof(kIcons[0]));

// Pack pictures by kind: starter (a gift), casual (a coin), small and medium (a money bag), large (a
// parcel), huge (a gem); the default is the coin. The product ids each kind stands for are the
// deployment's (Configs/store_products.json).
constexpr char32_t kPackIcons[] = {0x1F381, 0x1FA99, 0x1F4B0, 0x1F4B0, 0x1F4E6, 0x1F48E};
constexpr char32_t kDefaultPackIcon = 0x1FA99;
const struct {
  const char* productId;
  int kind;
} kPackIds[] = {{"zendalo.pack.starter", 0}, {"zendalo.pack.casual", 1}, {"zendalo.pack.small", 2},
                {"zendalo.pack.medium", 3},  {"zendalo.pack.big", 4},    {"zendalo.pack.large", 4},
                {"zendalo.pack.huge", 5}};

std::string Emoji(char32_t cp) {
  char name[24];
  std::snprintf(name, sizeof name, "emoji:%X", static_cast<unsigned>(cp));
  return name;
}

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

std::string ShopConfig::IapSpriteName(IapIconType type) {
  const int index = static_cast<int>(type);
  const int count = static_cast<int>(sizeof(kPackIcons) / sizeof(kPackIcons[0]));
  return Emoji(index >= 0 && index < count ? kPackIcons[index] : kDefaultPackIcon);
}

std::string ShopConfig::IapSpriteName(const std::string& productId) {
  for (const auto& p : kPackIds)
    if (productId == p.productId) return IapSpriteName(static_cast<IapIconType>(p.kind));
  return Emoji(kDefaultPackIcon);
}

const engine::Sprite* ShopConfig::GetIapSprite(IapIconType type) const {
  return _sprites ? _sprites->Find(IapSpriteName(type)) : nullptr;
}

const engine::Sprite* ShopConfig::GetIapSprite(const std::string& productId) const {
  return _sprites ? _sprites->Find(IapSpriteName(productId)) : nullptr;
}

std::vector<char32_t> ShopConfig::AtlasCodePoints() {
  std::vector<char32_t> points(std::begin(kIcons), std::end(kIcons));
  points.insert(points.end(), std::begin(kPackIcons), std::end(kPackIcons));
  points.push_back(0x1F3AC);  // the video tile's clapper
  // The promotion panel's sparkles and shop button, the completed gift's check, the premium
  // offer designs' fairy.
  for (char32_t c : {0x2728, 0x1F6D2, 0x2705, 0x1F9DA, 0x1F381}) points.push_back(c);
  return points;
}
