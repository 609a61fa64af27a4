// Records, holders and settings of the server data, without a network.
#include <gtest/gtest.h>

#include "engine/files/FileIO.h"
#include "remote/server/DbWrapper.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "remote/server/ServersInfo.h"
#include "tests/remote/server/ServerFixture.h"
#include "tests/remote/server/TestCatalogue.h"

namespace {

using Server::ServersInfo;
using server_test::TempFolder;
using server_test::WriteText;

// Checks the parts of the server data that need no host: parsing and merging of records, host
// order and addresses, config values, name encoding, and holders with their cache files. Record
// tests parse JSON with ParseRecord, which gives null and an error text for a bad document. Holder
// tests read from a temporary folder, where the cache comes before the built-in resource. The
// Hosts helper is for good documents only, because its callers use the result without a null
// check.
std::unique_ptr<ServersInfo> Hosts(const std::string& json) {
  std::string error;
  auto record = Server::ParseRecord<ServersInfo>(json, error);
  EXPECT_TRUE(error.empty()) << error;
  return record;
}

TEST(ServerRecords, StampOfACopyWithoutMetaAndAfterItsMerge) {
  auto local = Hosts(R"({"servers": ["http://a.test"]})");
  EXPECT_EQ(local->LastUpdated(), -1);
  auto fresh = Hosts(R"({"servers": ["http://b.test"]})");
  // Merge takes a plain pointer and the caller keeps the fresh record.
  local->Merge(fresh.get());
  ASSERT_TRUE(local->GetMeta().has_value());
  // The merge creates the missing meta, so the stamp goes from -1 to 0. From then on another copy
  // with stamp 0 is no longer newer.
  EXPECT_EQ(local->LastUpdated(), 0);
  EXPECT_EQ(local->Hosts(), std::vector<std::string>{"http://b.test"});
}

// The list is replaced and not joined: b.test is gone, and a.test now stands where the fresh list
// has it. The count becomes 0 and does not keep the local 2.
TEST(ServerRecords, MergeTakesTheServersWholeListAndStamp) {
  auto local =
      Hosts(R"({"meta": {"lastupdate": 3, "count": 2}, "servers": ["http://a.test", "http://b.test"]})");
  auto fresh = Hosts(
      R"({"meta": {"lastupdate": 5, "count": null}, "servers": ["http://c.test", "http://a.test", "http://d.test"]})");
  local->Merge(fresh.get());
  EXPECT_EQ(local->LastUpdated(), 5);
  EXPECT_EQ(local->GetMeta()->Count, 0);  // a null count is ignored
  EXPECT_EQ(local->Hosts(), (std::vector<std::string>{"http://c.test", "http://a.test", "http://d.test"}));
}

// A stamp is a whole number within 64 signed bits, a count within 32; anything else makes the
// document a bad answer, never a wrapped or undefined value.
TEST(ServerRecords, StampsAndCountsOutsideTheirRangeAreABadAnswer) {
  // stamp and count are compared only where taken is true. The limits of both types are accepted,
  // and one step above them, 2^63 for a stamp or 2^31 for a count, is refused.
  struct Case {
    const char* meta;
    bool taken;
    int64_t stamp;
    int32_t count;
  } cases[] = {
      {R"({"lastupdate": 9223372036854775807, "count": 2147483647})", true, INT64_MAX, INT32_MAX},
      {R"({"lastupdate": -9223372036854775808, "count": -2147483648})", true, INT64_MIN, INT32_MIN},
      {R"({"lastupdate": 17})", true, 17, 0},
      {R"({"lastupdate": null, "count": null})", true, 0, 0},
      {R"({"lastupdate": 1e300})", false, 0, 0},
      {R"({"lastupdate": -1e300})", false, 0, 0},
      {R"({"lastupdate": 18446744073709551615})", false, 0, 0},  // 2^64 - 1
      {R"({"lastupdate": 9223372036854775808})", false, 0, 0},   // 2^63
      {R"({"lastupdate": 12.5})", false, 0, 0},
      {R"({"lastupdate": "12"})", false, 0, 0},
      {R"({"lastupdate": true})", false, 0, 0},
      {R"({"lastupdate": 1, "count": 2147483648})", false, 0, 0},
      {R"({"lastupdate": 1, "count": 1e10})", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meta);
    std::string error;
    // The meta is put into a document with a valid host list, so a refusal can come only from the
    // meta.
    auto record = Server::ParseRecord<ServersInfo>(
        std::string(R"({"meta": )") + c.meta + R"(, "servers": ["http://a.test"]})", error);
    if (!c.taken) {
      EXPECT_EQ(record, nullptr);
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_NE(record, nullptr) << error;
    EXPECT_EQ(record->LastUpdated(), c.stamp);
    EXPECT_EQ(record->GetMeta()->Count, c.count);
  }
}

TEST(ServerRecords, MergeWithNoneKeepsTheStampAndTheList) {
  auto local = Hosts(R"({"meta": {"lastupdate": 3}, "servers": ["http://a.test"]})");
  // A null source is allowed and changes nothing.
  local->Merge(nullptr);
  EXPECT_EQ(local->LastUpdated(), 3);
  EXPECT_EQ(local->Hosts().size(), 1u);
}

// The host moves to the front and the others shift back in their order; it does not trade places
// with the first. From a, b, c, success of c gives c, a, b and not c, b, a. The result is true
// only if the order changed, so an unknown host or the first one gives false.
TEST(ServerRecords, SetSuccessHost) {
  struct Case {
    const char* host;
    bool moved;
    std::vector<std::string> after;
  } cases[] = {
      {"http://a.test", false, {"http://a.test", "http://b.test", "http://c.test"}},  // already first
      {"http://x.test", false, {"http://a.test", "http://b.test", "http://c.test"}},  // not in the list
      {"http://c.test", true, {"http://c.test", "http://a.test", "http://b.test"}},
      {"http://b.test", true, {"http://b.test", "http://a.test", "http://c.test"}},
  };
  for (const Case& c : cases) {
    // A new list for each case, so that an earlier move does not change the starting order.
    ServersInfo list;
    list.SetHosts({"http://a.test", "http://b.test", "http://c.test"});
    EXPECT_EQ(list.SetSuccessHost(c.host), c.moved) << c.host;
    EXPECT_EQ(list.Hosts(), c.after) << c.host;
  }
}

TEST(ServerRecords, HostAddressesThatAreTakenAndRefused) {
  // A base path such as /api/v2 is allowed, but not a slash at its end, a query or a step to the
  // parent. Port 99999 is above the largest possible one, 65535.
  struct Case {
    const char* host;
    bool valid;
  } cases[] = {
      {"http://127.0.0.1:8470", true},           {"https://db.zendalo.test", true},
      {"https://db.zendalo.test/api/v2", true},  {"http://db.zendalo.test/", false},  // trailing slash
      {"ftp://db.zendalo.test", false},                                               // scheme
      {"http://user:pw@db.zendalo.test", false},                                      // credentials
      {"http://db.zendalo.test?x=1", false},     {"http://db.zendalo.test/a/../b", false},
      {"http://db.zendalo.test:99999", false},   {"http://", false},
      {"http://db zendalo.test", false},         {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ServersInfo::IsValidHost(c.host), c.valid) << c.host;
}

TEST(ServerRecords, ABadHostListIsRefusedWhole) {
  // One bad entry spoils the list even next to a good one. An empty list, a plain string in place
  // of the array, a missing list and an entry that is a number are refused as well.
  const char* documents[] = {
      R"({"servers": ["http://a.test", "file:///etc/passwd"]})",
      R"({"servers": []})",
      R"({"servers": "http://a.test"})",
      R"({"meta": {"lastupdate": 9}})",
      R"({"servers": ["http://a.test", 5]})",
  };
  for (const char* doc : documents) {
    std::string error;
    EXPECT_EQ(Server::ParseRecord<ServersInfo>(doc, error), nullptr) << doc;
    EXPECT_FALSE(error.empty()) << doc;
  }
  nlohmann::json many;
  // Each of the 17 addresses is well formed, so only their number can be the reason for the
  // refusal. The empty JSON value turns into an object at the first index by name, and its entry
  // into an array at the first push_back.
  for (int i = 0; i < 17; ++i) many["servers"].push_back("http://h" + std::to_string(i) + ".test");
  std::string error;
  EXPECT_EQ(Server::ParseRecord<ServersInfo>(many.dump(), error), nullptr);
}

TEST(ServerConfig, DbPostfix) {
  // The word null in any letter case means no postfix. Spaces and tabs around a value are trimmed,
  // but one inside it, a slash or a percent sign makes the whole value empty; nothing is cut out
  // or escaped.
  struct Case {
    const char* remote;
    const char* postfix;
  } cases[] = {
      {"null", ""},        {"NULL", ""},       {"NuLl", ""}, {"", ""},
      {"  _v2 \t", "_v2"}, {"_beta", "_beta"}, {"../x", ""},  // a path cannot carry it
      {"a/b", ""},         {"a b", ""},        {"%2e", ""},
  };
  for (const Case& c : cases) {
    Server::ServerConfig config;
    std::string value = c.remote;
    config.SetPostfixSource([&] { return value; });
    // The quotes in the message make leading and trailing spaces visible.
    EXPECT_EQ(config.DbPostfix(), c.postfix) << '"' << c.remote << '"';
  }
}

TEST(ServerConfig, DeveloperModeUsesTheTestPrefixAndNoPostfix) {
  Server::ServerConfig config;
  bool dev = false;
  config.SetDevModeSource([&] { return dev; });
  config.SetPostfixSource([] { return std::string("_v2"); });
  EXPECT_EQ(config.DbPrefix(), "db");
  EXPECT_EQ(config.DbPostfix(), "_v2");
  dev = true;  // read at every call
  EXPECT_EQ(config.DbPrefix(), "db_test");
  // The source still returns _v2, so it is developer mode that empties the postfix.
  EXPECT_EQ(config.DbPostfix(), "");
}

TEST(ServerManagerNames, EncodeName) {
  // Slashes stay as separators, while a space, # and ? are escaped, since the last two would end
  // the path of a URL. A name that cannot be requested gives an empty string.
  struct Case {
    const char* name;
    const char* encoded;
  } cases[] = {
      {"servers", "servers"},
      {"chapters/chapters/3", "chapters/chapters/3"},
      {"levels.levels.17.level.file", "levels.levels.17.level.file"},
      {"icon name#1?.png", "icon%20name%231%3F.png"},
      {"../secret", ""},
      {"a//b", ""},
      {"/abs", ""},
      {"line\nbreak", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Server::ServerManager::EncodeName(c.name), c.encoded) << c.name;
  // Plain letters need no escaping, so the length alone is what gets this name refused.
  EXPECT_EQ(Server::ServerManager::EncodeName(std::string(300, 'a')), "");
}

class HolderTest : public ::testing::Test {
 protected:
  HolderTest() : root("holder") {}
  // Writes the built-in resource with stamp 1 but no cache file, so a holder falls back to the
  // resource unless a test writes a cache itself.
  void SetUp() override {
    Server::ResourceText::SetFolderOverride((root.path / "res").string());
    WriteText(root.path / "res" / "Configs" / "catalogue.json",
              R"({"meta": {"lastupdate": 1}, "items": ["built-in"]})");
  }
  // Both settings are shared by the whole process. TearDown also runs after a failed ASSERT, so a
  // hook set in a test cannot reach the next one.
  void TearDown() override {
    Server::ResourceText::SetFolderOverride({});
    engine::FileIO::SetFaultHook(nullptr);
  }
  std::string Cache() const { return (root.path / "catalogue.dat").string(); }
  TempFolder root;
  server_test::LogCapture log;
};

TEST_F(HolderTest, CacheComesBeforeTheResource) {
  TestCatalogue cached;
  cached.Items = {"cached"};
  ASSERT_TRUE(Serializer::SerializeObject(Cache(), &cached));
  Server::DbWrapper<TestCatalogue> holder(Cache(), "Configs/catalogue");
  holder.LoadLocal();
  ASSERT_NE(holder.Get(), nullptr);
  EXPECT_EQ(holder.Get()->Items, std::vector<std::string>{"cached"});
  // A good cache has to be read without an error in the log, or the fallback could hide a failed
  // read.
  EXPECT_FALSE(log.Contains("Serializer", DDebug::LogLevel::Error)) << log.Dump();
}

TEST_F(HolderTest, DamagedOrMissingCacheFallsBackToTheResource) {
  for (const char* cache : {"", "garbage bytes that are no data file"}) {
    // Only text that is not empty is written, so the first round runs without a cache file. That
    // round must come first, because the damaged file stays in the folder.
    if (*cache) WriteText(Cache(), cache);
    Server::DbWrapper<TestCatalogue> holder(Cache(), "Configs/catalogue");
    holder.LoadLocal();
    ASSERT_NE(holder.Get(), nullptr) << cache;
    EXPECT_EQ(holder.Get()->Items, std::vector<std::string>{"built-in"});
    EXPECT_EQ(holder.LastUpdated(), 1);
  }
}

TEST_F(HolderTest, NeitherCacheNorResourceGivesNone) {
  Server::DbWrapper<TestCatalogue> holder(Cache(), "Configs/nothing");
  holder.LoadLocal();
  EXPECT_EQ(holder.Get(), nullptr);
  // A holder without a record gives the same stamp, -1, as a record without meta, so callers need
  // no null check to compare stamps.
  EXPECT_EQ(holder.LastUpdated(), -1);
  // A resource that does not parse counts as missing and is logged.
  WriteText(root.path / "res" / "Configs" / "broken.json", "{\"items\": [");
  Server::DbWrapper<TestCatalogue> broken(Cache(), "Configs/broken");
  broken.LoadLocal();
  EXPECT_EQ(broken.Get(), nullptr);
  EXPECT_TRUE(log.Contains("Configs/broken", DDebug::LogLevel::Error));
}

TEST_F(HolderTest, SaveReportsTheRealWriteResult) {
  // The record itself loads from the resource; the save fails only because there is no path to
  // write to.
  Server::DbWrapper<TestCatalogue> noPath("", "Configs/catalogue");
  noPath.LoadLocal();
  EXPECT_FALSE(noPath.Save());

  Server::DbWrapper<TestCatalogue> holder(Cache(), "Configs/catalogue");
  holder.LoadLocal();
  EXPECT_TRUE(holder.Save());
  // Makes only the write step fail. The same holder saved a moment ago, so the false below comes
  // from the file system step.
  engine::FileIO::SetFaultHook(
      [](std::string_view step, const std::string&) { return step == "write" ? 28 : 0; });
  EXPECT_FALSE(holder.Save());
}

TEST_F(HolderTest, ALateWriteNeverReplacesANewerCacheFile) {
  const std::string path = Cache();
  // Numbers are issued in the order in which the saves were asked for, and writes on several
  // workers may finish in another order. Here the newer one writes first.
  const uint64_t older = Server::CacheFileWriter::Issue(path);
  const uint64_t newer = Server::CacheFileWriter::Issue(path);
  const std::vector<uint8_t> oldBytes{1, 1}, newBytes{2, 2, 2};
  ASSERT_TRUE(Server::CacheFileWriter::Write(path, newer, newBytes));
  // A write that came too late counts as success, since the file already holds newer data.
  ASSERT_TRUE(Server::CacheFileWriter::Write(path, older, oldBytes));  // skipped
  std::vector<uint8_t> onDisk;
  ASSERT_TRUE(engine::FileIO::ReadAllBytes(path, onDisk));
  EXPECT_EQ(onDisk, newBytes);
}

TEST_F(HolderTest, AWatchedRecordThatIsDestroyedLeavesTheHolderEmpty) {
  auto record = std::make_unique<TestCatalogue>();
  // This constructor watches a record that somebody else owns. When the owner destroys it, the
  // holder gives null instead of a dangling pointer, and Save then fails.
  Server::DbWrapper<TestCatalogue> holder(Cache(), record.get());
  EXPECT_EQ(holder.Get(), record.get());
  record.reset();
  EXPECT_EQ(holder.Get(), nullptr);
  EXPECT_FALSE(holder.Save());
}

}  // namespace
