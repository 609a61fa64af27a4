// The pictures of cards and collections against the local fault server: shared loads per place,
// the cache file, failures and retries, a server change while a picture loads, unsafe keys.
#include <gtest/gtest.h>

#include <filesystem>

#include "rewards/collections/CollectionIcons.h"
#include "tests/rewards/collections/CollectionsFixture.h"
#include "tests/support/pictures/TestPictures.h"

namespace collections_test {
namespace {

using test_support::DbFault;

// Loads card and collection pictures from a local server that can be told to fail, and looks at
// three results: the textures handed back, the requests the server logged and the files in the
// cache. A request is answered through its callback, with an empty pointer when there is no
// picture. Tests run frames until the loader is idle before they look, because downloads, file
// work and answers are spread over frames and workers. Start and the wait after it must come
// before a test sets faults, so that start-up loads are not caught by them.
class IconsTest : public CollectionsTest {
 protected:
  void SetUp() override {
    CollectionsTest::SetUp();
    // The helper makes no cards here, so the key that climbs out of its folder is put in by hand.
    ordered_json odd = Collection("odd", 1, 0);
    odd["cards"]["../escape"] = Card();
    WriteBuiltIn(Document(1, {{"sea", Collection("sea", 0, 3)}, {"odd", odd}}));
    // The sizes differ, 4 by 3 here and 2 by 2 for the collection, so a texture's width tells
    // which picture arrived.
    server.SetFile("images.images.sea_1.preview.file", Png(4, 3));
    server.SetFile("images.images.sea_2.preview.file", "no picture at all");
    server.SetFile("images.collections.sea", Png(2, 2));
    Start();
    ASSERT_TRUE(FramesUntil([&] { return manager->Host().RunningCount() == 0; }, 60));
  }
  static std::string Png(int w, int h) {
    return test_support::AsText(test_support::EncodePicture(test_support::PictureKind::Png, w, h));
  }
  Collections::CollectionIcons& Icons() { return *collections->Icons(); }
  size_t Requests(const std::string& path) const {
    size_t n = 0;
    for (const auto& e : server.Log()) n += e.path == path ? 1 : 0;
    return n;
  }
  bool Idle() {
    // File work runs on workers and is waited for here; the two counts then show whether a queued
    // or running load still needs more frames.
    EXPECT_TRUE(Icons().WaitForFileWork(10.0));
    return Icons().PendingCount() == 0 && Icons().RunningLoads() == 0;
  }
  std::vector<Server::TexturePtr> got;
  Collections::CollectionIcons::Callback Keep() {
    return [this](Server::TexturePtr t) { got.push_back(std::move(t)); };
  }
};

TEST_F(IconsTest, OneLoadPerPlaceAndTheSecondPlaceReadsTheCache) {
  const Collections::CardInfo& fish = CardOf("sea_1");
  Icons().GetIconAsync(fish, 0, Keep());
  // Asked before any frame has run, so it joins the first load: one request, and both callers get
  // the same texture.
  Icons().GetIconAsync(fish, 0, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_EQ(got.size(), 2u);
  ASSERT_TRUE(got[0]);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0]->Width(), 4);
  EXPECT_EQ(Requests("/db/images.images.sea_1.preview.file"), 1u);
  EXPECT_TRUE(std::filesystem::exists(Icons().GetLocalPath(fish)));
  // Another place gets a texture of its own, yet the request count stays at 1, so the picture came
  // from the cache file.
  Icons().GetIconAsync(fish, 1, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_EQ(got.size(), 3u);
  ASSERT_TRUE(got[2]);
  EXPECT_NE(got[2], got[0]);
  EXPECT_EQ(Requests("/db/images.images.sea_1.preview.file"), 1u);
  // The collection's own picture comes from its record's path.
  Icons().GetIconAsync(*Container().Find("sea"), 0, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_TRUE(got.back());
  EXPECT_EQ(got.back()->Width(), 2);
}

TEST_F(IconsTest, AFailedOrBrokenPictureGivesNoneAndTheNextRequestTriesAgain) {
  const Collections::CardInfo& fish = CardOf("sea_1");
  // Every host has to fail, or the load could succeed through another one.
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::Status500);
  Icons().GetIconAsync(fish, 0, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 400));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0]);
  EXPECT_FALSE(std::filesystem::exists(Icons().GetLocalPath(fish)));
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::None);
  Icons().GetIconAsync(fish, 0, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 400));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(got[1]);
  // Bytes that are no picture are neither shown nor kept.
  const Collections::CardInfo& crab = CardOf("sea_2");
  // The download itself succeeds here. Decoding refuses the text, and so nothing is left in the
  // cache that would fail again next time.
  Icons().GetIconAsync(crab, 0, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 400));
  EXPECT_FALSE(got.back());
  EXPECT_FALSE(std::filesystem::exists(Icons().GetLocalPath(crab)));
}

TEST_F(IconsTest, AServerChangeWhileAPictureLoadsLeavesNoFile) {
  const Collections::CardInfo& fish = CardOf("sea_1");
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::NoFirstByte);
  Icons().GetIconAsync(fish, 2, Keep());
  // Waits until the server really holds the request, so the merge below meets a load in progress.
  ASSERT_TRUE(FramesUntil([&] { return !server.HeldUrls().empty(); }, 50));
  // The server's newer copy changes the card: its pending picture is dropped and its file deleted.
  ordered_json newer = Collection("sea", 0, 3, 2);
  std::string error;
  auto fresh = Server::ParseRecord<Collections::CollectionsContainer>(Document(2, {{"sea", newer}}), error);
  ASSERT_TRUE(fresh);
  Container().Merge(fresh.get());
  // No frame has run since the merge, so the caller is told at once and not when the download
  // ends.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0]);
  for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::None);
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  // The abandoned load has finished by now and must neither answer a second time nor write its
  // file.
  EXPECT_EQ(got.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(Icons().GetLocalPath(fish)));
}

TEST_F(IconsTest, AKeyThatIsNoFileNameIsNeverWrittenOutsideTheCache) {
  const Collections::CardInfo* odd = collections->GetCard("../escape");
  ASSERT_NE(odd, nullptr);
  // An empty path means the key has no place in the cache. The caller still gets one answer, with
  // no picture.
  EXPECT_EQ(Icons().GetLocalPath(*odd), "");
  Icons().GetIconAsync(*odd, 0, Keep());
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_FALSE(got[0]);
  // Two levels up from a card's icon file is the folder where "../escape" would land if the key
  // were used as a file name.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(files->GetCardIconPath("x")).parent_path().parent_path() /
                                       "escape.png"));
}

}  // namespace
}  // namespace collections_test
