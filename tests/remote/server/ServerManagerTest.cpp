// The server data cache against three local hosts with switchable faults.
#include <gtest/gtest.h>

#include "engine/files/FileIO.h"
#include "tests/remote/server/ServerFixture.h"
#include "tests/remote/server/TestCatalogue.h"

namespace {

using test_support::DbFault;

// Runs a ServerManager against three local hosts and checks what reaches the record, its cache
// file and the host order. A typical test sets documents and faults on the server, makes and
// initializes a manager, hands it a record, and steps frames until no routine and no transfer is
// left. Stamps decide the outcome: a copy from the server is merged only when its stamp is newer
// than the local one. The records belong to the tests, and the manager gets plain pointers to
// them. Invoking the session event starts another refresh on a manager that was made with it.
std::string CatalogueJson(int64_t stamp, const std::string& item) {
  return nlohmann::json{{"meta", {{"lastupdate", stamp}, {"count", 1}}}, {"items", {item}}}.dump();
}

class ServerManagerTest : public server_test::ServerFixture {
 protected:
  // The base SetUp must run first, since it sets resDir and starts the server. Afterwards the
  // built-in catalogue has stamp 1 and the served one stamp 10, so a plain refresh merges. Both
  // host lists have stamp 0, so the served list does not replace the built-in order.
  void SetUp() override {
    ServerFixture::SetUp();
    WriteBuiltInHosts(0);
    server.SetDocument("servers", HostsJson(0));
    server.SetDocument("catalogue", CatalogueJson(10, "server"));
    server_test::WriteText(resDir / "Configs" / "catalogue.json", CatalogueJson(1, "built-in"));
  }
  std::string CachePath() const { return (dataDir / "catalogue.dat").string(); }

  // Loads the catalogue, registers it, and runs the start-up refresh to its end.
  void StartAndRefresh() {
    auto& m = Make(&session);
    m.Initialize();
    catalogue = m.LoadDb<TestCatalogue>(CachePath(), "Configs/catalogue");
    // A failed ASSERT in a helper leaves only the helper; the calling test goes on with its next
    // line.
    ASSERT_NE(catalogue, nullptr);
    // Subscribed before the record is registered, so that no update can be missed.
    updates = catalogue->OnUpdated.Subscribe([this] { ++updated; });
    m.SetForUpdate(catalogue.get(), CachePath());
    ASSERT_TRUE(RunIdle());
  }
  // Reads the file again instead of looking at the record in memory. When nothing can be read it
  // gives an empty record, so a test fails on its expectation and not on a null pointer.
  std::unique_ptr<TestCatalogue> CachedCatalogue() const {
    auto read = Server::ReadCache<TestCatalogue>(CachePath());
    return read ? std::move(read) : std::make_unique<TestCatalogue>();
  }

  // The manager gets a pointer to this event. TearDown of the base resets the manager before the
  // members of this class are destroyed.
  engine::Event<> session;
  std::unique_ptr<TestCatalogue> catalogue;
  // Declared after catalogue, so it is destroyed before the record whose event it listens to.
  engine::Subscription updates;
  // Counts over the whole test unless it is set back; the tests that loop over cases clear it for
  // each case.
  int updated = 0;
};

TEST_F(ServerManagerTest, StartUpRefreshMergesANewerCopySavesItAndRaisesOnUpdated) {
  StartAndRefresh();
  EXPECT_EQ(catalogue->Items, std::vector<std::string>{"server"});
  EXPECT_EQ(catalogue->LastUpdated(), 10);
  EXPECT_EQ(updated, 1);
  EXPECT_EQ(CachedCatalogue()->Items, std::vector<std::string>{"server"});
  // The host list is asked of the main server; the record of the first host.
  const auto paths = server.PathsOf(0);
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/db/servers"), paths.end());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/db/catalogue"), paths.end());
}

TEST_F(ServerManagerTest, StampDecidesTheMerge) {
  // The stamp must be strictly newer: 1 against the built-in 1 is not merged, 2 is. The last
  // stamp, 2 to the power of 40, does not fit in 32 bits and would be lost if it were narrowed on
  // the way.
  struct Case {
    int64_t server;
    bool merged;
  } cases[] = {{0, false}, {1, false}, {2, true}, {1LL << 40, true}};  // local stamp 1 (built-in)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    // The case with stamp 2 saves a cache file. If it stayed, the next case would start from stamp
    // 2 and not from the built-in 1, and the check for the file would prove nothing.
    engine::FileIO::Delete(CachePath());
    server.SetDocument("catalogue", CatalogueJson(c.server, "server"));
    updated = 0;
    StartAndRefresh();
    EXPECT_EQ(catalogue->Items.front(), c.merged ? "server" : "built-in");
    EXPECT_EQ(updated, c.merged ? 1 : 0);
    EXPECT_EQ(engine::FileIO::Exists(CachePath()), c.merged);
    // Make assigns over the old manager, which would then be destroyed only after the new one is
    // built. Resetting it here also ends its use of the record before the next round replaces that
    // record.
    manager.reset();
  }
}

// A record without meta reports stamp -1, as ServerRecordsTest checks for a host list, so even a
// served stamp of 0 is newer.
TEST_F(ServerManagerTest, ARecordWithoutStampTakesAnyCopy) {
  server_test::WriteText(resDir / "Configs" / "catalogue.json", R"({"items": ["built-in"]})");
  server.SetDocument("catalogue", CatalogueJson(0, "server"));
  StartAndRefresh();
  EXPECT_EQ(catalogue->Items.front(), "server");
  EXPECT_EQ(catalogue->LastUpdated(), 0);
}

TEST_F(ServerManagerTest, LoadDbPrefersTheCacheAndSurvivesARestart) {
  StartAndRefresh();
  // The manager goes first because it holds a plain pointer to the registered record.
  manager.reset();
  catalogue.reset();
  // With every host refusing, the record can come only from disk. The cache holds stamp 10 and the
  // built-in file stamp 1, so the values below tell which of the two was read.
  server.SetFault(0, DbFault::Refused);
  server.SetFault(1, DbFault::Refused);
  server.SetFault(2, DbFault::Refused);
  auto& m = Make();
  m.Initialize();
  auto again = m.LoadDb<TestCatalogue>(CachePath(), "Configs/catalogue");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Items.front(), "server");
  EXPECT_EQ(again->LastUpdated(), 10);
  // Without a cache path LoadDb gives null and logs an error.
  EXPECT_EQ(m.LoadDb<TestCatalogue>("", "Configs/none"), nullptr);
  EXPECT_TRUE(log.Contains("Need to be cached, before using dbs by paths", DDebug::LogLevel::Error));
}

// Each fault on the first host: the next host serves, moves to the front, and the order is saved.
TEST_F(ServerManagerTest, TransportFaultsOnTheFirstHostFailOverToTheNext) {
  // This is 256 KiB, four times the 64 KiB limits set below, so the oversized answer has to break
  // them.
  server.SetOversizedBytes(256 * 1024);
  const DbFault faults[] = {DbFault::Status500,   DbFault::Status404, DbFault::Refused,  DbFault::NoFirstByte,
                            DbFault::StalledBody, DbFault::Empty200,  DbFault::Oversized};
  for (DbFault fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    engine::FileIO::Delete(CachePath());
    // The case before saved a list with the second host in front. Left in place, it would send the
    // catalogue request straight to a healthy host, and the fault on the first would go untested.
    engine::FileIO::Delete(files->ServersDbPath());
    server.SetFault(0, fault);
    server.ClearLog();
    updated = 0;
    // The first host is also the main server, so the host list keeps its built-in order.
    auto& m = Make(&session);
    // The limits go in between Make and Initialize, which is why this test does not use
    // StartAndRefresh.
    m.SetLimits({64 * 1024, 64 * 1024});
    m.Initialize();
    catalogue = m.LoadDb<TestCatalogue>(CachePath(), "Configs/catalogue");
    updates = catalogue->OnUpdated.Subscribe([this] { ++updated; });
    m.SetForUpdate(catalogue.get(), CachePath());
    ASSERT_TRUE(RunIdle());
    EXPECT_EQ(catalogue->Items.front(), "server");
    EXPECT_EQ(updated, 1);
    // The host that served moves to the front and the others keep their order: 0, 1, 2 becomes 1,
    // 0, 2.
    EXPECT_EQ(m.GetHosts(), (std::vector<std::string>{server.Host(1), server.Host(0), server.Host(2)}));
    auto saved = Server::ReadCache<Server::ServersInfo>(files->ServersDbPath());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->Hosts().front(), server.Host(1));
    EXPECT_TRUE(server.PathsOf(2).empty());  // the third host was never needed
    manager.reset();
    server.SetFault(0, DbFault::None);
  }
}

// An answer that arrives whole is final: a bad document or an old stamp changes nothing.
TEST_F(ServerManagerTest, ABadDocumentOrAnOldStampLeavesTheRecordAndItsCache) {
  // Against the built-in stamp 1, the served stamp 1 is equal and 0 is older, so neither is
  // merged. A null in logged means that no log line is checked for that case.
  struct Case {
    DbFault fault;
    int64_t stamp;
    const char* logged;
  } cases[] = {{DbFault::BadJson, 0, "Error JSON Deserialize: "},
               {DbFault::Stamp, 1, nullptr},
               {DbFault::Stamp, 0, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    engine::FileIO::Delete(CachePath());
    server.SetFault(0, c.fault, c.stamp);
    updated = 0;
    StartAndRefresh();
    EXPECT_EQ(catalogue->Items.front(), "built-in");
    EXPECT_EQ(catalogue->LastUpdated(), 1);
    EXPECT_EQ(updated, 0);
    EXPECT_FALSE(engine::FileIO::Exists(CachePath()));
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged, DDebug::LogLevel::Error));
    }
    manager.reset();
  }
}

TEST_F(ServerManagerTest, AllHostsDownLeaveRecordCacheAndHostOrder) {
  StartAndRefresh();  // catalogue at stamp 10, cached
  server.SetDocument("catalogue", CatalogueJson(20, "newer"));
  // Mixes two ways to fail: the second host never sends a byte and runs into the start deadline,
  // while the others answer with an error at once.
  for (int i = 0; i < Hosts; ++i) server.SetFault(i, i == 1 ? DbFault::NoFirstByte : DbFault::Status500);
  const auto before = manager->GetHosts();
  session.Invoke();  // a new session refreshes everything
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(catalogue->Items.front(), "server");
  EXPECT_EQ(CachedCatalogue()->LastUpdated(), 10);
  EXPECT_EQ(manager->GetHosts(), before);
  // The one update is from the first refresh, as the counter was not cleared in between.
  EXPECT_EQ(updated, 1);
}

TEST_F(ServerManagerTest, MainServerDownDatabasesStillRefreshOverTheCachedList) {
  // A cached host list that starts with the second host.
  Server::ServersInfo cached;
  cached.SetHosts({server.Host(1), server.Host(2), server.Host(0)});
  // The list must be on disk before StartAndRefresh makes the manager, which then takes it ahead
  // of the built-in list.
  ASSERT_TRUE(Serializer::SerializeObject(files->ServersDbPath(), &cached));
  server.SetFault(0, DbFault::Refused);
  StartAndRefresh();
  EXPECT_EQ(catalogue->Items.front(), "server");
  // The second host serves and is already first, so the success moves nothing. The refused main
  // server stays last and is not dropped.
  EXPECT_EQ(manager->GetHosts(), (std::vector<std::string>{server.Host(1), server.Host(2), server.Host(0)}));
}

TEST_F(ServerManagerTest, ANewerHostListFromTheMainServerReplacesTheOrderAtTheNextSession) {
  StartAndRefresh();
  // Stamp 7 beats the built-in 0. The new list is taken as it stands, so the second host
  // disappears.
  server.SetDocument("servers", HostsJson(7, {2, 0}));
  session.Invoke();
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(manager->GetHosts(), (std::vector<std::string>{server.Host(2), server.Host(0)}));
  // A bad list from the server is refused whole.
  server.SetDocument("servers",
                     R"({"meta": {"lastupdate": 9}, "servers": ["http://ok.test", "gopher://x"]})");
  session.Invoke();
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(manager->GetHosts(), (std::vector<std::string>{server.Host(2), server.Host(0)}));
  // Stamp 9 would have won over 7, so it is the gopher address that made the list fail, and its
  // one good address is not taken either.
  EXPECT_EQ(manager->HostList()->LastUpdated(), 7);
}

// The main server comes from the config, so it can be asked while the host list is empty. It need
// not be in the list it serves: here it is host 0, and the list names only 2 and 1.
TEST_F(ServerManagerTest, WithoutAnyHostListTheMainServerStillGivesOne) {
  engine::FileIO::Delete((resDir / "Configs" / "servers.json").string());
  server.SetDocument("servers", HostsJson(3, {2, 1}));
  auto& m = Make();
  m.Initialize();
  EXPECT_TRUE(m.GetHosts().empty());
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(m.GetHosts(), (std::vector<std::string>{server.Host(2), server.Host(1)}));
}

TEST_F(ServerManagerTest, RegistrationIsOncePerRecordAndRemovalStopsRefreshes) {
  StartAndRefresh();
  // Registering the same record again adds no second entry, so it would not be refreshed twice.
  manager->SetForUpdate(catalogue.get(), CachePath());
  EXPECT_EQ(manager->RegisteredCount(), 1u);
  manager->RemoverDb(catalogue.get());
  EXPECT_EQ(manager->RegisteredCount(), 0u);
  server.SetDocument("catalogue", CatalogueJson(30, "late"));
  server.ClearLog();
  session.Invoke();
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(catalogue->Items.front(), "server");
  // The new session still asks for the host list, so the log may hold requests; only those for the
  // catalogue are ruled out.
  for (int i = 0; i < Hosts; ++i)
    for (const auto& p : server.PathsOf(i)) EXPECT_EQ(p.find("catalogue"), std::string::npos) << p;
}

// The postfix goes into record requests, giving /db_v2/catalogue, while byte downloads stay under
// plain /db. Developer mode switches to /db_test and leaves the postfix out, although its source
// still returns _v2.
TEST_F(ServerManagerTest, PrefixAndPostfixOfRequests) {
  postfix = "_v2";
  server.SetFile("levels.levels.3.level.file", "layout");
  StartAndRefresh();
  std::optional<std::vector<uint8_t>> bytes;
  manager->GetBytesAsync("levels.levels.3.level.file", 15, nullptr, [&](auto b) { bytes = std::move(b); });
  ASSERT_TRUE(RunIdle());
  ASSERT_TRUE(bytes.has_value());
  const auto paths = server.PathsOf(0);
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/db_v2/catalogue"), paths.end());
  EXPECT_NE(std::find(paths.begin(), paths.end(), "/db/levels.levels.3.level.file"), paths.end());
  // The config asks its source at each call, so the running manager follows the change without
  // being made again.
  dev = true;
  server.ClearLog();
  session.Invoke();
  ASSERT_TRUE(RunIdle());
  const auto devPaths = server.PathsOf(0);
  EXPECT_NE(std::find(devPaths.begin(), devPaths.end(), "/db_test/servers"), devPaths.end());
}

TEST_F(ServerManagerTest, ByteDownloadsFailOverAndRespectLastModified) {
  server.SetFile("icon.png", "first", "Wed, 21 Oct 2026 07:28:00 GMT");
  auto& m = Make();
  m.Initialize();
  server.SetFault(0, DbFault::Empty200);  // an empty body is a failure: the next host is tried
  // Both downloads share this state, because the second check depends on what the first one left
  // in it.
  auto state = std::make_shared<Server::ServerManager::RequestState>();
  std::optional<std::vector<uint8_t>> bytes;
  // Tells a callback that brought no bytes from one that never came, since bytes is empty in both
  // cases.
  bool called = false;
  m.GetBytesAsync("icon.png", 30, state, [&](auto b) {
    called = true;
    bytes = std::move(b);
  });
  ASSERT_TRUE(RunIdle());
  ASSERT_TRUE(called);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "first");
  EXPECT_FLOAT_EQ(state->Progress, 1.0f);
  // An older file through the same state is refused on every host.
  server.SetFile("icon.png", "older", "Tue, 20 Oct 2026 07:28:00 GMT");
  called = false;
  m.GetBytesAsync("icon.png", 30, state, [&](auto b) {
    called = true;
    bytes = std::move(b);
  });
  ASSERT_TRUE(RunIdle());
  ASSERT_TRUE(called);
  EXPECT_FALSE(bytes.has_value());
}

TEST_F(ServerManagerTest, CancelEndsADownloadAtItsNextPollOnEveryHost) {
  server.SetFile("big.file", std::string(4096, 'x'));
  for (int i = 0; i < Hosts; ++i) server.SetFault(i, DbFault::StalledBody);
  auto& m = Make();
  m.Initialize();
  ASSERT_TRUE(RunIdle());  // the host-list refresh (held, then given up) is out of the way
  auto state = std::make_shared<Server::ServerManager::RequestState>();
  bool called = false;
  // Starts with a value, so that finding it empty at the end proves the callback cleared it.
  std::optional<std::vector<uint8_t>> bytes{std::vector<uint8_t>{1}};
  m.GetBytesAsync("big.file", 30, state, [&](auto b) {
    called = true;
    bytes = std::move(b);
  });
  Frame();
  Frame();
  EXPECT_FALSE(called);
  // Only sets a flag. The download sees it at its next poll, so frames still have to run before
  // the callback comes.
  state->ShouldCancel = true;
  int frames = 0;
  while (!called && frames < 20) {
    Frame();
    ++frames;
  }
  ASSERT_TRUE(called);
  EXPECT_FALSE(bytes.has_value());
  EXPECT_LE(frames, Hosts + 1);  // about one poll per remaining host
  ASSERT_TRUE(RunIdle());
}

TEST_F(ServerManagerTest, TextRequestsGiveUpWhenNothingStartsWithinTwoSeconds) {
  for (int i = 0; i < Hosts; ++i) server.SetFault(i, DbFault::NoFirstByte);
  auto& m = Make();
  m.Initialize();
  // Lets the host-list refresh run out first, because it waits on the same silent hosts and would
  // add to the time measured below.
  ASSERT_TRUE(RunIdle());
  std::optional<std::string> text;
  bool called = false;
  const double start = clock.Now();
  m.GetTextAsync("catalogue", 5, nullptr, [&](auto t) {
    called = true;
    text = std::move(t);
  });
  ASSERT_TRUE(FramesUntil([&] { return called; }));
  ASSERT_TRUE(text.has_value());
  // A failed text request gives an empty string, while a failed byte request gives no value.
  EXPECT_EQ(*text, "");  // every host failed
  // The two-second start deadline is noticed at a poll once a second, so a host takes up to 3 s.
  // Three hosts and one spare second allow 10 s.
  EXPECT_LE(clock.Now() - start, 3.0 * Hosts + 1);
}

// What the HTTP client is told: its own limits must never end a request before the start
// deadline (no byte yet) or, once bytes flow, before the time-out.
TEST_F(ServerManagerTest, TheHttpLimitsLeaveTheStartDeadlineAndTheTimeOutToDecide) {
  auto& m = Make();
  // For a file, connectMs is half the time-out, but at least 5 s and at most the time-out: 30 s
  // gives 15 s, 8 s gives 5 s and not 4 s, 4 s stays 4 s. Text requests get a fixed 2 s.
  struct Case {
    int timeout;
    bool text;
    long connectMs;
    long totalMs;
  } cases[] = {
      {30, false, 15000, 30000},  // a file of the remote file loader
      {15, false, 7500, 15000},   // a level layout
      {8, false, 5000, 8000},     // at least 5 s to start
      {4, false, 4000, 4000},     // never longer than the time-out itself
      {5, true, 2000, 5000},      // a database
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.timeout) + (c.text ? " s text" : " s file"));
    const engine::HttpRequest r = m.MakeRequest("http://h/db/x", c.timeout, c.text);
    EXPECT_EQ(r.totalTimeoutMs, c.totalMs);
    EXPECT_EQ(r.connectTimeoutMs, c.connectMs);
    // Zero means no stall guard. Any other window has to be at least as long as the whole request,
    // so that it cannot fire first.
    EXPECT_TRUE(r.lowSpeedBytesPerSecond == 0 || r.lowSpeedSeconds * 1000L >= c.totalMs)
        << "a stall guard of " << r.lowSpeedSeconds << " s ends a living download early";
  }
}

// A file request on the game clock: with no byte it is given up at its start deadline (15 s of a
// 30 s time-out, 7.5 s of 15 s, polled once a second); once half the body has come it runs until
// its time-out. The next host is asked when the first gives up.
TEST_F(ServerManagerTest, AFileRequestGivesUpAtItsStartDeadlineOrOnceStartedAtItsTimeOut) {
  server.SetFile("big.file", std::string(4096, 'x'));
  struct Case {
    DbFault fault;
    int timeout;
    double givenUpAfter;
  } cases[] = {
      {DbFault::NoFirstByte, 30, 15},
      {DbFault::NoFirstByte, 15, 8},
      {DbFault::StalledBody, 30, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.fault)) + ", " + std::to_string(c.timeout) + " s");
    // The other hosts fail at once with 404, so the first request seen at host 1 marks the moment
    // when host 0 was given up.
    for (int i = 0; i < Hosts; ++i) server.SetFault(i, i == 0 ? c.fault : DbFault::Status404);
    auto& m = Make();
    m.Initialize();
    ASSERT_TRUE(RunIdle());
    // Drops the host-list requests of the start-up, so that the counts below belong to this
    // download alone.
    server.ClearLog();
    bool called = false;
    m.GetBytesAsync("big.file", c.timeout, nullptr, [&](auto) { called = true; });
    const double start = clock.Now();
    double lastFrame = start;  // the time of the frame that gave the first host up
    // Spells out what Frame does, to read the clock between the frame and its advance. With a 15 s
    // time-out the frame at 7 s is still short of the 7.5 s deadline, so the one at 8 s gives up.
    for (int i = 0; i < 40; ++i) {
      WaitSettled();  // the next host's request, if any, has been answered and logged
      if (!server.PathsOf(1).empty()) break;
      lastFrame = clock.Now();
      loop.RunFrame();
      clock.Advance(1.0);
    }
    ASSERT_FALSE(server.PathsOf(1).empty());
    // Exact comparison works because the clock moves in whole seconds.
    EXPECT_EQ(lastFrame - start, c.givenUpAfter);
    EXPECT_EQ(server.PathsOf(0).size(), 1u) << "asked once";
    ASSERT_TRUE(FramesUntil([&] { return called; }, 10));
    ASSERT_TRUE(RunIdle());
  }
  for (int i = 0; i < Hosts; ++i) server.SetFault(i, DbFault::None);
}

TEST_F(ServerManagerTest, ALargeDocumentIsParsedAndCachedOnTheWorkers) {
  nlohmann::json doc{{"meta", {{"lastupdate", 50}}}, {"items", nlohmann::json::array()}};
  for (int i = 0; i < 8000; ++i) doc["items"].push_back("item number " + std::to_string(i));
  // Guards the premise of the test: with a higher threshold the document would no longer be parsed
  // on a worker, and this line would fail instead of the test passing for the wrong reason.
  ASSERT_GE(doc.dump().size(), Server::ServerManager::ParseOnWorkerBytes);
  server.SetDocument("catalogue", doc.dump());
  engine::ThreadPool pool(2);
  auto& m = Make(&session, &pool);
  m.Initialize();
  catalogue = m.LoadDb<TestCatalogue>(CachePath(), "Configs/catalogue");
  updates = catalogue->OnUpdated.Subscribe([this] { ++updated; });
  m.SetForUpdate(catalogue.get(), CachePath());
  // Each frame waits for the background work first, so a slow parse does not use up the frame
  // limit.
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(updated, 1);
  ASSERT_EQ(catalogue->Items.size(), 8000u);
  EXPECT_EQ(catalogue->Items.back(), "item number 7999");
  ASSERT_TRUE(m.WaitForBackgroundWork(10.0));  // the cache write runs on the pool
  EXPECT_EQ(CachedCatalogue()->Items.size(), 8000u);
  EXPECT_EQ(CachedCatalogue()->LastUpdated(), 50);
}

TEST_F(ServerManagerTest, ANameThatIsNoPlainPathIsNeverRequested) {
  auto& m = Make();
  m.Initialize();
  ASSERT_TRUE(RunIdle());
  server.ClearLog();
  int calls = 0;
  // A step to the parent folder, an empty path segment, and a line break that would start a new
  // header line in the request.
  for (const char* name : {"../secret", "a//b", "x\r\nHost: evil"}) {
    m.GetBytesAsync(name, 15, nullptr, [&](auto bytes) {
      ++calls;
      EXPECT_FALSE(bytes.has_value());
    });
  }
  ASSERT_TRUE(RunIdle());
  // A refused name still gets its callback, without bytes, so a caller is not left waiting.
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(server.Log().empty());
}

TEST_F(ServerManagerTest, SaveDbLocalDoesNotGrowOnRepeatedFailures) {
  auto& m = Make();
  m.Initialize();
  TestCatalogue record;
  record.Items = {"x"};
  const std::string path = (dataDir / "other.dat").string();
  // A nonzero result makes the named step fail; zero lets the other steps run.
  engine::FileIO::SetFaultHook(
      [](std::string_view step, const std::string&) { return step == "rename" ? 5 : 0; });
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(m.SaveDbLocal(&record, path));
  // The hook is shared by the whole process and would otherwise break the writes of later tests.
  engine::FileIO::SetFaultHook(nullptr);
  EXPECT_TRUE(m.SaveDbLocal(&record, path));
  // Three failed saves and a good one for the same record leave a single holder.
  EXPECT_EQ(m.CachedHolderCount(), 1u);
  // The overload without a path can save only a record that was registered, and this one never
  // was.
  EXPECT_FALSE(m.SaveDbLocal(static_cast<const Server::AInfoFromServer*>(&record)));  // not registered
  TestCatalogue other;
  EXPECT_FALSE(m.SaveDbLocal(&other, ""));  // no path: nothing kept
  EXPECT_EQ(m.CachedHolderCount(), 1u);
}

}  // namespace
