// The localization container file: what SaveLocalization writes, GetLocalization reads back,
// tables and all.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/localization/LocalizationContainer.h"
#include "tests/remote/server/ServerFixture.h"

namespace {

using Localization::LocalizationContainer;

// Members are built in the order written and torn down in reverse: the file manager takes its two
// paths from root, so root has to come first and outlives it.
class ContainerFileTest : public ::testing::Test {
 protected:
  void SetUp() override { files.Initialize(); }

  server_test::TempFolder root{"lockit-file"};
  engine::ScopedPrefsStore prefs;
  FileManagerDesktop files{(root.path / "data").string(), (root.path / "resources").string()};
};

TEST_F(ContainerFileTest, SaveLocalizationIsReadBackWithItsTables) {
  LocalizationContainer saved;
  // The three languages cover three shapes of table: "en" has its own meta and texts, "de" has
  // texts without meta, and "fr" has neither. The checks below depend on these gaps.
  saved.ReadJson(nlohmann::json::parse(R"({
    "meta": {"lastupdate": 42, "count": 3},
    "localization": {
      "en": {"meta": {"lastupdate": 7}, "_translates": {"play": "Play", "coins": "{0} coins"}},
      "de": {"_translates": {"play": "Spielen"}},
      "fr": {}
    }})"));
  saved.Init();
  ASSERT_TRUE(files.SaveLocalization(saved));

  // No Init is called on back in this test, so the table names and the relay of updates checked
  // below must be in place when GetLocalization returns.
  std::unique_ptr<LocalizationContainer> back = files.GetLocalization<LocalizationContainer>();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->LastUpdated(), 42);
  EXPECT_EQ(back->GetMeta()->Count, 3);
  ASSERT_EQ(back->LanguageCount(), 3u);
  ASSERT_NE(back->GetTranslate("en", "coins"), nullptr);
  EXPECT_EQ(*back->GetTranslate("en", "coins"), "{0} coins");
  EXPECT_EQ(*back->GetTranslate("en", "play"), "Play");
  ASSERT_NE(back->GetTranslate("de", "play"), nullptr);
  EXPECT_EQ(*back->GetTranslate("de", "play"), "Spielen");
  // Lookups in the container do not fall back: "coins" exists in "en", yet asking "de" for it
  // gives null.
  EXPECT_EQ(back->GetTranslate("de", "coins"), nullptr);
  EXPECT_EQ(back->GetLangInfo("en")->LastUpdated(), 7);
  // A table saved without meta reads back with stamp -1, neither 0 nor the container's 42.
  EXPECT_EQ(back->GetLangInfo("de")->LastUpdated(), -1);
  EXPECT_FALSE(back->GetLangInfo("fr")->HasTranslates());
  EXPECT_TRUE(back->GetLangInfo("en")->HasTranslates());
  // Each table is named after its language again and relays its updates to the container.
  EXPECT_EQ(back->GetLangInfo("de")->DbUrl(), "localization/localization/de");
  int updated = 0;
  engine::Subscription sub = back->OnUpdated.Subscribe([&] { ++updated; });
  back->GetLangInfo("en")->InvokeOnUpdated();
  EXPECT_EQ(updated, 1);
}

TEST_F(ContainerFileTest, AMissingOrDamagedFileReadsAsNone) {
  // This test has saved nothing yet, so there is no file to read.
  EXPECT_EQ(files.GetLocalization<LocalizationContainer>(), nullptr);
  LocalizationContainer saved;
  saved.SetLangInfo("en", std::make_unique<Localization::LangInfo>());
  saved.GetLangInfo("en")->Set("play", "Play");
  ASSERT_TRUE(files.SaveLocalization(saved));
  std::string bytes;
  ASSERT_TRUE(engine::FileIO::ReadAllText(files.LocalizationsDbPath(), bytes));
  // Dropping the last three bytes leaves a file that exists but ends too early. It has to read as
  // null rather than as a partly filled container.
  bytes.resize(bytes.size() - 3);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is read again.
  std::ofstream(files.LocalizationsDbPath(), std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(files.GetLocalization<LocalizationContainer>(), nullptr);
}

}  // namespace
