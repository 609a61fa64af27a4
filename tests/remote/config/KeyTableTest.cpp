// One sweep over the whole key table.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "engine/files/FileIO.h"
#include "remote/config/RemoteDefaults.h"
#include "tests/remote/config/RemoteConfigFixture.h"

namespace {

// The walk fills two sets, one of key numbers and one of names. The number set then serves as the
// expected answer when the enumeration is probed value by value, so the table and the enumeration
// are checked against each other in both directions.
TEST(RemoteKeyTable, EveryKeyHasOneRowWithAUniqueNameAndValue) {
  const auto& table = RemoteDefaults::Table();
  std::set<int32_t> values;
  std::set<std::string_view> names;
  for (const RemoteKeyRow& row : table) {
    const auto name = ToString(row.key);
    EXPECT_FALSE(name.empty()) << static_cast<int>(row.key);
    // A set's insert returns false in second when the element is already there, so a duplicate
    // fails with its name instead of being absorbed silently.
    EXPECT_TRUE(values.insert(static_cast<int32_t>(row.key)).second) << name << " appears twice";
    EXPECT_TRUE(names.insert(name).second) << name << " appears twice";
    // This compares addresses, not contents. Find has to return a pointer into the same storage
    // that Table() refers to, which is also why the table above is bound by reference rather than
    // copied.
    EXPECT_EQ(RemoteDefaults::Find(row.key), &row) << name;
  }
  // Adding or removing a key means changing this number as well.
  EXPECT_EQ(table.size(), 148u);
  // Every number the enumeration names has a row, and only those.
  for (int32_t i = -1; i <= RemoteKeyLimit; ++i) {
    // The loop runs from -1 up to and including RemoteKeyLimit, so the edges and any gaps in the
    // numbering are probed too. A number without a row has to be undefined here and give null from
    // Find below.
    EXPECT_EQ(IsDefined(RemoteKey(i)), values.count(i) == 1) << i;
    EXPECT_EQ(RemoteDefaults::Find(RemoteKey(i)) != nullptr, values.count(i) == 1) << i;
  }
  // is_sorted accepts equal neighbours, but the set of numbers has already ruled those out, so
  // together the checks demand strictly ascending keys.
  EXPECT_TRUE(std::is_sorted(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.key < b.key; }));
  // Spellings are part of the protocol.
  EXPECT_EQ(ToString(RemoteKey::dificult_lvl_min), "dificult_lvl_min");
  EXPECT_EQ(ToString(RemoteKey::oolifes_type), "oolifes_type");
  EXPECT_EQ(ToString(RemoteKey::CUSTOM_EVENT_ON_AD_IMPRESSION_ENABLE), "CUSTOM_EVENT_ON_AD_IMPRESSION_ENABLE");
  // Values already stored in the preferences sit under this prefixed name, so a changed prefix
  // would no longer find them.
  EXPECT_EQ(RemoteConfigManager::LocalKeyName(RemoteKey::sound_default), "remote_sound_default");
}

TEST(RemoteKeyTable, EveryDefaultPassesItsOwnValidator) {
  for (const RemoteKeyRow& row : RemoteDefaults::Table()) {
    // The default is turned into text and wrapped as a ConfigValue before validation, so a default
    // whose text form its own validator rejects fails here.
    const sdk::ConfigValue value(row.value.DefaultAsString(), sdk::ValueSource::Default);
    EXPECT_TRUE(row.value.IsValid(value)) << ToString(row.key) << " = " << value.StringValue();
  }
}

TEST(RemoteKeyTable, EveryDefaultHasTheTypeItIsReadIn) {
  for (const RemoteKeyRow& row : RemoteDefaults::Table()) {
    const auto& d = row.value.DefaultValue();
    switch (row.type) {
      case RemoteValueType::Int:
      case RemoteValueType::Switch:
      // This type and IntAsReal are stored as integers although they are read through GetString
      // and GetFloat, so the alternative held is int32_t and not the type the caller gets.
      case RemoteValueType::IntAsText:
      case RemoteValueType::IntAsReal:
        EXPECT_TRUE(std::holds_alternative<int32_t>(d)) << ToString(row.key);
        break;
      case RemoteValueType::Real: EXPECT_TRUE(std::holds_alternative<float>(d)) << ToString(row.key); break;
      case RemoteValueType::Text:
      case RemoteValueType::Json: EXPECT_TRUE(std::holds_alternative<std::string>(d)) << ToString(row.key); break;
    }
    if (row.type == RemoteValueType::Switch) {
      // std::get throws if the variant holds something else. The EXPECT in the switch does not
      // stop the test, so a switch with a wrongly typed default ends the test here.
      const int32_t v = std::get<int32_t>(d);
      EXPECT_TRUE(v == 0 || v == 1) << ToString(row.key);
    }
  }
}

TEST(RemoteKeyTable, EveryJsonDefaultParses) {
  int jsonRows = 0;
  for (const RemoteKeyRow& row : RemoteDefaults::Table()) {
    if (row.type != RemoteValueType::Json) continue;
    ++jsonRows;
    nlohmann::json doc;
    // ASSERT rather than EXPECT, because after a failed parse doc would hold nothing worth
    // checking.
    ASSERT_NO_THROW(doc = nlohmann::json::parse(row.value.DefaultAsString())) << ToString(row.key);
    // A bare number or quoted string is valid JSON too, so parsing alone does not prove that the
    // default is structured.
    EXPECT_TRUE(doc.is_object() || doc.is_array()) << ToString(row.key);
  }
  // Without a count the loop would also pass if no row were marked Json and nothing had been
  // parsed.
  EXPECT_EQ(jsonRows, 13);
}

class RemoteKeyTableReads : public RemoteConfigFixture {};

// No fetch is completed here, so each getter has to answer with the default. The getter is picked
// by the row's type, and the same default is looked up in what was handed to the service.
TEST_F(RemoteKeyTableReads, EveryKeyReadsBackItsDefaultInItsTypeWithoutAReport) {
  StartToFetch();
  for (const RemoteKeyRow& row : RemoteDefaults::Table()) {
    const RemoteKey key = row.key;
    switch (row.type) {
      case RemoteValueType::Int: EXPECT_EQ(RemoteConfigManager::GetInt(key), row.value.DefaultAsInt()) << ToString(key); break;
      case RemoteValueType::Switch:
        EXPECT_EQ(RemoteConfigManager::GetBool(key), row.value.DefaultAsInt() == 1) << ToString(key);
        break;
      case RemoteValueType::Real:
      case RemoteValueType::IntAsReal:
        // The comparison is exact, so no rounding on the way from the default to the getter is
        // tolerated.
        EXPECT_EQ(RemoteConfigManager::GetFloat(key), row.value.DefaultAsFloat()) << ToString(key);
        break;
      case RemoteValueType::Text:
      case RemoteValueType::Json:
      case RemoteValueType::IntAsText:
        EXPECT_EQ(RemoteConfigManager::GetString(key), row.value.DefaultAsString()) << ToString(key);
        break;
    }
    EXPECT_EQ(service.Defaults().at(std::string(ToString(key))), row.value.DefaultAsString()) << ToString(key);
  }
  // Each row's name was found above and names are unique, so equal sizes mean that the service
  // received no extra keys.
  EXPECT_EQ(service.Defaults().size(), RemoteDefaults::Table().size());
  EXPECT_EQ(crash.Count(), 0u);
}

TEST(RemoteKeyTable, StructuredDefaultsCarryTheStoreSettings) {
  StoreProducts store;
  store.hugePack = {"test.huge", 99.5};
  store.customOffer = {"test.offer", 3.25};
  store.difficultLevelProduct = "test.difficult";
  store.promoProducts = {"a", "b", "c"};
  const auto table = RemoteDefaults::BuildTable(store);
  // Returns the default's text for a key, or an empty string if no row has it. Parsing that empty
  // string as JSON throws, so a missing structured row still fails the test.
  auto text = [&](RemoteKey key) {
    for (const auto& row : table)
      if (row.key == key) return row.value.DefaultAsString();
    return std::string();
  };
  const auto products = nlohmann::json::parse(text(RemoteKey::products));
  // The checks below index up to 7, and indexing a const JSON array past its end is undefined, so
  // a wrong size has to stop the test.
  ASSERT_EQ(products.size(), 8u);
  EXPECT_EQ(products[0]["product_id"], "rewarded");
  EXPECT_EQ(products[0]["available_daily"], 5);
  EXPECT_TRUE(products[0]["limited_offer"].is_null());
  EXPECT_EQ(products[1]["title_key"], "iap_starter_pack");
  EXPECT_EQ(products[1]["available"], 1);
  EXPECT_EQ(products[2]["tickets"], 1.5);
  EXPECT_EQ(products[7]["product_id"], "test.huge");
  // 99.5 and 3.25 are exact in binary, so these prices compare equal whether they passed through
  // float or double.
  EXPECT_EQ(products[7]["default_price"], 99.5);
  EXPECT_EQ(products[7]["is_special_offer"], 1);
  // Both sides are compared as parsed documents, so spacing and the order of members do not
  // matter.
  EXPECT_EQ(products[7]["rewards"], nlohmann::json::parse(R"([{"id":0,"count":20},{"id":1,"count":20},{"id":2,"count":20},{"id":11,"count":20}])"));
  const auto offer = nlohmann::json::parse(text(RemoteKey::custom_offer));
  EXPECT_EQ(offer["id_inn_app"], "test.offer");
  EXPECT_EQ(offer["default_price"], 3.25);
  EXPECT_EQ(offer["shown_count"], -1);
  EXPECT_EQ(text(RemoteKey::dificult_lvl_product), "test.difficult");
  for (RemoteKey k : {RemoteKey::booster_promo, RemoteKey::pause_promo, RemoteKey::offer_pack, RemoteKey::second_chance_promo}) {
    EXPECT_EQ(text(k), "a,b,c") << ToString(k);
  }
}

TEST(StoreProductsFile, FileValuesOverlayTheBuiltInOnes) {
  const StoreProducts builtIn;
  // Each field is overlaid separately: the small pack brings only an id, the big pack only a price
  // of the wrong type, and the offer only a price.
  const auto s = StoreProducts::FromJsonText(
      R"({"packs":{"iap_small_pack":{"product_id":"x.small"},"iap_big_pack":{"default_price":"free"}},)"
      R"("custom_offer":{"default_price":7.5},"promo_products":["p1","p,2"]})");
  EXPECT_EQ(s.smallPack.productId, "x.small");
  EXPECT_EQ(s.smallPack.defaultPrice, builtIn.smallPack.defaultPrice);
  EXPECT_EQ(s.bigPack.defaultPrice, builtIn.bigPack.defaultPrice);  // not a number: kept
  EXPECT_EQ(s.customOffer.defaultPrice, 7.5);
  EXPECT_EQ(s.customOffer.productId, builtIn.customOffer.productId);
  EXPECT_EQ(s.promoProducts, builtIn.promoProducts);  // an id with ',' would break the lists
}

TEST(StoreProductsFile, BrokenOrMissingFileKeepsTheBuiltInValues) {
  const StoreProducts builtIn;
  // Three failures are covered in turn: text that does not parse, valid JSON whose top level is an
  // array, and a path that cannot be read.
  EXPECT_EQ(StoreProducts::FromJsonText("{not json").PromoList(), builtIn.PromoList());
  EXPECT_EQ(StoreProducts::FromJsonText("[1,2]").hugePack.productId, builtIn.hugePack.productId);
  EXPECT_EQ(StoreProducts::LoadFromFile("/nonexistent/store_products.json").starterPack.productId,
            builtIn.starterPack.productId);
}

TEST(StoreProductsFile, IsReadFromItsPath) {
  // The variable is tested before use because building a std::string from a null pointer is
  // undefined.
  const std::string path = std::string(std::getenv("ZENDALO_TEST_DATA_DIR") ? std::getenv("ZENDALO_TEST_DATA_DIR") : "/tmp") +
                           "/store_products_test.json";
  ASSERT_TRUE(engine::FileIO::WriteAllTextAtomic(path, R"({"dificult_lvl_product":"from.file"})"));
  EXPECT_EQ(StoreProducts::LoadFromFile(path).difficultLevelProduct, "from.file");
  (void)engine::FileIO::Delete(path);
}

}  // namespace
