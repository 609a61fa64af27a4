/*
 * Checks a map that is stored as two parallel lists, keyData and valueData. OnBeforeSerialize
 * fills the lists from the map, and OnAfterDeserialize rebuilds the map from them, pair by pair.
 * The JSON test goes through the same lists, where input of the wrong shape gives an empty map
 * instead of an exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/texture/SerializedDictionary.h"

namespace {

TEST(SerializedDictionary, StoredAndLoadedAgainHoldsTheSamePairs) {
  SerializedDictionary<int, std::string> d;
  d[3] = "coin";
  d[1] = "hint";
  d[7] = "memo";
  d.OnBeforeSerialize();
  ASSERT_EQ(d.keyData.size(), 3u);
  ASSERT_EQ(d.valueData.size(), 3u);
  // An unordered map promises no order, so the check is that index i of both lists belongs to one
  // pair, not which pair comes first.
  for (size_t i = 0; i < d.keyData.size(); ++i) EXPECT_EQ(d.at(d.keyData[i]), d.valueData[i]);

  SerializedDictionary<int, std::string> loaded;
  loaded.keyData = d.keyData;
  loaded.valueData = d.valueData;
  loaded.OnAfterDeserialize();
  using Map = std::unordered_map<int, std::string>;
  // The casts compare the map contents alone and leave the two lists out.
  EXPECT_TRUE(static_cast<const Map&>(loaded) == static_cast<const Map&>(d));
}

TEST(SerializedDictionary, LoadingPairsOnlyAsFarAsBothListsGo) {
  SerializedDictionary<std::string, int> d;
  d.keyData = {"a", "b", "c"};
  d.valueData = {1, 2};
  d[std::string("stale")] = 9;
  d.OnAfterDeserialize();
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(d.at("a"), 1);
  EXPECT_EQ(d.at("b"), 2);
  EXPECT_EQ(d.count("stale"), 0u) << "the map is cleared first";
  d.keyData = {"a", "a"};
  d.valueData = {1, 5};
  d.OnAfterDeserialize();
  EXPECT_EQ(d.size(), 1u);
  EXPECT_EQ(d.at("a"), 5) << "a repeated key keeps its last value";
}

TEST(SerializedDictionary, ReadsAndWritesTheTwoListsInJson) {
  SerializedDictionary<int, std::string> d;
  d[0] = "undo";
  d[3] = "ticket";
  // The test does not call OnBeforeSerialize here, so the conversion itself has to bring the pairs
  // into the lists.
  nlohmann::json j = d;
  auto back = j.get<SerializedDictionary<int, std::string>>();
  EXPECT_EQ(back.size(), 2u);
  EXPECT_EQ(back.at(3), "ticket");
  auto broken = nlohmann::json::parse(R"({"keyData":[1,2],"valueData":"x"})")
                    .get<SerializedDictionary<int, std::string>>();
  EXPECT_TRUE(broken.empty()) << "a broken map loads empty";
  // The string values would fit; the key "a" is no int, and that is enough to empty the whole map.
  auto wrongTypes = nlohmann::json::parse(R"({"keyData":["a"],"valueData":["b"]})")
                        .get<SerializedDictionary<int, std::string>>();
  EXPECT_TRUE(wrongTypes.empty());
}

}  // namespace
