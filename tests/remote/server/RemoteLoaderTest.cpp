// The picture loader: cache file first, else one download at a time, shared loads, cancel.
#include <gtest/gtest.h>

#include "engine/core/ThreadPool.h"
#include "engine/render/PngFile.h"
#include "remote/server/RemoteLoaderTexture.h"
#include "tests/remote/server/ServerFixture.h"

namespace {

using test_support::DbFault;

struct ThemeKey {
  std::string path;
  std::string url;
  std::string Path() const { return path; }
  std::string Url() const { return url; }
  bool operator==(const ThemeKey&) const = default;
};
using Loader = Server::RemoteLoaderTexture<ThemeKey>;

class RemoteLoaderTest : public server_test::ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    WriteBuiltInHosts(0);
    server.SetDocument("servers", HostsJson(0));
    server.SetFile("theme_1.png", Png(3, 2));
    server.SetFile("theme_2.png", Png(5, 5));
    server.SetFile("theme_3.png", Png(1, 7));
    server.SetFile("broken.png", "these bytes are no picture");
    auto& m = Make();
    m.Initialize();
    ASSERT_TRUE(RunIdle());
    loader = std::make_unique<Loader>(m, &pool);
  }
  void TearDown() override {
    loader.reset();
    ServerFixture::TearDown();
  }
  std::string Png(int w, int h) {
    engine::RgbaImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w * h), engine::Color32(200, 10, 10, 255));
    const auto path = root.path / "picture.png";
    EXPECT_TRUE(engine::WritePng(path.string(), image));
    std::string bytes;
    EXPECT_TRUE(engine::FileIO::ReadAllText(path.string(), bytes));
    return bytes;
  }
  ThemeKey Key(const std::string& name, const std::string& url) const {
    return ThemeKey{(dataDir / name).string(), url};
  }
  size_t Requests(const std::string& path) const {
    size_t n = 0;
    for (const auto& e : server.Log()) n += e.path == path ? 1 : 0;
    return n;
  }
  bool Idle() const {
    // File work on the pool takes real time; let it end before the next frame is judged.
    EXPECT_TRUE(loader->WaitForFileWork(10.0));
    return loader->PendingCount() == 0 && loader->Host().RunningCount() == 0;
  }

  engine::ThreadPool pool{2};
  std::unique_ptr<Loader> loader;
};

TEST_F(RemoteLoaderTest, EqualKeysShareOneDownloadAndTheFileIsCached) {
  Server::TexturePtr first, second;
  int calls = 0;
  const ThemeKey key = Key("theme_1.png", "theme_1.png");
  loader->Get(key, [&](Server::TexturePtr t) { first = t, ++calls; });
  loader->Get(key, [&](Server::TexturePtr t) { second = t, ++calls; });
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  EXPECT_EQ(calls, 2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->Width(), 3);
  EXPECT_EQ(first->Height(), 2);
  EXPECT_EQ(Requests("/db/theme_1.png"), 1u);
  EXPECT_TRUE(engine::FileIO::Exists(key.path));
  // No memory cache: the next Get reads the cached file, without a request.
  Server::TexturePtr again;
  loader->Get(key, [&](Server::TexturePtr t) { again = t; });
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Width(), 3);
  EXPECT_EQ(Requests("/db/theme_1.png"), 1u);
}

TEST_F(RemoteLoaderTest, NoCacheAndNoUrlGivesNone) {
  bool called = false;
  Server::TexturePtr result = std::make_shared<Server::LoadedTexture>(engine::RgbaImage{});
  loader->Get(Key("nothing.png", ""), [&](Server::TexturePtr t) {
    called = true;
    result = t;
  });
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  EXPECT_TRUE(called);
  EXPECT_EQ(result, nullptr);
}

TEST_F(RemoteLoaderTest, APictureThatDoesNotDecodeIsNeitherDeliveredNorCached) {
  Server::TexturePtr result;
  bool called = false;
  const ThemeKey key = Key("broken.png", "broken.png");
  loader->Get(key, [&](Server::TexturePtr t) {
    called = true;
    result = t;
  });
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  EXPECT_TRUE(called);
  EXPECT_EQ(result, nullptr);
  EXPECT_FALSE(engine::FileIO::Exists(key.path));
}

TEST_F(RemoteLoaderTest, PicturesAreDecodedWithinAPixelCap) {
  const std::string png = Png(5, 5);
  const std::vector<uint8_t> bytes(png.begin(), png.end());
  auto picture = Server::DecodeTexture(bytes, 25);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Pixels().At(4, 4), engine::Color32(200, 10, 10, 255));
  EXPECT_EQ(Server::DecodeTexture(bytes, 24), nullptr);
  EXPECT_EQ(Server::DecodeTexture({}, 25), nullptr);
}

TEST_F(RemoteLoaderTest, LoadsRunOneAtATimeInRequestOrder) {
  std::vector<int> order;
  for (int i : {3, 1, 2}) {
    const std::string name = "theme_" + std::to_string(i) + ".png";
    loader->Get(Key(name, name), [&order, i](Server::TexturePtr t) {
      if (t) order.push_back(i);
    });
  }
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 400));
  EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

TEST_F(RemoteLoaderTest, CancelWhileDownloadingAnswersNoneOnceAndAtOnce) {
  for (int i = 0; i < Hosts; ++i) server.SetFault(i, DbFault::NoFirstByte);
  int calls = 0;
  Server::TexturePtr result = std::make_shared<Server::LoadedTexture>(engine::RgbaImage{});
  const ThemeKey key = Key("theme_2.png", "theme_2.png");
  loader->Get(key, [&](Server::TexturePtr t) {
    ++calls;
    result = t;
  });
  ASSERT_TRUE(FramesUntil([&] { return !server.HeldUrls().empty(); }, 50));
  loader->CancelLoadIcon(key);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(loader->PendingCount(), 0u);
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 50));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(engine::FileIO::Exists(key.path));
}

TEST_F(RemoteLoaderTest, RemovingTheCacheMakesTheNextGetDownloadAgain) {
  const ThemeKey key = Key("theme_1.png", "theme_1.png");
  loader->Get(key, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_TRUE(engine::FileIO::Exists(key.path));
  loader->RemoveLoadedIconCache(key);
  EXPECT_FALSE(engine::FileIO::Exists(key.path));
  Server::TexturePtr result;
  loader->Get(key, [&](Server::TexturePtr t) { result = t; });
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  EXPECT_NE(result, nullptr);
  EXPECT_EQ(Requests("/db/theme_1.png"), 2u);
}

}  // namespace
