// The picture loader: cache file first, else one download at a time, shared loads, cancel,
// pictures checked and decoded off the main thread, and a loader that goes mid-download.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/ThreadPool.h"
#include "engine/render/PngFile.h"
#include "remote/server/RemoteLoaderTexture.h"
#include "tests/remote/server/ServerFixture.h"
#include "tests/support/pictures/TestPictures.h"

namespace {

using test_support::DbFault;

// The loader's view of a picture: Path() is the cache file and Url() the download. Equality covers
// both members, so the same file with another url is a different key.
struct ThemeKey {
  std::string path;
  std::string url;
  std::string Path() const { return path; }
  std::string Url() const { return url; }
  bool operator==(const ThemeKey&) const = default;
};
using Loader = Server::RemoteLoaderTexture<ThemeKey>;

// Sets up a served set of good and bad pictures, an initialized manager and a loader on top of it.
// Tests start loads with Get and then run frames until Idle holds.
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
    // A valid picture one pixel wider than the loader accepts, so that only its size can be the
    // reason for refusal.
    server.SetFile("wide.png", Png(Loader::MaxSide + 1, 1));
    auto& m = Make();
    m.Initialize();
    // The manager finishes its own start first, so that the tests begin with no other work in
    // progress.
    ASSERT_TRUE(RunIdle());
    loader = std::make_unique<Loader>(m, &pool);
  }
  void TearDown() override {
    // The loader was built on the manager, so it goes before the base class takes its part down.
    loader.reset();
    ServerFixture::TearDown();
  }
  static std::string Png(int w, int h) {
    return test_support::AsText(test_support::EncodePicture(test_support::PictureKind::Png, w, h));
  }
  ThemeKey Key(const std::string& name, const std::string& url) const {
    return ThemeKey{(dataDir / name).string(), url};
  }
  // Counts requests for exactly this path. A url of "theme_1.png" arrives at the server as
  // "/db/theme_1.png".
  size_t Requests(const std::string& path) const {
    size_t n = 0;
    for (const auto& e : server.Log()) n += e.path == path ? 1 : 0;
    return n;
  }
  bool Idle() const {
    // File work on the pool takes real time; let it end before the next frame is judged.
    EXPECT_TRUE(loader->WaitForFileWork(10.0));
    // Both counts are needed: a cancelled load is no longer pending, but its download may still be
    // running.
    return loader->PendingCount() == 0 && loader->Host().RunningCount() == 0;
  }

  // Declared before the loader, so it is destroyed after it and outlives the loader that uses it.
  engine::ThreadPool pool{2};
  std::unique_ptr<Loader> loader;
};

TEST_F(RemoteLoaderTest, EqualKeysShareOneDownloadAndTheFileIsCached) {
  Server::TexturePtr first, second;
  int calls = 0;
  const ThemeKey key = Key("theme_1.png", "theme_1.png");
  loader->Get(key, [&](Server::TexturePtr t) { first = t, ++calls; });
  // Asked for before any frame has run, so the first load is still open and this call joins it.
  loader->Get(key, [&](Server::TexturePtr t) { second = t, ++calls; });
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  EXPECT_EQ(calls, 2);
  ASSERT_NE(first, nullptr);
  // Compares pointers: both callers get the same texture, not two equal ones.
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
  // Starts as a real texture, so the null check at the end proves that the callback delivered
  // none.
  Server::TexturePtr result = std::make_shared<Server::LoadedTexture>(engine::RgbaImage{});
  loader->Get(Key("nothing.png", ""), [&](Server::TexturePtr t) {
    called = true;
    result = t;
  });
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  EXPECT_TRUE(called);
  EXPECT_EQ(result, nullptr);
}

// Bytes that do not decode, and a picture refused by its header, both come as the 1 x 1
// placeholder, and neither is cached.
TEST_F(RemoteLoaderTest, APictureThatIsRefusedOrDoesNotDecodeGivesThePlaceholderAndIsNotCached) {
  for (const char* name : {"broken.png", "wide.png"}) {
    SCOPED_TRACE(name);
    Server::TexturePtr result;
    bool called = false;
    const ThemeKey key = Key(name, name);
    loader->Get(key, [&](Server::TexturePtr t) {
      called = true;
      result = t;
    });
    ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
    EXPECT_TRUE(called);
    // A bad picture is told apart from no picture: here the caller gets a transparent placeholder,
    // while a key without cache and url gives null.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Width(), 1);
    EXPECT_EQ(result->Height(), 1);
    EXPECT_EQ(result->Pixels().At(0, 0).a, 0);
    EXPECT_FALSE(engine::FileIO::Exists(key.path));
  }
}

// A damaged cache file is read and decoded on a worker, found unusable, and the file downloaded
// again.
TEST_F(RemoteLoaderTest, ACachedFileThatDoesNotDecodeIsDownloadedAgain) {
  const ThemeKey key = Key("theme_2.png", "theme_2.png");
  // Placed at the cache path before Get, so the loader finds a file there and has to discover that
  // it is useless.
  server_test::WriteText(key.path, "damaged");
  Server::TexturePtr result;
  loader->Get(key, [&](Server::TexturePtr t) { result = t; });
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Width(), 5);
  EXPECT_EQ(Requests("/db/theme_2.png"), 1u);
  std::string cached;
  ASSERT_TRUE(engine::FileIO::ReadAllText(key.path, cached));
  // The damaged file must have been replaced by the served bytes, otherwise every later start
  // would download again.
  EXPECT_EQ(cached, Png(5, 5));
}

TEST_F(RemoteLoaderTest, LoadsRunOneAtATimeInRequestOrder) {
  std::vector<int> order;
  // The order 3, 1, 2 is deliberately not sorted, so delivery by name or number would fail. A load
  // that yields no picture leaves a gap in the list and fails too.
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
  // Every host is held, so the download cannot finish by moving on to another one.
  for (int i = 0; i < Hosts; ++i) server.SetFault(i, DbFault::NoFirstByte);
  int calls = 0;
  Server::TexturePtr result = std::make_shared<Server::LoadedTexture>(engine::RgbaImage{});
  const ThemeKey key = Key("theme_2.png", "theme_2.png");
  loader->Get(key, [&](Server::TexturePtr t) {
    ++calls;
    result = t;
  });
  // A held url shows that the request has reached the server, so the cancel hits a running
  // download and not a waiting one.
  ASSERT_TRUE(FramesUntil([&] { return !server.HeldUrls().empty(); }, 50));
  loader->CancelLoadIcon(key);
  // Checked without running a frame: the callback must have been made inside CancelLoadIcon.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(loader->PendingCount(), 0u);
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 50));
  // The frames run since the cancel let the download wind down, and its end must not answer a
  // second time.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(engine::FileIO::Exists(key.path));
}

// The loader goes while its download is held by the server. Whether the server then keeps
// holding (the download must stop at its next poll on each host, not wait out its start deadline)
// or answers (the answer must not reach the loader), nobody is called back and nothing is cached.
TEST_F(RemoteLoaderTest, ALoaderDestroyedMidDownloadIsNeverCalledBack) {
  for (bool serverAnswers : {false, true}) {
    SCOPED_TRACE(serverAnswers ? "the server answers afterwards" : "the server keeps holding");
    for (int i = 0; i < Hosts; ++i) server.SetFault(i, DbFault::NoFirstByte);
    // The previous round destroyed the loader, so each round needs a new one.
    loader = std::make_unique<Loader>(*manager, &pool);
    int calls = 0;
    const ThemeKey key = Key("theme_2.png", "theme_2.png");
    loader->Get(key, [&calls](Server::TexturePtr) { ++calls; });
    ASSERT_TRUE(FramesUntil([&] { return !server.HeldUrls().empty(); }, 50));
    loader.reset();
    if (serverAnswers) {
      for (int i = 0; i < Hosts; ++i) server.SetFault(i, DbFault::None);
    }
    // Watched through the manager's host, since the loader is gone. The limit allows one frame for
    // each host plus two, far too few for a download that waits out its deadlines.
    EXPECT_TRUE(FramesUntil([&] { return manager->Host().RunningCount() == 0; }, Hosts + 2))
        << "the download went on after its loader";
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(engine::FileIO::Exists(key.path));
    // If the check above failed, this gives the download more time to end, so that it does not run
    // into the next round.
    ASSERT_TRUE(FramesUntil([&] { return manager->Host().RunningCount() == 0; }, 60));
  }
  for (int i = 0; i < Hosts; ++i) server.SetFault(i, DbFault::None);
}

// A loader of text files, to see on which thread each step runs.
struct TextLoader : Server::RemoteLoader<ThemeKey, std::shared_ptr<std::string>, std::string> {
  using RemoteLoader::RemoteLoader;
  // Shared with the decoder, which runs on workers. It holds these pointers instead of the loader,
  // so a decode that outlasts the loader still has something valid to write to.
  std::shared_ptr<std::vector<std::thread::id>> decodedOn = std::make_shared<std::vector<std::thread::id>>();
  std::shared_ptr<std::mutex> decodedOnLock = std::make_shared<std::mutex>();
  // Needs no lock, because Make runs on the main thread, which the test checks.
  std::vector<std::thread::id> madeOn;

 protected:
  Decoder MakeDecoder() const override {
    return [on = decodedOn, lock = decodedOnLock](const Bytes& bytes) -> std::optional<std::string> {
      {
        std::lock_guard guard(*lock);
        on->push_back(std::this_thread::get_id());
      }
      // The first letter decides: "ok a" decodes and "bad b" does not.
      if (bytes.empty() || bytes[0] != 'o') return std::nullopt;
      return std::string(bytes.begin(), bytes.end());
    };
  }
  // An empty optional means that the bytes did not decode. The answer "unusable" keeps that case
  // apart from the null given when there is nothing to load.
  std::shared_ptr<std::string> Make(std::optional<std::string> decoded) override {
    madeOn.push_back(std::this_thread::get_id());
    return std::make_shared<std::string>(decoded ? *decoded : "unusable");
  }
};

TEST_F(RemoteLoaderTest, FilesAreDecodedOnWorkersAndDeliveredOnTheMainThreadInRequestOrder) {
  server.SetFile("a.txt", "ok a");
  server.SetFile("b.txt", "bad b");
  const ThemeKey cached = Key("c.txt", "");
  server_test::WriteText(cached.path, "ok c");
  TextLoader text(*manager, &pool);
  std::vector<std::string> delivered;
  std::vector<std::thread::id> deliveredOn;
  auto record = [&](std::shared_ptr<std::string> s) {
    delivered.push_back(s ? *s : "none");
    deliveredOn.push_back(std::this_thread::get_id());
  };
  text.Get(Key("a.txt", "a.txt"), record);
  text.Get(Key("b.txt", "b.txt"), record);
  // Already on disk and in need of no download, yet it must wait for the two loads asked for
  // before it.
  text.Get(cached, record);
  text.Get(Key("missing.txt", ""), record);
  ASSERT_TRUE(FramesUntil(
      [&] {
        return text.WaitForFileWork(10.0) && text.PendingCount() == 0 && text.Host().RunningCount() == 0;
      },
      400));
  EXPECT_EQ(delivered, (std::vector<std::string>{"ok a", "unusable", "ok c", "none"}));
  const std::thread::id main = std::this_thread::get_id();
  // Three and not four: missing.txt has neither a cache file nor a url, so there are no bytes to
  // decode and Make is not called for it either.
  ASSERT_EQ(text.decodedOn->size(), 3u);
  for (const auto& id : *text.decodedOn) EXPECT_NE(id, main) << "decoded on the main thread";
  ASSERT_EQ(text.madeOn.size(), 3u);
  for (const auto& id : text.madeOn) EXPECT_EQ(id, main);
  for (const auto& id : deliveredOn) EXPECT_EQ(id, main);
  EXPECT_TRUE(engine::FileIO::Exists(Key("a.txt", "").path));
  EXPECT_FALSE(engine::FileIO::Exists(Key("b.txt", "").path)) << "what does not decode is not cached";
}

TEST_F(RemoteLoaderTest, RemovingTheCacheMakesTheNextGetDownloadAgain) {
  const ThemeKey key = Key("theme_1.png", "theme_1.png");
  // A null callback is allowed; the load still runs and fills the cache.
  loader->Get(key, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  ASSERT_TRUE(engine::FileIO::Exists(key.path));
  loader->RemoveLoadedIconCache(key);
  EXPECT_FALSE(engine::FileIO::Exists(key.path));
  Server::TexturePtr result;
  loader->Get(key, [&](Server::TexturePtr t) { result = t; });
  ASSERT_TRUE(FramesUntil([&] { return Idle(); }, 200));
  EXPECT_NE(result, nullptr);
  // One request for each Get. A result kept in memory would have left the count at 1.
  EXPECT_EQ(Requests("/db/theme_1.png"), 2u);
}

}  // namespace
