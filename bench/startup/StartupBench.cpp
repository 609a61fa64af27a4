// The start-up's own work, without the loading routine's waits: the composition root alone
// (construction, every binding and every Initialize step, on a fresh data folder), the scene's
// pools filled, and the root with the first build of the menu-and-game scene. Fonts, the emoji
// atlas and the tile pictures are made once, as the game makes them before the loading scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/game/MenuGameScene.h"
#include "bench/support/TimedBench.h"
#include "engine/core/Runtime.h"
#include "engine/files/DataPaths.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "remote/analytics/AnalyticsController.h"
#include "shell/root/ProjectInstaller.h"
#include "shell/startup/ZendaloGameInstaller.h"
#include "shell/windows/WindowsManager.h"

namespace {

struct NoHints : IHintWorker {
  void ClearPending() override {}
  void Run(WorkerStep) override {}
};

struct NoTouches : Touches::ITouchSource {
  size_t TouchCount() const override { return 0; }
  void GetTouches(std::vector<Touches::TouchInfo>&) override {}
};

// What the game draws with, made once.
struct Art {
  Art() {
    profile = engine::DeviceProfile::Phone();
    gfx = engine::Renderer::CreateSoftware(profile.WidthPixels, profile.HeightPixels);
    sprites = std::make_unique<engine::SpriteLibrary>(*gfx);
    sprites->BuildStandardShapes();
    pack = ScriptableCellPack::Load(ZENDALO_RESOURCES_DIR);
    std::vector<char32_t> cps = GameManager::AtlasCodePoints(*pack);
    for (char32_t c : game::MenuGameScene::AtlasCodePoints()) cps.push_back(c);
    atlas.Build(*gfx, fonts, cps);
    atlas.RegisterInto(*sprites);
    pack->BuildSprites(*sprites, atlas, false);
  }
  static Art& Get() {
    static Art art;
    return art;
  }
  engine::DeviceProfile profile;
  std::unique_ptr<engine::Renderer> gfx;
  engine::FontLibrary fonts;
  std::unique_ptr<engine::SpriteLibrary> sprites;
  engine::EmojiAtlas atlas;
  std::optional<ScriptableCellPack> pack;
};

// One start of the game on its own data folder: a runtime, the UI, the root not yet built.
struct Start {
  explicit Start(int run) : art(Art::Get()), dir(bench::BenchFolder(("start" + std::to_string(run)).c_str())) {
    engine::DataPaths::SetPersistentDataPathOverride(dir.string());
    WindowsManager::ResetInited();
    AnalyticsController::SetSessionNumber(1);  // a returning player: the menu opens
    runtime = std::make_unique<engine::Runtime>(std::unique_ptr<engine::IClockSource>(new engine::ManualClockSource()));
    ui = std::make_unique<engine::UiSystem>(engine::UiResources{&art.fonts, art.sprites.get()});
    ui->SetScreenSize(art.profile.WidthPixels, art.profile.HeightPixels);
    events = std::make_unique<engine::EventSystem>(*ui);
    scenes = std::make_unique<engine::SceneManager>(*ui);
  }
  ~Start() {
    scenes.reset();
    ui->EndFrame();
    tweens.KillAll();
    if (root) root->Dispose();
    root.reset();
    runtime.reset();
    engine::DataPaths::SetPersistentDataPathOverride("");
    bench::Remove(dir);
  }
  void Root() {
    root = std::make_unique<ProjectInstaller>(*runtime, 1, argv);
    root->Start(art.profile, ZENDALO_RESOURCES_DIR, art.gfx.get(), nullptr, ui.get());
  }
  void MenuScene() {
    root->Screen().SetEventSystem(events.get());
    game::MenuGameScene::Register(*scenes, [this]() -> game::MenuGameScene::Deps {
      return {*ui,      tweens,  runtime->Signals(), *art.sprites,    templates,         *scenes,
              *root,    *art.pack, &hints,          touches,          *events,           art.profile,
              ZENDALO_RESOURCES_DIR, runtime->Routines(), runtime->Pool()};
    });
    scenes->LoadSceneAsync(game::MenuGameScene::MainBuildIndex, engine::LoadSceneMode::Additive,
                           [this](engine::Scene& s) { scene = s.Find<game::MenuGameScene>(); });
    scenes->Update();
  }

  Art& art;
  std::filesystem::path dir;
  char name[5] = "game";
  char* argv[1] = {name};
  std::unique_ptr<engine::Runtime> runtime;
  engine::TweenManager tweens;
  std::unique_ptr<engine::UiSystem> ui;
  std::unique_ptr<engine::EventSystem> events;
  std::unique_ptr<engine::SceneManager> scenes;
  engine::TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  NoHints hints;
  NoTouches touches;
  std::unique_ptr<ProjectInstaller> root;
  game::MenuGameScene* scene = nullptr;
};

template <class F>
void TimeEachStart(benchmark::State& state, F&& timed, bool returning = false) {
  int run = 0;
  for (auto _ : state) {
    Start s(run++);
    if (returning) {
      // An earlier start over the same folder: the first chapter's level records exist.
      s.Root();
      s.root->Dispose();
      s.root.reset();
    }
    const auto t0 = std::chrono::steady_clock::now();
    timed(s);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
}

// ProjectInstaller's construction, bindings and Initialize steps on a fresh folder (goal 100 ms);
// a first start writes the first chapter's 20 level records, each replaced atomically.
void BM_RootAlone(benchmark::State& state) {
  TimeEachStart(state, [](Start& s) { s.Root(); });
}
BENCHMARK(BM_RootAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(bench::Smoke() ? 1 : 9)->ReportAggregatesOnly(true);

// The same on a folder an earlier start made (every start but the first: no level records to
// write, 40 fewer flushes).
void BM_RootAloneReturning(benchmark::State& state) {
  TimeEachStart(state, [](Start& s) { s.Root(); }, true);
}
BENCHMARK(BM_RootAloneReturning)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(bench::Smoke() ? 1 : 9)->ReportAggregatesOnly(true);

// The scene's pools: 65 tile views and 64 flying stars made from their templates.
void BM_PoolPrefill(benchmark::State& state) {
  Art& art = Art::Get();
  engine::TweenManager tweens;
  engine::UiSystem ui(engine::UiResources{&art.fonts, art.sprites.get()});
  for (auto _ : state) {
    engine::Node* root = ui.CreateRoot("GamePools");
    {
      ZendaloGameInstaller installer(*root, tweens, *art.sprites, art.pack->BackgroundView());
      installer.InstallBindings();
      benchmark::DoNotOptimize(installer.CellItems());
      state.PauseTiming();
    }
    root->Destroy();
    ui.EndFrame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PoolPrefill)->Unit(benchmark::kMillisecond)->Repetitions(bench::Smoke() ? 1 : 9)->ReportAggregatesOnly(true);

// The root, then the first build of the menu-and-game scene (the window manager, the pools, the
// level controller and the menu from its template).
void BM_RootAndFirstMenuScene(benchmark::State& state) {
  TimeEachStart(state, [](Start& s) {
    s.Root();
    s.MenuScene();
    benchmark::DoNotOptimize(s.scene);
  });
}
BENCHMARK(BM_RootAndFirstMenuScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(bench::Smoke() ? 1 : 9)->ReportAggregatesOnly(true);

}  // namespace
