// The chests file in a data folder of its own: what a restart finds after adds, an opening and a
// removal, what a collection leaves behind, and files that do not read, which start the player
// with no chests and are set aside rather than overwritten by the next save.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ThreadPool.h"
#include "engine/files/FileIO.h"
#include "tests/rewards/chests/ChestsFixture.h"

namespace chests_test {
namespace {

using engine::FileIO;
using engine::TimeSpan;

// The result of the read is dropped, so a test that depends on the file being there checks for an
// empty vector itself.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  (void)FileIO::ReadAllBytes(path, bytes);
  return bytes;
}

// Three chests are added, the second is opened and the first removed, so the file should give back
// b in slot 0 and c in slot 1.
TEST_F(ChestsTest, ARestartFindsTheChestsAsTheyWereLeft) {
  ChestManager& chests = Start();
  const auto a = MakeChest(60, {{CurrencyType::Coin, 200}});
  const auto b = MakeChest(600, {{CurrencyType::Memo, 3}, {CurrencyType::Back, 1}});
  const auto c = MakeChest(1800, {{CurrencyType::Slot, 2}});
  b->Color = ChestColors::Violet;
  for (const auto& chest : {a, b, c}) ASSERT_TRUE(chests.TryAddChest(chest));
  ASSERT_TRUE(chests.TryOpenChest(b));
  // Taken before the restart, so that the start date read back from the file is compared with the
  // one the manager set.
  const engine::DateTime started = b->GetStartDate();
  chests.RemoveChest(a);

  // Thirty of the 600 seconds pass, so b must come back still opening, its end counted from the
  // old start and not from the restart.
  now.Advance(TimeSpan::FromSeconds(30));
  ChestManager& again = Restart();
  const auto held = again.GetChestsCopy();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0]->Rewards, b->Rewards);
  EXPECT_EQ(held[0]->Color, ChestColors::Violet);
  EXPECT_TRUE(held[0]->Opening);
  EXPECT_EQ(held[0]->GetStartDate(), started);
  EXPECT_EQ(held[0]->OpenTime(), 600);
  EXPECT_FALSE(again.GetChestView(0)->Opened);
  EXPECT_EQ(again.GetChestView(0)->EndTime, started.AddSeconds(600));
  EXPECT_EQ(held[1]->Rewards, c->Rewards);
  EXPECT_FALSE(held[1]->Opening);
  // The counter is stored too: it stands at 3 for the three adds although two chests are held,
  // because a removal does not lower it.
  EXPECT_EQ(again.ChestIndex(), 3);
}

TEST_F(ChestsTest, WithAPoolTheFileIsWrittenOffTheMainThreadAndARestartFindsTheLastSave) {
  // One worker, so that a single blocked task holds up the saves behind it.
  engine::ThreadPool workers(1);
  pool = &workers;
  ChestManager& chests = Start();
  const auto a = MakeChest(60, {{CurrencyType::Coin, 200}});
  ASSERT_TRUE(chests.TryAddChest(a));
  // Waiting here makes `first` the finished file with chest a alone, which the later comparison
  // needs.
  ASSERT_TRUE(chests.WaitForSaves(10.0));
  const std::vector<uint8_t> first = Bytes(ChestsFile());
  ASSERT_FALSE(first.empty());

  // The only worker is held: the saves of the changes below wait, the newest replacing the others.
  std::mutex gate;
  std::condition_variable opened;
  bool open = false;
  // The task sleeps until `open` is set under the gate. It refers to locals of this test, so it
  // has to end before they do.
  workers.Run([&] {
    std::unique_lock lock(gate);
    opened.wait(lock, [&] { return open; });
  });
  const auto b = MakeChest(600, {{CurrencyType::Memo, 3}});
  const auto c = MakeChest(1800, {{CurrencyType::Slot, 2}});
  ASSERT_TRUE(chests.TryAddChest(b));
  ASSERT_TRUE(chests.TryAddChest(c));
  ASSERT_TRUE(chests.TryOpenChest(c));
  chests.RemoveChest(a);
  // Two adds, an opening and a removal have happened, yet the file still holds the bytes written
  // after the first add.
  EXPECT_EQ(Bytes(ChestsFile()), first) << "no save touched the disk on the main thread";
  // With the worker held the wait runs out after 0.05 seconds and reports that saves are still
  // due.
  EXPECT_FALSE(chests.WaitForSaves(0.05));

  // The worker goes on while the game ends: the end of the run waits for the last save.
  std::thread release([&] {
    std::lock_guard lock(gate);
    open = true;
    opened.notify_all();
  });
  ChestManager& again = Restart();
  // A std::thread that is still joinable when destroyed ends the program, so the join comes before
  // any ASSERT below can leave the test.
  release.join();
  const auto held = again.GetChestsCopy();
  ASSERT_EQ(held.size(), 2u);
  EXPECT_EQ(held[0]->Rewards, b->Rewards);
  EXPECT_FALSE(held[0]->Opening);
  EXPECT_EQ(held[1]->Rewards, c->Rewards);
  EXPECT_TRUE(held[1]->Opening);
  // `workers` is a local and is gone before the fixture's TearDown runs, so the manager that uses
  // it is disposed and destroyed here, after the wallet, and the fixture's pointer is cleared.
  manager->Dispose();
  wallet.reset();
  manager.reset();
  pool = nullptr;
}

TEST_F(ChestsTest, ACollectionLeavesTheGrantInTheWalletAndTheChestOutOfTheFile) {
  ChestManager& chests = Start();
  const auto kept = MakeChest(60, {{CurrencyType::Back, 1}});
  const auto collected = MakeChest(60, {{CurrencyType::Back, 3}});
  chests.TryAddChest(collected);
  chests.TryAddChest(kept);
  // Read before the collection: the grant is 3 doubled, so the balance after the restart must be
  // exactly 6 higher.
  const int backs = wallet->GetCurrencyCount(CurrencyType::Back);
  ASSERT_TRUE(chests.AddRewardAndRemoveChest(collected));
  EXPECT_EQ(collected->Rewards[0].Count, 6) << "the granted amount, doubled";

  ChestManager& again = Restart();
  ASSERT_EQ(again.GetChestsCopy().size(), 1u);
  EXPECT_EQ(again.GetChestsCopy()[0]->Rewards, kept->Rewards);
  EXPECT_EQ(wallet->GetCurrencyCount(CurrencyType::Back), backs + 6);
}

// `make` turns the bytes of a good file into the damaged ones. It is a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct DamageCase {
  const char* name;
  std::vector<uint8_t> (*make)(const std::vector<uint8_t>& valid);
};

TEST_F(ChestsTest, AFileThatDoesNotReadStartsEmptyAndIsSetAsideBeforeTheNextSave) {
  const DamageCase cases[] = {
      {"garbage",
       [](const std::vector<uint8_t>&) {
         return std::vector<uint8_t>{'n', 'o', 't', ' ', 'o', 'u', 'r', 's'};
       }},
      {"truncated",
       [](const std::vector<uint8_t>& v) {
         return std::vector<uint8_t>(v.begin(), v.begin() + v.size() / 2);
       }},
      {"a flipped byte",
       [](const std::vector<uint8_t>& v) {
         std::vector<uint8_t> d = v;
         // Flips a single bit in the third byte from the end: the length and the beginning of the
         // file stay right, so the damage has to be noticed in the content.
         d[d.size() - 3] ^= 0x40;
         return d;
       }},
      {"empty", [](const std::vector<uint8_t>&) { return std::vector<uint8_t>{}; }},
  };
  Start();
  ASSERT_TRUE(manager->TryAddChest(MakeChest(60)));
  ASSERT_TRUE(manager->TryAddChest(MakeChest(120)));
  // No pool is set here, so the save is finished when TryAddChest returns and the file can be read
  // at once. It holds two chests.
  const std::vector<uint8_t> valid = Bytes(ChestsFile());
  ASSERT_FALSE(valid.empty());

  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> damaged = c.make(valid);
    ASSERT_TRUE(FileIO::WriteAllBytesAtomic(ChestsFile(), damaged));
    // The log gathers lines over all the cases, so each case expects one more than before.
    const int warnings = env.Lines("[Chest] chests file does not read, kept as ");
    ChestManager& again = Restart();
    EXPECT_TRUE(again.GetChestsCopy().empty());
    EXPECT_EQ(env.Lines("[Chest] chests file does not read, kept as "), warnings + 1);
    // The file is moved aside and not copied: nothing is left under its own name until the next
    // save.
    EXPECT_FALSE(FileIO::Exists(ChestsFile()));
    EXPECT_EQ(Bytes(ChestsFile() + ".damaged"), damaged) << "one copy, the latest";

    // The next save writes a fresh file and leaves the damaged one alone.
    ASSERT_TRUE(again.TryAddChest(MakeChest(300)));
    // One chest, the one just added; the two from the good file must not come back.
    EXPECT_EQ(Restart().GetChestsCopy().size(), 1u);
    EXPECT_EQ(Bytes(ChestsFile() + ".damaged"), damaged);
    ASSERT_TRUE(FileIO::WriteAllBytesAtomic(ChestsFile(), valid));  // for the next case
  }
}

TEST_F(ChestsTest, NoFileIsANewPlayerWithNothingSetAside) {
  ChestManager& chests = Start();
  EXPECT_TRUE(chests.GetChestsCopy().empty());
  EXPECT_FALSE(chests.HasAdditional());
  EXPECT_FALSE(FileIO::Exists(ChestsFile() + ".damaged"));
  // This is the beginning of the warning the damage test looks for, so it also catches any other
  // line that starts this way.
  EXPECT_EQ(env.Lines("[Chest] chests file"), 0);
}

}  // namespace
}  // namespace chests_test
