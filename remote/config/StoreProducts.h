#pragma once
// The application's store settings that remote defaults carry: product ids and default prices
// of the shop packs, the premium offer, the two booster-pack offers and the promotion packs.
// They are deployment settings, read from resources "Configs/store_products.json"; any entry
// the file lacks (or a file that is missing or broken) keeps the value built in here.
#include <string>
#include <vector>

struct StoreProduct {
  std::string productId;
  double defaultPrice = 0;
};

struct StoreProducts {
  static constexpr const char* ResourcePath = "Configs/store_products.json";

  // In the order of the shop list: starter, casual, small, medium, big, large, huge.
  StoreProduct starterPack{"zendalo.pack.starter", 0.99};
  StoreProduct casualPack{"zendalo.pack.casual", 1.99};
  StoreProduct smallPack{"zendalo.pack.small", 2.99};
  StoreProduct mediumPack{"zendalo.pack.medium", 4.99};
  StoreProduct bigPack{"zendalo.pack.big", 9.99};
  StoreProduct largePack{"zendalo.pack.large", 19.99};
  StoreProduct hugePack{"zendalo.pack.huge", 49.99};
  StoreProduct customOffer{"zendalo.offer.premium", 4.99};
  std::string difficultLevelProduct = "zendalo.offer.boosters_difficult";
  std::string boostersSessionProduct = "zendalo.offer.boosters_session";
  std::vector<std::string> promoProducts{"zendalo.pack.starter", "zendalo.pack.casual", "zendalo.pack.small"};

  // The promotion packs as the promo keys carry them: ids joined by ','.
  std::string PromoList() const;

  // Built-in values overlaid with the file's; problems are logged and keep the built-in value.
  static StoreProducts LoadFromFile(const std::string& path);
  static StoreProducts FromJsonText(const std::string& text);
  // The file in the built-in resources folder.
  static StoreProducts LoadFromResources();
};
