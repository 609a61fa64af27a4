// Kills a writer process with SIGKILL at random moments while it saves records and settings,
// then checks that every file still holds one whole record (the one before or the one being
// written) and that the settings store opens with every value it had acknowledged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/Serializer.h"
#include "tests/foundation/data/SampleRecords.h"

namespace {

namespace fs = std::filesystem;
using SampleRecords::LevelProgress;
using SampleRecords::MakeBoard;

constexpr int kTiles = 60;
constexpr int kSteps = 4;  // per round of the writer: board A, board B, an int setting, a text setting

std::string TextFor(int32_t seq) {
  return "seq-" + std::to_string(seq) + std::string(300, static_cast<char>('a' + seq % 26));
}

struct Message {
  int32_t seq;
  int32_t step;
};

// The writer: runs until killed. Reports each finished step through the pipe.
[[noreturn]] void RunWriter(const fs::path& dir, int32_t firstSeq, int fd) {
  auto store = engine::PrefsStore::Open((dir / "settings.sqlite").string());
  if (!store) ::_exit(3);
  auto report = [&](int32_t seq, int32_t step) {
    Message m{seq, step};
    if (::write(fd, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) ::_exit(4);
  };
  for (int32_t seq = firstSeq; seq < firstSeq + 100000; ++seq) {
    if (!Serializer::Serialize((dir / "1.a").string(), MakeBoard(kTiles, seq))) ::_exit(5);
    report(seq, 1);
    if (!Serializer::Serialize((dir / "2.wp").string(), MakeBoard(kTiles, seq))) ::_exit(5);
    report(seq, 2);
    if (!store->SetInt("seq", seq)) ::_exit(6);
    report(seq, 3);
    if (!store->SetString("seq_text", TextFor(seq))) ::_exit(6);
    report(seq, 4);
  }
  ::_exit(0);
}

// The sequence number of the whole record in the file; -1 when it is no whole record.
int32_t ReadBoard(const fs::path& path) {
  LevelProgress none;
  none.Progress = -1;
  LevelProgress p = Serializer::Deserialize(path.string(), none);
  if (p.Progress < 0) return -1;
  return p == MakeBoard(kTiles, p.Progress) ? p.Progress : -2;
}

TEST(CrashSafety, EveryFileAndSettingSurvivesKillsAtRandomMoments) {
  const char* base = std::getenv("ZENDALO_TEST_DATA_DIR");
  const fs::path dir = fs::path(base ? base : fs::temp_directory_path().string()) /
                       ("kill-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  std::mt19937 rng(20261227);

  constexpr int kKills = 200;
  int32_t ackedA = 0, ackedB = 0, ackedInt = 0, ackedText = 0;  // highest acknowledged per value
  int32_t nextSeq = 1;
  int leftoverTemporaries = 0, newerThanAcknowledged = 0;
  for (int round = 0; round < kKills; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      RunWriter(dir, nextSeq, fds[1]);
    }
    ::close(fds[1]);

    // Let a random number of steps finish, then kill at once or after a short busy wait, so
    // that the kill lands anywhere inside the next step.
    const int wait = std::uniform_int_distribution<int>(0, 2 * kSteps)(rng);
    for (int i = 0; i < wait; ++i) {
      Message m{};
      ssize_t n;
      do {
        n = ::read(fds[0], &m, sizeof m);
      } while (n < 0 && errno == EINTR);
      ASSERT_EQ(n, static_cast<ssize_t>(sizeof m)) << "the writer stopped on its own in round " << round;
      int32_t& acked = m.step == 1 ? ackedA : m.step == 2 ? ackedB : m.step == 3 ? ackedInt : ackedText;
      acked = m.seq;
    }
    volatile uint32_t spin = 0;
    const uint32_t spins = std::uniform_int_distribution<uint32_t>(0, 5000000)(rng);
    for (uint32_t i = 0; i < spins; ++i) spin = spin + 1;
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "round " << round << " status " << status;

    if (fs::exists(dir / "1.a.tmp") || fs::exists(dir / "2.wp.tmp")) ++leftoverTemporaries;
    int32_t maxSeen = nextSeq - 1;
    for (auto [name, acked] : {std::pair{"1.a", ackedA}, std::pair{"2.wp", ackedB}}) {
      if (!fs::exists(dir / name)) {
        ASSERT_EQ(acked, 0) << name << " vanished after it was saved, round " << round;
        continue;
      }
      int32_t seq = ReadBoard(dir / name);
      ASSERT_GE(seq, 0) << name << " holds no whole record after round " << round;
      ASSERT_GE(seq, acked) << name << " lost an acknowledged save in round " << round;
      if (seq > acked) ++newerThanAcknowledged;
      maxSeen = std::max(maxSeen, seq);
    }
    auto store = engine::PrefsStore::Open((dir / "settings.sqlite").string());
    ASSERT_TRUE(store) << "round " << round;
    const int32_t seq = store->GetInt("seq", 0);
    ASSERT_GE(seq, ackedInt) << "round " << round;
    if (store->HasKey("seq_text")) {
      const std::string text = store->GetString("seq_text");
      const int32_t textSeq = std::atoi(text.c_str() + 4);
      ASSERT_EQ(text, TextFor(textSeq)) << "round " << round;
      ASSERT_GE(textSeq, ackedText) << "round " << round;
      maxSeen = std::max(maxSeen, textSeq);
    } else {
      ASSERT_EQ(ackedText, 0);
    }
    maxSeen = std::max(maxSeen, seq);
    ASSERT_FALSE(fs::exists(dir / "settings.sqlite.damaged")) << "round " << round;
    nextSeq = maxSeen + 1;
  }
  std::cout << "kill test: " << kKills << " kills, " << nextSeq - 1 << " rounds of saves, "
            << leftoverTemporaries << " kills inside a file write, " << newerThanAcknowledged
            << " files already holding an unacknowledged newer record; no file lost or mixed\n";
  RecordProperty("kills", kKills);
  RecordProperty("killsInsideWrite", leftoverTemporaries);
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
