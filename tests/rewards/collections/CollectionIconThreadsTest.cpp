// Card tiles released, cancelled and their pictures removed while the pictures are downloaded,
// read, decoded or written on the workers (run under ThreadSanitizer too): no answer reaches a
// released tile, the loader ends idle, a removed picture leaves no file behind and the others
// come whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ui/UiSystem.h"
#include "rewards/collections/CollectionIcons.h"
#include "rewards/collections/tiles/CollectionTiles.h"
#include "tests/rewards/collections/CollectionsFixture.h"
#include "tests/support/pictures/TestPictures.h"

namespace collections_test {
namespace {

using Collections::CardItemView;

class IconThreadsTest : public CollectionsTest {
 protected:
  static constexpr int Cards = 9;
  void SetUp() override {
    CollectionsTest::SetUp();
    WriteBuiltIn(Document(1, {{"sea", Collection("sea", 0, Cards)}}));
    const std::string png = test_support::AsText(test_support::EncodePicture(test_support::PictureKind::Png, 96, 64));
    for (int i = 1; i <= Cards; ++i) server.SetFile("images.images.sea_" + std::to_string(i) + ".preview.file", png);
    Start();
    ASSERT_TRUE(FramesUntil([&] { return manager->Host().RunningCount() == 0; }, 60));
    Own("sea", Cards);
  }
  void TearDown() override {
    ui.Clear();
    CollectionsTest::TearDown();
  }
  Collections::CollectionIcons& Icons() { return *collections->Icons(); }
  std::vector<std::shared_ptr<Collections::CardInfo>>& SeaCards() { return Container().Find("sea")->Cards; }
  CardItemView* Tile(const std::shared_ptr<Collections::CardInfo>& card) {
    engine::Node* node = root->CreateChild("Card");
    auto* tile = node->AddComponent<CardItemView>(CardItemView::WhereUsing::CardPage);
    tile->Setup(services);
    tile->SetView(card);
    return tile;
  }
  bool Idle() {
    EXPECT_TRUE(Icons().WaitForFileWork(10.0));
    return Icons().PendingCount() == 0 && Icons().RunningLoads() == 0;
  }
  static bool Answered(const CardItemView& tile) { return !tile.Parts().spinner->GetNode().ActiveSelf(); }

  engine::UiSystem ui;
  engine::Node* root = ui.CreateRoot("Tiles");
  Collections::CollectionScriptableObject config;
  Collections::TileServices services{nullptr, nullptr, nullptr, &config};
};

TEST_F(IconThreadsTest, TilesReleasedOrCancelledWhileTheirPicturesAreOnTheWorkersAreNeverAnswered) {
  services.collections = collections.get();
  // Round 0 downloads every picture (decoded and written on a worker); later rounds read the cache
  // (read and decoded on a worker). In each round a card in three is released, one cancelled and
  // one removed from the cache, at a different frame of its round.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<CardItemView*> tiles;
    for (const auto& card : SeaCards()) tiles.push_back(Tile(card));
    std::set<std::string> removed;
    std::vector<CardItemView*> kept;
    for (int i = 0; i < Cards; ++i) {
      if (i == round % 3) Frame();  // some loads reach their file step first
      CardItemView* tile = tiles[static_cast<size_t>(i)];
      switch (i % 3) {
        case 0:
          tile->GetNode().Destroy();  // the tile goes: its answer must find nobody
          break;
        case 1:
          tile->Dispose();  // cancelled: its callers are told none at once
          EXPECT_TRUE(Answered(*tile));
          break;
        default:
          if (i == 2 || i == 8) {
            Icons().RemoveLoadedIconCache(*SeaCards()[static_cast<size_t>(i)]);
            removed.insert(SeaCards()[static_cast<size_t>(i)]->Key);
          } else {
            kept.push_back(tile);
          }
      }
    }
    ui.EndFrame();  // the released tiles are destroyed here, their loads still running
    ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 400));
    for (CardItemView* tile : kept) EXPECT_TRUE(Answered(*tile));
    for (const auto& card : SeaCards()) {
      if (removed.count(card->Key) > 0) {
        EXPECT_FALSE(std::filesystem::exists(Icons().GetLocalPath(*card))) << card->Key;
      }
    }
    for (int i = 0; i < Cards; ++i) {
      if (i % 3 != 0) tiles[static_cast<size_t>(i)]->GetNode().Destroy();  // the others are gone already
    }
    ui.EndFrame();
  }

  // Afterwards every picture comes whole, from the cache or downloaded again.
  std::vector<Server::TexturePtr> got;
  for (const auto& card : SeaCards())
    Icons().GetIconAsync(*card, 0, [&](Server::TexturePtr texture) { got.push_back(std::move(texture)); });
  ASSERT_TRUE(FramesUntil([&] { return Idle() && got.size() == SeaCards().size(); }, 400));
  for (const auto& texture : got) {
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Width(), 96);
    EXPECT_EQ(texture->Height(), 64);
  }
  for (const auto& card : SeaCards()) EXPECT_TRUE(std::filesystem::exists(Icons().GetLocalPath(*card))) << card->Key;
}

}  // namespace
}  // namespace collections_test
