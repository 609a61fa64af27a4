// Screen themes at the phone (1080 x 1920) and tablet (1536 x 2048) sizes: the decode of a
// downloaded background (a worker's share), the main thread's share of one apply (texture upload,
// the dressed screens and their layout), and the splash's preload of a cached background. The
// counters also give the backgrounds still held after a run of applies and the process's RSS.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/TimedBench.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/PngFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "level/themes/HUDController.h"
#include "level/themes/HUDLoader.h"

namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1080, 1920}, {1536, 2048}};

// A background like the shipped ones: a vertical gradient with a few hills.
engine::RgbaImage Picture(Size s) {
  engine::RgbaImage image;
  image.width = s.w;
  image.height = s.h;
  image.pixels.resize(static_cast<size_t>(s.w) * s.h);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const float t = static_cast<float>(y) / s.h;
      const bool hill = y > s.h * (0.7f + 0.05f * std::sin(x * 0.01f));
      image.pixels[static_cast<size_t>(y) * s.w + x] =
          hill ? engine::Color32(80, 160, 70, 255)
               : engine::Color32(static_cast<uint8_t>(150 + 60 * t), static_cast<uint8_t>(200 + 30 * t), 240, 255);
    }
  return image;
}

std::vector<uint8_t> PngBytes(Size s, const std::filesystem::path& folder) {
  const std::string path = (folder / "picture.png").string();
  engine::WritePng(path, Picture(s));
  std::vector<uint8_t> bytes;
  engine::FileIO::ReadAllBytes(path, bytes);
  return bytes;
}

long RssKiB() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void BM_DecodeBackground(benchmark::State& state) {
  const Size s = kSizes[state.range(0)];
  const auto folder = bench::BenchFolder("themes-decode");
  const std::vector<uint8_t> bytes = PngBytes(s, folder);
  bench::Timed(state, [&] { benchmark::DoNotOptimize(HUDLoader::Convert(bytes)); });
  state.counters["png_kib"] = bytes.size() / 1024.0;
  bench::Remove(folder);
}
BENCHMARK(BM_DecodeBackground)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Hands each request a picture decoded beforehand, at once: what the main thread does when the
// loader calls back.
struct ReadyFetcher final : HUDLoader::Fetcher {
  engine::RgbaImage picture;
  std::vector<std::weak_ptr<Server::LoadedTexture>> given;
  void Get(const HudInfo&, HUDLoader::Callback callback) override {
    if (!callback) return;  // a prefetch only fills the cache
    auto texture = std::make_shared<Server::LoadedTexture>(picture);
    given.push_back(texture);
    callback(texture);
  }
  void CancelLoadIcon(const HudInfo&) override {}
  void RemoveLoadedIconCache(const HudInfo&) override {}
};

void BM_ApplyBackgroundMainThread(benchmark::State& state) {
  const Size s = kSizes[state.range(0)];
  engine::ScopedPrefsStore prefs;
  const auto folder = bench::BenchFolder("themes-apply");
  FileManagerDesktop files(folder.string(), ZENDALO_RESOURCES_DIR);
  files.Initialize();
  auto gfx = engine::Renderer::CreateSoftware(s.w, s.h);
  engine::SpriteLibrary sprites(*gfx);
  engine::UiSystem ui(engine::UiResources{nullptr, &sprites});
  ui.SetScreenSize(s.w, s.h);
  // The menu's and the level's screens.
  for (const char* name : {"Menu", "Level"}) {
    engine::Node* screen = ui.CreateRoot(name);
    screen->AddComponent<engine::Canvas>();
    HUDController::AddTo(*screen);
  }
  HUDController::Reset();
  HUDController::PreloadLastHUD();
  auto fetcher = std::make_unique<ReadyFetcher>();
  fetcher->picture = Picture(s);
  ReadyFetcher* ready = fetcher.get();
  HUDLoader::Instance().Initialize(std::move(fetcher), files);
  ui.Update(0);
  ui.Layout();
  int theme = 3;
  // The picture's copy into its texture object is the loader's (a worker's decode result); the
  // timed part is the apply: upload, the screens, their layout.
  bench::Timed(state, [&] {
    HUDController::SetView(theme);
    ui.Layout();
  }, [&] { theme = theme == 3 ? 4 : 3; });
  size_t held = 0;
  for (const auto& w : ready->given) held += w.expired() ? 0 : 1;
  state.counters["backgrounds_held"] = static_cast<double>(held);
  state.counters["rss_mib"] = RssKiB() / 1024.0;
  HUDLoader::Instance().Reset();
  HUDController::Reset();
  bench::Remove(folder);
}
BENCHMARK(BM_ApplyBackgroundMainThread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The splash: theme 0's record (from the resources) and the cached background of the last
// applied theme, read and decoded on the main thread.
void BM_SplashPreloadCached(benchmark::State& state) {
  const Size s = kSizes[state.range(0)];
  engine::ScopedPrefsStore prefs;
  const auto folder = bench::BenchFolder("themes-preload");
  FileManagerDesktop files(folder.string(), ZENDALO_RESOURCES_DIR);
  files.Initialize();
  engine::WritePng(files.GetThemeHudPath(HUDLoader::CacheFileName(3)), Picture(s));
  engine::PlayerPrefs::SetInt(HUDController::THEME_LAST_KEY, 3);
  bench::Timed(state, [&] {
    HUDController::Reset();
    HUDController::PreloadLastHUD();
    benchmark::DoNotOptimize(HUDController::Current());
  });
  if (HUDController::CurrentID() != 3) state.SkipWithError("the cached background was not taken");
  HUDController::Reset();
  bench::Remove(folder);
}
BENCHMARK(BM_SplashPreloadCached)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
