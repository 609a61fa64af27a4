// The data layer from several threads at once: writes of different files, settings Sets, design
// writes on workers, update listeners added while the value changes, and a file whose images are
// written on a worker with the newest winning.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/ThreadPool.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/data/files/LatestFileWriter.h"
#include "foundation/data/prefs/PrefsValue.h"
#include "tests/foundation/data/SampleRecords.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeFolder(const char* what) {
  const char* base = std::getenv("ZENDALO_TEST_DATA_DIR");
  fs::path dir =
      fs::path(base ? base : fs::temp_directory_path().string()) /
      (std::string(what) + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  return dir;
}

TEST(DataConcurrency, WritesOfDifferentFilesAndSettingsRunSideBySide) {
  const fs::path dir = MakeFolder("concurrent");
  auto store = engine::PrefsStore::Open((dir / "settings.sqlite").string());
  ASSERT_TRUE(store);
  constexpr int kThreads = 4, kWrites = 20;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string path = (dir / (std::to_string(t) + ".aa")).string();
      for (int i = 0; i < kWrites; ++i) {
        const auto board = SampleRecords::MakeBoard(20, t * 1000 + i);
        if (!Serializer::Serialize(path, board)) ++failures;
        if (!(Serializer::Deserialize(path, SampleRecords::LevelProgress{}) == board)) ++failures;
        if (!store->SetInt("t" + std::to_string(t), i)) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(store->GetInt("t" + std::to_string(t)), kWrites - 1);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(DataConcurrency, ListenersAddedFromAnotherThreadAreNeverLost) {
  engine::ScopedPrefsStore scope;
  Tools::PrefsInt value("chest_stars_count");
  std::atomic<int> calls{0};
  std::vector<engine::Subscription> subs(50);
  std::thread adder([&] {
    for (auto& s : subs) s = value.OnUpdate([&](const int32_t&) { ++calls; });
  });
  for (int i = 0; i < 200; ++i) value.Set(i);
  adder.join();
  calls = 0;
  value.Set(1000);
  EXPECT_EQ(calls.load(), 50);
}

// Listeners come and go on a second thread while the main thread keeps setting the value: each
// listener owns heap state, so a listener freed or a list changed under a running raise shows up
// under AddressSanitizer and ThreadSanitizer.
TEST(DataConcurrency, ListenersRemovedAndAddedFromAnotherThreadDuringSets) {
  engine::ScopedPrefsStore scope;
  Tools::PrefsInt value("chest_stars_last_id");
  std::atomic<bool> done{false};
  std::atomic<long> seen{0};
  std::thread churn([&] {
    std::vector<engine::Subscription> subs;
    for (int round = 0; round < 400; ++round) {
      for (int i = 0; i < 8; ++i) {
        auto state = std::make_shared<std::vector<int32_t>>(16, round);
        subs.push_back(value.OnUpdate([&seen, state = std::move(state)](const int32_t& v) {
          seen += (*state)[static_cast<size_t>(v) % state->size()] >= 0 ? 1 : 0;
        }));
      }
      // Oldest first, so the list shrinks from the front while a raise may walk it.
      while (subs.size() > 4) subs.erase(subs.begin());
    }
    subs.clear();
    done = true;
  });
  int32_t i = 0;
  while (!done.load()) value.Set(i++);
  churn.join();
  seen = 0;
  value.Set(7);
  EXPECT_EQ(seen.load(), 0) << "every listener was removed";
  EXPECT_GT(i, 0);
}

TEST(DataConcurrency, OfferDesignsAreWrittenOnWorkersAndTheServiceWaitsForThem) {
  const fs::path dir = MakeFolder("designs");
  engine::ScopedPrefsStore scope;
  std::atomic<int> ok{0};
  {
    FileManagerDesktop files((dir / "data").string(), (dir / "resources").string());
    files.Initialize();
    for (int i = 0; i < 8; ++i) {
      files.SavePremiumOfferDesignAsync("design_" + std::to_string(i), std::vector<uint8_t>(1000, uint8_t(i)),
                                        [&](bool written) { ok += written ? 1 : 0; });
    }
  }  // the destructor joins the writers
  EXPECT_EQ(ok.load(), 8);
  EXPECT_EQ(fs::file_size(dir / "data/Local Container/PremiumOffers/design_7.asset"), 1000u);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// The bytes of the file at path (none when it is not there).
std::vector<uint8_t> FileBytes(const fs::path& path) {
  std::vector<uint8_t> bytes;
  (void)engine::FileIO::ReadAllBytes(path.string(), bytes);
  return bytes;
}

TEST(DataConcurrency, ImagesHandedOverWhileTheWorkerIsBusyLeaveOnlyTheNewestOnTheDisk) {
  const fs::path dir = MakeFolder("latest");
  const fs::path path = dir / "chests.info";
  engine::ThreadPool pool(1);
  // The only worker is held until the three images are handed over.
  std::mutex gate;
  std::condition_variable opened;
  bool open = false;
  pool.Run([&] {
    std::unique_lock lock(gate);
    opened.wait(lock, [&] { return open; });
  });
  LatestFileWriter writer(path.string(), &pool);
  for (uint8_t image = 1; image <= 3; ++image) EXPECT_TRUE(writer.Write(std::vector<uint8_t>(64, image)));
  EXPECT_FALSE(fs::exists(path)) << "nothing is written on the caller's thread";
  {
    std::lock_guard lock(gate);
    open = true;
  }
  opened.notify_all();
  ASSERT_TRUE(writer.Flush(10.0));
  EXPECT_EQ(FileBytes(path), std::vector<uint8_t>(64, 3));
  EXPECT_EQ(writer.WrittenCount(), 1) << "the replaced images never reach the disk";
  EXPECT_TRUE(writer.LastWriteOk());

  // Images from a busy caller while the worker writes: the file ends with the last one.
  for (int image = 0; image < 200; ++image)
    writer.Write(std::vector<uint8_t>(4096, static_cast<uint8_t>(image)));
  ASSERT_TRUE(writer.Flush(10.0));
  EXPECT_EQ(FileBytes(path), std::vector<uint8_t>(4096, 199));
  EXPECT_GE(writer.WrittenCount(), 2);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST(DataConcurrency, AWriterWithoutAWorkingPoolWritesAtOnceAndReportsFailures) {
  const fs::path dir = MakeFolder("latest-inline");
  engine::ThreadPool pool(1);
  pool.Shutdown();
  for (engine::ThreadPool* where : {static_cast<engine::ThreadPool*>(nullptr), &pool}) {
    SCOPED_TRACE(where ? "a pool that has shut down" : "no pool");
    const fs::path path = dir / (where ? "after.info" : "none.info");
    LatestFileWriter writer(path.string(), where);
    EXPECT_TRUE(writer.Write({7, 7, 7}));
    EXPECT_EQ(FileBytes(path), (std::vector<uint8_t>{7, 7, 7})) << "written before Write returned";
    // A folder that is not there: the write fails, is told, and the next image tries again.
    LatestFileWriter lost((dir / "missing" / "x.info").string(), where);
    EXPECT_FALSE(lost.Write({1}));
    EXPECT_FALSE(lost.LastWriteOk());
    EXPECT_EQ(lost.WrittenCount(), 0);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
