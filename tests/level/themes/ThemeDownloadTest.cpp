// A downloaded theme through the real loader, from the local database server: cached as
// "theme_{n}.png" and shown from the cache at the next start with the server gone; a broken or
// oversized body is neither shown nor cached.
#include <gtest/gtest.h>

#include "engine/core/ThreadPool.h"
#include "engine/files/DataPaths.h"
#include "level/themes/HUDController.h"
#include "level/themes/HUDLoader.h"
#include "tests/level/themes/ThemesFixture.h"
#include "tests/remote/server/ServerFixture.h"

namespace {

using test_support::DbFault;

class ThemeDownloadTest : public server_test::ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    engine::DataPaths::SetStreamingAssetsPathOverride(resDir.string());
    themes_test::WriteText(resDir / "Configs/Themes/0.json", R"({"background": "Themes/0/bg.png"})");
    themes_test::WriteBytes(resDir / "Themes/0/bg.png", themes_test::Png(9, 16));
    WriteBuiltInHosts(0);
    server.SetDocument("servers", HostsJson(0));
    server.SetFile("bg3.png", test_support::AsText(themes_test::Png(18, 32, engine::Color32(0, 90, 160, 255))));
    server.SetFile("bg4.png", "these bytes are no picture");
    server.SetFile("bg5.png", test_support::AsText(themes_test::Png(Server::RemoteLoaderTexture<HudInfo>::MaxSide + 1, 2)));
    auto& m = Make(nullptr, &pool);
    m.Initialize();
    ASSERT_TRUE(RunIdle());
    HUDController::Reset();
    HUDController::PreloadLastHUD();
    HUDLoader::Instance().Initialize(m, *files, [](int chapter) { return "bg" + std::to_string(chapter) + ".png"; });
  }
  void TearDown() override {
    HUDLoader::Instance().Reset();
    HUDController::Reset();
    engine::DataPaths::SetStreamingAssetsPathOverride({});
    ServerFixture::TearDown();
  }
  // Frames until the request of the theme has been answered and no download runs.
  bool Settle() {
    return FramesUntil(
        [&] {
          // File work on the pool takes real time; let it end before the next frame is judged.
          EXPECT_TRUE(HUDLoader::Instance().WaitForFileWork(10.0));
          return http->ActiveCount() == 0 && Answered();
        },
        200);
  }
  bool Answered() const {
    return HUDController::Current()->name == "Theme " + std::to_string(HUDController::CurrentID()) ||
           std::find(HUDController::BadIDs().begin(), HUDController::BadIDs().end(), HUDController::CurrentID()) !=
               HUDController::BadIDs().end();
  }
  std::string Cache(int n) const { return files->GetThemeHudPath(HUDLoader::CacheFileName(n)); }

  engine::ThreadPool pool{2};
};

TEST_F(ThemeDownloadTest, ADownloadIsCachedAndShownAtTheNextStartWithTheServerGone) {
  HUDController::SetView(3);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(HUDController::Current()->name, "Theme 3");
  EXPECT_EQ(HUDController::Current()->Background->Width(), 18);
  EXPECT_TRUE(engine::FileIO::IsFile(Cache(3)));
  EXPECT_EQ(std::filesystem::path(Cache(3)).filename(), "theme_3.png");
  EXPECT_EQ(HUDController::ThemeLastSetIndex(), 3);

  // The next start: no server, a new splash.
  HUDLoader::Instance().Reset();
  server.Stop();
  HUDController::Reset();
  HUDController::PreloadLastHUD();
  EXPECT_EQ(HUDController::CurrentID(), 3);
  ASSERT_NE(HUDController::Current()->Background, nullptr);
  EXPECT_EQ(HUDController::Current()->Background->Width(), 18);
  EXPECT_EQ(HUDController::Current()->Background->Pixels().At(0, 0), engine::Color32(0, 90, 160, 255));
}

TEST_F(ThemeDownloadTest, ABrokenOrOversizedBodyIsNeitherShownNorCached) {
  struct Case {
    const char* what;
    int theme;
    bool oversized;
  };
  for (const Case& c : {Case{"no picture", 4, false}, Case{"refused by its header", 5, false},
                        Case{"longer than the file cap", 3, true}}) {
    SCOPED_TRACE(c.what);
    if (c.oversized) {
      manager->SetLimits({4u * 1024u * 1024u, 2048});
      server.SetOversizedBytes(4096);
      for (int h = 0; h < Hosts; ++h) server.SetFault(h, DbFault::Oversized);
    }
    HUDController::SetView(c.theme);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(HUDController::Current()->name, "Theme 0");
    EXPECT_FALSE(engine::FileIO::Exists(Cache(c.theme)));
    EXPECT_NE(std::find(HUDController::BadIDs().begin(), HUDController::BadIDs().end(), c.theme),
              HUDController::BadIDs().end());
    EXPECT_EQ(HUDController::ThemeLastSetIndex(), 0);
  }
}

}  // namespace
