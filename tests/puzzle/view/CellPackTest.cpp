/*
 * Checks the loading of picture packs and the choice of the current one. Shipped data is read from
 * the resources folder, while bad or tiny packs are given as JSON text to FromJson. A failed load
 * gives an empty result and puts the reason in the error string, so the cases look at both.
 */
#include <gtest/gtest.h>

#include <set>

#include "puzzle/view/ScriptableCellPack.h"

namespace {

TEST(CellPack, ShippedPacksHaveEnoughDistinctPicturesAndBothTileBacks) {
  std::string error;
  auto pack = ScriptableCellPack::Load(ZENDALO_RESOURCES_DIR, &error);
  ASSERT_TRUE(pack) << error;
  ASSERT_GE(pack->Packs.size(), 3u);
  for (const PackCellView& p : pack->Packs) {
    EXPECT_GE(p.CodePoints.size(), 14u) << p.Name;
    EXPECT_EQ(std::set<char32_t>(p.CodePoints.begin(), p.CodePoints.end()).size(), p.CodePoints.size())
        << p.Name << ": a picture twice";
  }
  EXPECT_NE(pack->PhoneBackground.TileSize, pack->TabletBackground.TileSize);
  EXPECT_GT(pack->HiddenTileColor.a, 0.3f) << "a covered tile must read as covered";
}

TEST(CellPack, BadDataIsRefusedWithAReason) {
  // The reasons are fragments searched for in the message, not whole texts. 110000 is one past the
  // last Unicode code point, 10FFFF, and D800 is a surrogate, so both are valid hexadecimal but
  // not characters.
  const struct {
    const char* json;
    const char* reason;
  } cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{\"packs\": []}", "\"packs\" must be a non-empty array"},
      {"{\"packs\": [{\"pictures\": []}]}", "pack 0: \"pictures\""},
      {"{\"packs\": [{\"pictures\": [\"110000\"]}]}", "is not a hexadecimal code point"},
      {"{\"packs\": [{\"pictures\": [\"D800\"]}]}", "is not a hexadecimal code point"},
      {"{\"packs\": [{\"pictures\": [\"1F34E\"], \"face\": [\"#FFF\"]}]}", "\"face\" must be two colours"},
      {"{\"hiddenLogoColor\": \"grey\", \"packs\": [{\"pictures\": [\"1F34E\"]}]}", "\"hiddenLogoColor\""},
      {"{\"backgrounds\": {\"phone\": {\"tile\": [0, 10]}}, \"packs\": [{\"pictures\": [\"1F34E\"]}]}",
       "phone"},
      {"{\"backgrounds\": {\"tablet\": {\"size\": [1e9, 1]}}, \"packs\": [{\"pictures\": [\"1F34E\"]}]}",
       "out of range"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ScriptableCellPack::FromJson(c.json, &error)) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
  }
  std::string big(ScriptableCellPack::MaxFileBytes + 1, ' ');
  std::string error;
  EXPECT_FALSE(ScriptableCellPack::FromJson(big, &error));
}

TEST(CellPack, RandomPackAlwaysChangesThePackAndStoresIt) {
  auto pack = ScriptableCellPack::FromJson(
      R"({"packs": [{"pictures": ["1F34E"]}, {"pictures": ["1F34B"]}, {"pictures": ["1F347"]}]})");
  ASSERT_TRUE(pack);
  int stored = -1;
  pack->StorePackIndex = [&](int i) { stored = i; };
  // The source answers 0, 0 and then 2, so SetRandomPack has to ask again until the index differs
  // from the current one.
  int calls = 0;
  // A source that first answers the current pack twice.
  pack->SetRandomPack([&](int) { return ++calls <= 2 ? 0 : 2; });
  EXPECT_EQ(pack->CurrentPackIndex(), 2);
  EXPECT_EQ(stored, 2);
  auto single = ScriptableCellPack::FromJson(R"({"packs": [{"pictures": ["1F34E"]}]})");
  // With a single pack no other index exists. Asking until the answer changes would never end, so
  // the call must return with pack 0 kept.
  single->SetRandomPack([](int) { return 0; });
  EXPECT_EQ(single->CurrentPackIndex(), 0);
}

}  // namespace
