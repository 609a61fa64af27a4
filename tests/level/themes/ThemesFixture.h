/*
 * Writes a small set of themes to a temporary folder and lets a test decide when, and with what,
 * each background download ends. The controller and the loader keep their state outside the
 * fixture, so both are reset before and after a test. Once the fake loader is started, a request
 * waits in the fixture's list until the test completes it or a cancel answers it with null. The
 * fetcher is handed over to the loader but writes into lists that belong to the fixture, so it
 * must not be used after the fixture is gone.
 */
#pragma once
// Screen themes in tests: a resources folder of our own with theme records 0 and 1 (tiny
// pictures of known sizes and colours), the file service over a data folder (its theme folder is
// where downloaded backgrounds are cached), and a background loader that completes on demand.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "level/themes/HUDController.h"
#include "level/themes/HUDLoader.h"
#include "tests/support/TempFolder.h"
#include "tests/support/pictures/TestPictures.h"

namespace themes_test {

namespace fs = std::filesystem;

// An output stream does not create folders, so the parents are made first. Binary mode keeps
// picture bytes from being changed by newline translation.
inline void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}
inline void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}
inline std::vector<uint8_t> Png(int w, int h, engine::Color32 c = engine::Color32(20, 120, 200, 255)) {
  return test_support::EncodePicture(test_support::PictureKind::Png, w, h, c);
}

// Every Get waits until the test completes it.
struct FakeFetcher final : HUDLoader::Fetcher {
  struct Request {
    int index;
    std::string path;
    std::string url;
    HUDLoader::Callback callback;
  };
  // These lists belong to the fixture. All three pointers must be set before the first call, as
  // StartFakeLoader does.
  std::vector<Request>* requests;
  std::vector<int>* cancelled;
  std::vector<std::string>* removed;
  void Get(const HudInfo& info, HUDLoader::Callback callback) override {
    // Path and address are kept as strings taken at the moment of the request, so a test can check
    // them later without the HudInfo.
    requests->push_back({info.hudIndex, info.Path(), info.Url(), std::move(callback)});
  }
  // As the picture loader does: a cancelled load answers its waiting callbacks with null at once.
  void CancelLoadIcon(const HudInfo& info) override {
    cancelled->push_back(info.hudIndex);
    // The callbacks are collected first and run after the loop: one of them may ask for another
    // theme, which adds to the list and would invalidate the iterator.
    std::vector<HUDLoader::Callback> due;
    for (auto it = requests->begin(); it != requests->end();) {
      if (it->index == info.hudIndex) {
        due.push_back(std::move(it->callback));
        it = requests->erase(it);
      } else {
        ++it;
      }
    }
    for (auto& callback : due)
      if (callback) callback(nullptr);
  }
  // The path is noted even when no file is there, so a test sees the call itself as well as its
  // effect on disk.
  void RemoveLoadedIconCache(const HudInfo& info) override {
    removed->push_back(info.Path());
    if (engine::FileIO::Exists(info.Path())) engine::FileIO::Delete(info.Path());
  }
};

class ThemesFixture : public ::testing::Test {
 protected:
  ThemesFixture() : root("themes"), files((root.path / "data").string(), (root.path / "res").string()) {}

  void SetUp() override {
    res = root.path / "res";
    engine::DataPaths::SetStreamingAssetsPathOverride(res.string());
    WriteText(res / "Configs/Themes/0.json",
              R"({"background": "Themes/0/bg.png", "preview": "Themes/0/preview.png", "hiddenTileColor": "#10203080"})");
    WriteBytes(res / "Themes/0/bg.png", Png(9, 16));
    WriteBytes(res / "Themes/0/preview.png", Png(3, 5));
    WriteText(res / "Configs/Themes/1.json",
              R"({"name": "Meadow", "background": "Themes/1/bg.png", "top": "Themes/1/top.png",
                  "bot": "Themes/1/bot.png", "hiddenTileColor": "#E0102099"})");
    // This is 12 wide against theme 0's 9, so the width alone tells which background is shown.
    WriteBytes(res / "Themes/1/bg.png", Png(12, 16, engine::Color32(40, 200, 40, 255)));
    WriteBytes(res / "Themes/1/top.png", Png(30, 4));
    WriteBytes(res / "Themes/1/bot.png", Png(20, 6));
    files.Initialize();
    HUDController::Reset();
    HUDLoader::Instance().Reset();
  }
  void TearDown() override {
    HUDLoader::Instance().Reset();
    HUDController::Reset();
    engine::DataPaths::SetStreamingAssetsPathOverride({});
  }

  void StartFakeLoader() {
    auto fetcher = std::make_unique<FakeFetcher>();
    fetcher->requests = &requests;
    fetcher->cancelled = &cancelled;
    fetcher->removed = &removed;
    // The address is looked up at each call, so a test may fill bgUrls after the loader has
    // started. A chapter without an entry gives an empty address.
    HUDLoader::Instance().Initialize(std::move(fetcher), files, [this](int chapter) {
      auto it = bgUrls.find(chapter);
      return it == bgUrls.end() ? std::string() : it->second;
    });
  }
  // Completes every waiting request of the theme: with a picture of w x h, or none.
  void Complete(int index, int w, int h) {
    // Answering a request may bring a new one: applying theme 5 asks for theme 6. The due requests
    // are therefore moved out first, and the new one stays waiting in the list.
    std::vector<FakeFetcher::Request> due;
    for (auto it = requests.begin(); it != requests.end();) {
      if (it->index == index) {
        due.push_back(std::move(*it));
        it = requests.erase(it);
      } else {
        ++it;
      }
    }
    ASSERT_FALSE(due.empty()) << "theme " << index << " was not asked for";
    for (auto& r : due) {
      Server::TexturePtr picture;
      // A width of 0 leaves the picture null, which is how a test plays a failed download:
      // Complete(2, 0, 0).
      if (w > 0) {
        engine::RgbaImage image;
        image.width = w;
        image.height = h;
        image.pixels.assign(static_cast<size_t>(w) * h, engine::Color32(1, 2, 3, 255));
        picture = std::make_shared<Server::LoadedTexture>(std::move(image));
      }
      if (r.callback) r.callback(picture);
    }
  }
  // Counts only requests still waiting; completed and cancelled ones have left the list, so 0 does
  // not by itself mean the theme was never asked for.
  int Asked(int index) const {
    int n = 0;
    for (const auto& r : requests) n += r.index == index ? 1 : 0;
    return n;
  }
  std::string CachePath(int index) const { return files.GetThemeHudPath(HUDLoader::CacheFileName(index)); }

  engine::ScopedPrefsStore prefs;
  // Declared before files, whose constructor takes its paths from this folder.
  test_support::TempFolder root;
  fs::path res;
  FileManagerDesktop files;
  std::vector<FakeFetcher::Request> requests;
  std::vector<int> cancelled;
  std::vector<std::string> removed;
  std::map<int, std::string> bgUrls;
};

}  // namespace themes_test
