/*
 * Runs FileManagerDesktop against real files in a temporary folder and checks the paths it hands
 * out, the folders it makes, the shipped files it copies and the records it saves. The fixture
 * gives the manager two roots: "data", which it fills, and "resources", where a test puts the
 * files that count as shipped. Initialize does the layout and the copying, so shipped files and
 * listeners must be in place before it is called. Results are then read back from the disk with
 * the small helpers, past the manager itself, or through its own getters.
 */
#include "foundation/data/files/FileManagerDesktop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "engine/prefs/PrefsStore.h"
#include "tests/foundation/data/SampleRecords.h"

namespace {

namespace fs = std::filesystem;
using engine::FileIO;

// A folder that lives as long as the object. Process id plus a random number keep parallel runs
// apart, and ZENDALO_TEST_DATA_DIR moves the base away from the system's temporary folder.
struct TempFolder {
  fs::path path;
  TempFolder() {
    const char* base = std::getenv("ZENDALO_TEST_DATA_DIR");
    fs::path root = base ? base : fs::temp_directory_path();
    path = root / ("files-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    // With the error_code form a failed removal is ignored instead of throwing out of a
    // destructor, which would end the whole test program.
    fs::remove_all(path, ec);
  }
};

// Makes the parent folders first, so a test can place files before Initialize has created any
// folder. The stream is a temporary, so the file is flushed and closed when the statement ends and
// the code under test reads the full text.
void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}
// A missing file reads as an empty text, just like an empty file. Where that difference matters, a
// test must ask fs::exists as well.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file and folder under root, as paths relative to it.
std::set<std::string> Tree(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // The trailing slash tells a folder from a file of the same name: a folder "MgSecrete/" would
    // not match a file "MgSecrete".
    out.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
  }
  return out;
}

// Collects the Error messages logged during its lifetime. The sink holds a pointer to this object,
// so the destructor has to take it out. It sets no sink rather than the previous one, so after a
// nested capture ends the outer one would receive nothing more.
class LogCapture {
 public:
  LogCapture() {
    _old = DDebug::LogLevelType();
    // The level is lowered so that a stricter setting cannot keep messages from the sink; the sink
    // then picks out the errors itself.
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    DDebug::SetSink([this](DDebug::LogLevel level, std::string_view, std::string_view text) {
      if (level == DDebug::LogLevel::Error) errors.emplace_back(text);
    });
  }
  ~LogCapture() {
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(_old);
  }
  std::vector<std::string> errors;

 private:
  DDebug::LogLevel _old;
};

// The member order matters. dir comes before files because the constructor builds both roots from
// dir.path. Destruction runs the other way: the manager goes first, while the settings store and
// the folder still exist, and the folder is deleted last.
class FileManagerTest : public ::testing::Test {
 protected:
  FileManagerTest() : files(persistent().string(), streaming().string()) {}
  fs::path persistent() const { return dir.path / "data"; }
  fs::path streaming() const { return dir.path / "resources"; }
  fs::path M() const { return persistent() / "Local Container"; }
  fs::path C() const { return M() / "ServerCache"; }

  TempFolder dir;
  engine::ScopedPrefsStore store;
  FileManagerDesktop files;
};

TEST_F(FileManagerTest, InitializeLaysOutEveryPathAndCreatesTheFolders) {
  files.Initialize();
  struct Case {
    const std::string& actual;
    fs::path expected;
  } cases[] = {
      {files.SavesPath(), M() / "Saves"},
      {files.LevelsPath(), M() / "Levels"},
      {files.LevelsInformationPath(), M() / "Saves/Informations"},
      {files.WeekLevelsInformationPath(), M() / "Week/Info"},
      {files.WeekLevelsProgressPath(), M() / "Week/Progress"},
      {files.ChestsInfoPath(), M() / "Chests"},
      {files.MGSecretInfoPath(), M() / "MgSecrete"},
      {files.ChaptersDbPath(), C() / "Chapters.dat"},
      {files.LevelsDbPath(), C() / "Levels.dat"},
      {files.AchievementsDbPath(), C() / "Achievements.dat"},
      {files.CollectionsDbPath(), C() / "Collections.dat"},
      {files.CardsDbPath(), C() / "Cards.dat"},
      {files.LocalizationsDbPath(), C() / "Localizations.dat"},
      {files.ServersDbPath(), C() / "Servers.dat"},
      {files.TwoPlayersProgressPath(), M() / "2Players/2PlayersProgress"},
      {files.GameScreenPath(), M() / "Saves/game_screen.png"},
      {files.PremiumOfferPath(), M() / "PremiumOffers"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected.string());

  // The comparison is exact, so an extra entry fails the test just as a missing one does. Nothing
  // has been placed under "resources", so no icon shows up, and the .dat paths above are only
  // named, not created.
  const std::set<std::string> expected = {
      "Local Container/",
      "Local Container/Saves/",
      "Local Container/Saves/Informations/",
      "Local Container/Levels/",
      "Local Container/Week/",
      "Local Container/Week/Info/",
      "Local Container/Week/Progress/",
      "Local Container/Chests/",
      "Local Container/2Players/",
      "Local Container/2Players/2PlayersProgress/",
      "Local Container/PremiumOffers/",
      "Local Container/ServerCache/",
      "Local Container/ServerCache/AchieveIcons/",
      "Local Container/ServerCache/CollectionIcons/",
      "Local Container/ServerCache/CardIcons/",
      "Local Container/ServerCache/ThemeHuds/",
      "Local Container/ServerCache/ThemePreviews/",
  };
  EXPECT_EQ(Tree(persistent()), expected) << "MgSecrete and game_screen.png are files, never folders";
}

TEST_F(FileManagerTest, KeysMapToTheirFiles) {
  files.Initialize();
  EXPECT_EQ(files.GetLevelSourcePath(0), (M() / "Levels/0.fm").string());
  EXPECT_EQ(files.GetLevelProgressPath(0), (M() / "Saves/0.a").string());
  EXPECT_EQ(files.GetLevelInformationPath(0), (M() / "Saves/Informations/0.aa").string());
  // Number keys go into the name as they are, sign included, so a negative id still gives one
  // plain file name.
  EXPECT_EQ(files.GetLevelSourcePath(-3), (M() / "Levels/-3.fm").string());
  EXPECT_EQ(files.GetWeekLevelInformationPath(20261228), (M() / "Week/Info/20261228.wi").string());
  EXPECT_EQ(files.GetWeekLevelProgressPath(12), (M() / "Week/Progress/12.wp").string());
  EXPECT_EQ(files.GetTwoPlayersProgressPath(), (M() / "2Players/2PlayersProgress/p.tp").string());
  EXPECT_EQ(files.GetChestsInfoPath(), (M() / "Chests/chests.info").string());
  EXPECT_EQ(files.GetThemeHudPath("theme_4.png"), (C() / "ThemeHuds/theme_4.png").string());
  EXPECT_EQ(files.GetThemePreviewPath("theme_4_preview.png"),
            (C() / "ThemePreviews/theme_4_preview.png").string());
  EXPECT_EQ(files.GetAchievementIconPath("Rose_2"), (C() / "AchieveIcons/Rose_2.png").string());
  EXPECT_EQ(files.GetCollectionIconPath("birds"), (C() / "CollectionIcons/birds.png").string());
  EXPECT_EQ(files.GetCardIconPath("1598608462025"), (C() / "CardIcons/1598608462025.png").string());
  EXPECT_EQ(files.GetLangInfoPath("en"), (C() / "Localization_en.dat").string());
  EXPECT_EQ(files.GetPremiumOfferPath("lumenfall_girl"),
            (M() / "PremiumOffers/lumenfall_girl.asset").string());
  EXPECT_EQ(files.GetLevelsJson(), "");
}

// Covers climbing out of the folder, a separator, the parent folder alone, no name, a control
// character and a name of 200 characters. Each getter answers with an empty path instead of a
// cleaned-up one.
TEST_F(FileManagerTest, TextKeysThatAreNotOnePlainNameAreRefusedAndLogged) {
  files.Initialize();
  // Created after Initialize, so that messages from the start do not count towards the total
  // below.
  LogCapture log;
  for (const std::string& key :
       std::vector<std::string>{"../../etc/passwd", "a/b", "..", "", "x\ny", std::string(200, 'a')}) {
    EXPECT_EQ(files.GetThemeHudPath(key), "") << key;
    EXPECT_EQ(files.GetAchievementIconPath(key), "") << key;
    EXPECT_EQ(files.GetLangInfoPath(key), "") << key;
    EXPECT_EQ(files.GetPremiumOfferPath(key), "") << key;
  }
  // Six keys times four getters, with exactly one error for each refusal.
  EXPECT_EQ(log.errors.size(), 24u);
  EXPECT_NE(log.errors[0].find("refused"), std::string::npos);
  // Four messages per key put the fifth key, the one with the line break, at 4 * 4 = 16. A raw
  // line break there would split one log entry into two lines.
  EXPECT_EQ(log.errors[16].find('\n'), std::string::npos) << "the key is escaped in the log";
  EXPECT_FALSE(files.GetPremiumOfferDesign("../x"));
}

TEST_F(FileManagerTest, StartPublishesTheThemeFolderAndTheLayoutVersion) {
  std::vector<std::string> published;
  // Subscribed before Initialize, since the path is published during it. The subscription is kept
  // in a variable so that it is still there when the value is raised.
  auto sub = AFileManager::HudPath().OnUpdate([&](const std::string& v) { published.push_back(v); });
  // An older number is stored first, so the 7 expected at the end cannot simply be this value read
  // back.
  engine::PlayerPrefs::SetInt("last_levels_update_key", 5);
  files.Initialize();
  EXPECT_EQ(engine::PlayerPrefs::GetString("theme_hud_path"), (C() / "ThemeHuds").string());
  // One entry exactly: the start must raise the path once, not once per step.
  EXPECT_EQ(published, std::vector<std::string>{(C() / "ThemeHuds").string()});
  EXPECT_EQ(files.LastModernVersion(), 7);
}

TEST_F(FileManagerTest, ASecondStartCreatesNothingAndKeepsEveryFile) {
  files.Initialize();
  Write(M() / "Saves/3.a", "board");
  Write(C() / "AchieveIcons/Rose_1.png", "downloaded icon");
  const auto before = Tree(persistent());
  // A second manager over the same two roots plays the next start of the program; the settings
  // store is shared as well.
  FileManagerDesktop again(persistent().string(), streaming().string());
  again.Initialize();
  // Tree compares names only. A file rewritten in place would pass here, which is why the board's
  // text is read back too.
  EXPECT_EQ(Tree(persistent()), before);
  EXPECT_EQ(Read(M() / "Saves/3.a"), "board");
}

// Goes through the three states a target can be in: with content it is kept, empty it is filled,
// missing it is created. All files are written before Initialize because the copying happens
// there.
TEST_F(FileManagerTest, ShippedIconsAndDesignsAreCopiedWithoutReplacingNonEmptyFiles) {
  Write(streaming() / "InbuildIcons/AchieveIcons/Rose_1.png", "shipped rose 1");
  Write(streaming() / "InbuildIcons/AchieveIcons/Rose_2.png", "shipped rose 2");
  Write(streaming() / "InbuildIcons/AchieveIcons/IAP_1.png", "shipped iap");
  Write(streaming() / "InbuildIcons/CardIcons/1598608591699.png", "shipped card");
  Write(streaming() / "InbuildIcons/CollectionIcons/birds.png", "shipped birds");
  Write(streaming() / "PremiumOfferDesigns/lumenfall_girl.asset", "shipped design");
  Write(C() / "AchieveIcons/Rose_1.png", "newer download");
  Write(C() / "AchieveIcons/Rose_2.png", "");  // an interrupted earlier copy
  files.Initialize();
  EXPECT_EQ(Read(C() / "AchieveIcons/Rose_1.png"), "newer download");
  EXPECT_EQ(Read(C() / "AchieveIcons/Rose_2.png"), "shipped rose 2");
  EXPECT_EQ(Read(C() / "AchieveIcons/IAP_1.png"), "shipped iap");
  EXPECT_EQ(Read(C() / "CardIcons/1598608591699.png"), "shipped card");
  EXPECT_EQ(Read(C() / "CollectionIcons/birds.png"), "shipped birds");
  EXPECT_EQ(Read(M() / "PremiumOffers/lumenfall_girl.asset"), "shipped design");
  EXPECT_FALSE(fs::exists(C() / "AchieveIcons/narcissus_1.png")) << "a missing shipped file is silent";
  EXPECT_EQ(files.GetPremiumOfferDesign("lumenfall_girl"),
            (std::vector<uint8_t>{'s', 'h', 'i', 'p', 'p', 'e', 'd', ' ', 'd', 'e', 's', 'i', 'g', 'n'}));
  // No such design was shipped or saved, so the getter gives an empty result rather than an empty
  // list of bytes.
  EXPECT_FALSE(files.GetPremiumOfferDesign("lumenfall_girl_light"));
}

// The copy's callback comes once in every case; the target changes only by a whole copy.
TEST_F(FileManagerTest, CopyFromStreamingCallbackRules) {
  // Each row sets up source and target, copies once and looks at the target. A nullptr means no
  // file at all, while "" means a file of zero bytes, and the two lead to different results: an
  // empty target is filled even without replace, and an empty source leaves the old target alone.
  files.Initialize();
  struct Case {
    const char* what;
    const char* source;  // nullptr: no shipped file
    const char* target;  // nullptr: no target before
    bool replace;
    const char* after;  // nullptr: no target after
  } cases[] = {
      {"new copy", "shipped", nullptr, false, "shipped"},
      {"kept without replace", "shipped", "old", false, "old"},
      {"empty target is made again", "shipped", "", false, "shipped"},
      {"replaced", "shipped", "old", true, "shipped"},
      {"missing source, no target", nullptr, nullptr, true, nullptr},
      {"missing source keeps the old target", nullptr, "old", true, "old"},
      {"empty source writes nothing", "", "old", true, "old"},
  };
  int key = 100;
  for (const Case& c : cases) {
    // Each case gets its own level id, 101 to 107, so no file from one row can influence the next.
    ++key;
    const fs::path source = streaming() / "Inbuild Levels" / (std::to_string(key) + ".fm");
    const fs::path target = files.GetLevelSourcePath(key);
    if (c.source) Write(source, c.source);
    if (c.target) Write(target, c.target);
    int calls = 0;
    files.CopeLevelFromSteamingAssets(key, c.replace, [&] { ++calls; });
    // Checked right after the call, so the callback has to run before the function returns, also
    // when nothing was copied.
    EXPECT_EQ(calls, 1) << c.what;
    if (c.after) {
      EXPECT_EQ(Read(target), c.after) << c.what;
    } else {
      EXPECT_FALSE(fs::exists(target)) << c.what;
    }
    // A leftover .tmp file would mean that a copy was started and neither finished nor cleaned up.
    EXPECT_FALSE(fs::exists(target.string() + ".tmp")) << c.what;
    files.CopeLevelFromSteamingAssets(key, c.replace, nullptr);  // no callback given: fine
  }
}

TEST_F(FileManagerTest, ContainerFilesRoundTripAndAnswerNoneWhenMissingOrDamaged) {
  files.Initialize();
  using SampleRecords::ChestList;
  // Nothing has been saved yet: a missing file answers nullptr, the same as a damaged one further
  // down.
  EXPECT_EQ(files.LoadChestContainer<ChestList>(), nullptr);
  ChestList chests;
  chests.Chests = {{"gold", 42}};
  ASSERT_TRUE(files.SaveChestContainer(chests));
  auto loaded = files.LoadChestContainer<ChestList>();
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, chests);

  // The container methods are templates over the record type, so the one sample type serves for
  // chests, symbols and localization alike.
  ChestList symbols;
  symbols.Symbols = {"star", "moon"};
  ASSERT_TRUE(files.SetMgSecretSymbols(symbols));
  EXPECT_TRUE(fs::is_regular_file(M() / "MgSecrete"));
  ASSERT_TRUE(files.GetMgSecretSymbols<ChestList>());
  EXPECT_EQ(*files.GetMgSecretSymbols<ChestList>(), symbols);

  ASSERT_TRUE(files.SaveLocalization(symbols));
  EXPECT_TRUE(files.GetLocalization<ChestList>());

  // Starts only now, so the count covers just the damaged file: one load, one error, and nullptr
  // instead of a half-read record.
  LogCapture log;
  Write(M() / "Chests/chests.info", "garbage");
  EXPECT_EQ(files.LoadChestContainer<ChestList>(), nullptr);
  EXPECT_EQ(log.errors.size(), 1u);
}

TEST_F(FileManagerTest, OfferDesignIsWrittenOnAWorkerAndReportsTheResult) {
  files.Initialize();
  // The callback may run on a worker thread, so m guards results, and cv wakes the test when an
  // entry is added.
  std::mutex m;
  std::condition_variable cv;
  std::vector<bool> results;
  auto record = [&](bool ok) {
    std::lock_guard lock(m);
    results.push_back(ok);
    // Notified while the lock is held: the test cannot see the last result, return and destroy cv
    // before notify_all is done.
    cv.notify_all();
  };
  files.SavePremiumOfferDesignAsync("lumenfall_girl", {1, 2, 3}, record);
  {
    std::unique_lock lock(m);
    // The condition is tested before waiting, so a callback that came earlier is not missed. The
    // 30 seconds only keep a lost callback from hanging the run.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return results.size() == 1; }));
  }
  // Sent only after the first result has arrived, which fixes the order to true, false. A refused
  // name still reports through the callback, so a caller waiting for it is not left hanging.
  files.SavePremiumOfferDesignAsync("../outside", {1}, record);
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return results.size() == 2; }));
  }
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_EQ(files.GetPremiumOfferDesign("lumenfall_girl"), (std::vector<uint8_t>{1, 2, 3}));
  // From PremiumOffers, "../outside" would lead one folder up, to this very path, so a name that
  // slipped through would show here.
  EXPECT_FALSE(fs::exists(M() / "outside.asset"));
}

}  // namespace
