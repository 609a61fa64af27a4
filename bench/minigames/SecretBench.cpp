// Main-thread cost of the secret chest's start with 200 friends' symbols: the friends' file read
// and decoded, the expired entries dropped (one rewrite of the file when any were), and a "get"
// started for each live one. The network time of those requests is not counted: between two
// runs the answers are taken with the clock stopped.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/DateTime.h"
#include "engine/core/Runtime.h"
#include "engine/http/HttpWorker.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "minigames/secret/FirebaseMGSecret.h"
#include "minigames/secret/MGSecretManager.h"
#include "sdk/auth/FakeAuthService.h"
#include "sdk/links/FakeDynamicLinksService.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/rewards/chests/ChestNeighbours.h"
#include "tests/support/cloud/LocalCloudServer.h"

namespace {

using engine::DateTime;
using engine::TimeSpan;

// Runs the secret manager's start against a local cloud server, with sign-in faked and the network
// requests real. The constructor wires sign-in, cloud, links and chests together, registers 200
// games on the server and drains the first traffic. Each iteration then writes a new friends'
// file, builds a new manager, times its Initialize alone, and lets Settle collect the answers
// before the requests are counted. The server, the cloud objects and the runtime are shared by the
// iterations, so each manager must be drained and disposed before the next is made.
struct World {
  engine::ScopedPrefsStore prefs;
  engine::ScopedManualNow now{DateTime::SystemUtcNow()};
  test_support::LocalCloudServer server;
  engine::HttpWorker http;
  std::unique_ptr<engine::Runtime> runtime =
      std::make_unique<engine::Runtime>(std::make_unique<engine::ManualClockSource>());
  sdk::FakeAuthService auth;
  sdk::FakeDynamicLinksService linkService;
  Corvanta::CloudSettings settings;
  // The process id keeps two runs at the same time out of each other's files. Declared before
  // neighbours, which is built from it.
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("zendalo-secret-bench-" + std::to_string(::getpid()));
  chests_test::ChestNeighbours neighbours{folder};
  std::unique_ptr<Corvanta::FirebaseUserManager> users;
  std::unique_ptr<Corvanta::FirebaseCloudHelper> cloud;
  std::unique_ptr<Corvanta::FirebaseLinkManger> links;
  std::unique_ptr<Corvanta::FirebaseMGSecret> secretCloud;
  std::unique_ptr<ChestManager> chests;
  std::unique_ptr<ShopContainer> wallet;

  World() {
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    // Started before its Url and a token are asked for below.
    server.Start();
    settings.SetEndpoint(server.Url());
    auth.SetCurrentUser(sdk::AuthUser{"player_1"});
    auth.SetToken(server.IssueToken("player_1"));
    auth.SetAutoAnswer(true);
    users = std::make_unique<Corvanta::FirebaseUserManager>(runtime->Signals(), runtime->Loop(), auth, nullptr,
                                                            [] { return true; });
    users->Initialize();
    cloud = std::make_unique<Corvanta::FirebaseCloudHelper>(runtime->Loop(), *users, auth, settings, &http);
    links = std::make_unique<Corvanta::FirebaseLinkManger>(runtime->Loop(), *users, linkService, settings);
    secretCloud = std::make_unique<Corvanta::FirebaseMGSecret>(*cloud, *links);
    secretCloud->Initialize();
    chests = std::make_unique<ChestManager>(neighbours.Deps([] { return 0; }));
    // Chests and wallet need each other: the wallet is built on the chests, then handed back to
    // them before they initialize.
    wallet = std::make_unique<ShopContainer>(neighbours.collections, *chests);
    chests->SetWallet(*wallet);
    chests->Initialize();
    // Owners and numbers match the entries WriteFriends makes, so each live entry's request has a
    // game to find. The end is 7200'000 ms, two hours, ahead.
    for (int i = 0; i < 200; ++i)
      server.AddGame("friend_" + std::to_string(i), i, {1, 2, 3}, ToMs(DateTime::UtcNow()) + 7200'000);
    // The sign-in and the first token, so the measured requests find both.
    Settle(nullptr);
  }
  ~World() {
    wallet.reset();
    chests->Dispose();
    chests.reset();
    secretCloud.reset();
    links.reset();
    cloud.reset();
    users.reset();
    runtime->Shutdown();
    server.Stop();
    // With an error code a failed removal does not throw, which in a destructor would end the
    // process.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // Whole milliseconds since the Unix epoch, the rest cut off: one second past the epoch gives
  // 1000.
  static int64_t ToMs(DateTime utc) { return (utc.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond; }

  // The friends' file: 200 entries, `expired` of them past their day, spread through the list.
  void WriteFriends(int expired) {
    MGSecretManager::SavedSymbols saved;
    for (int i = 0; i < 200; ++i) {
      auto entry = std::make_shared<MGSecretManager::SymbolInfo>();
      entry->SetId(i);
      entry->Symbol = i % 11;
      entry->OwnerId = "friend_" + std::to_string(i);
      entry->EndTimestamp = ToMs(DateTime::UtcNow()) + 7200'000;
      // Every (200 / expired)-th entry is past its day, up to `expired` of them. For 100 the step
      // is 2 and entries 0, 2, ... 198 are gone; for 60 the step is 3 and the second test stops
      // after entry 177. The test for zero comes first to avoid dividing by it; above 200 the step
      // would be 0, so `expired` must stay within 0 to 200.
      const bool gone = expired > 0 && i % (200 / expired) == 0 && i / (200 / expired) < expired;
      // Only this local end sets an expired entry apart: EndTimestamp lies two hours ahead for all
      // of them.
      entry->SetLocalEnd(DateTime::UtcNow() + (gone ? -TimeSpan::FromHours(1) : TimeSpan::FromHours(20)));
      entry->SetDeltaTotal(TimeSpan::FromHours(24));
      entry->SetIsMaximized(true);
      saved.FriendsSecretSymbols.push_back(entry);
    }
    if (!neighbours.files->SetMgSecretSymbols(saved).ok) std::abort();
  }
  // Every request of the run answered and handed over.
  void Settle(MGSecretManager* manager) {
    // At least three passes, even if nothing seems to be running, because a frame of the loop may
    // itself start a request. After that it goes on until both counts are zero or the pass limit
    // is reached.
    for (int i = 0; i < 100000 && (cloud->RunningCount() > 0 || http.ActiveCount() > 0 || i < 3); ++i) {
      auth.WaitIdle(1.0);
      http.WaitForCompletion(http.CompletionCount(), 0.005);
      runtime->Loop().RunFrame();
    }
    (void)manager;
  }
};

void BM_SecretFriendsStart(benchmark::State& state) {
  World w;
  const int expired = static_cast<int>(state.range(0));
  size_t asked = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Written anew each time, since the start before it dropped the expired entries from the file.
    w.WriteFriends(expired);
    const size_t before = w.server.Requests("app-chest", "get").size();
    auto manager = std::make_unique<MGSecretManager>(MGSecretManager::Deps{
        *w.neighbours.files, *w.secretCloud, *w.chests, *w.neighbours.analytics, w.neighbours.random,
        w.runtime->Loop()});
    state.ResumeTiming();
    manager->Initialize();
    state.PauseTiming();
    w.Settle(manager.get());
    // Taken before ClearLog empties the log. Each iteration overwrites it, so the check after the
    // loop looks at the last one.
    asked = w.server.Requests("app-chest", "get").size() - before;
    if (manager->GetFriendsSymbols().size() != static_cast<size_t>(200 - expired)) state.SkipWithError("wrong list");
    manager->Dispose();
    manager.reset();
    w.server.ClearLog();
    state.ResumeTiming();
  }
  if (asked != static_cast<size_t>(200 - expired)) state.SkipWithError("not one get per live entry");
}
// The three cases expect 200, 100 and 0 requests.
BENCHMARK(BM_SecretFriendsStart)->Arg(0)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
