#pragma once
// The level controller on the software renderer with fake touches: frames stepped by hand on a
// manual clock, the progress store in a temporary folder, taps on tile views, and a simple
// player that completes pictures or spreads them.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "level/game/GameManager.h"
#include "progression/chapters/ChapterManager.h"
#include "tests/support/TempFolder.h"

// Runs the search at once on the calling thread.
struct InlineHintWorker : IHintWorker {
  void ClearPending() override {}
  void Run(WorkerStep search) override {
    if (MainThreadStep step = search()) step();
  }
};

struct FakeTouches : Touches::ITouchSource {
  std::vector<Touches::TouchInfo> down;
  size_t TouchCount() const override { return down.size(); }
  void GetTouches(std::vector<Touches::TouchInfo>& out) override {
    out.insert(out.end(), down.begin(), down.end());
  }
};

// What the level screen draws with: a software renderer of the profile's size, the standard
// shapes, the tile pack and the emoji atlas of its pictures, the level's icons and `extra`.
struct LevelArt {
  std::unique_ptr<engine::Renderer> gfx;
  engine::FontLibrary fonts;
  std::unique_ptr<engine::SpriteLibrary> sprites;
  engine::EmojiAtlas atlas;
  std::optional<ScriptableCellPack> pack;
  // Empty when everything was made, else what was not.
  std::string Build(const engine::DeviceProfile& profile, const std::vector<char32_t>& extra = {}) {
    gfx = engine::Renderer::CreateSoftware(profile.WidthPixels, profile.HeightPixels);
    if (!gfx) return "no software renderer";
    sprites = std::make_unique<engine::SpriteLibrary>(*gfx);
    sprites->BuildStandardShapes();
    std::string error;
    pack = ScriptableCellPack::Load(ZENDALO_RESOURCES_DIR, &error);
    if (!pack) return error;
    std::vector<char32_t> cps = GameManager::AtlasCodePoints(*pack);
    cps.insert(cps.end(), extra.begin(), extra.end());
    atlas.Build(*gfx, fonts, cps);
    atlas.RegisterInto(*sprites);
    if (!pack->BuildSprites(*sprites, atlas, profile.IsTablet(), &error)) return error;
    return "";
  }
};

// The services a level saves through, as a start of the game makes them, over one data folder:
// a runtime on a manual clock (its worker threads real), the files, the progress store and the
// chapters. Boot again is a new start of the game over the same folder and settings.
struct LevelWorld {
  explicit LevelWorld(const char* name) : folder(name), files(folder.path.string(), ZENDALO_RESOURCES_DIR) {
    files.Initialize();
    Boot();
  }
  ~LevelWorld() { Shutdown(); }
  void Shutdown() {
    if (runtime) runtime->Shutdown();
    chapters.reset();
    store.reset();
  }
  void Boot() {
    Shutdown();
    auto source = std::make_unique<engine::ManualClockSource>();
    clock = source.get();
    runtime = std::make_unique<engine::Runtime>(std::move(source), engine::Runtime::Options{3});
    store = std::make_unique<ProgressManager>(files, nullptr);
    chapters = std::make_unique<ChapterManager>(*store);
    store->SetChapterManager(*chapters);
    store->Initialize();
    chapters->Initialize();
  }
  GameManager::Services Services() {
    return GameManager::Services{*store, *chapters, files, runtime->Routines(), runtime->Pool()};
  }
  // One frame of the runtime (routines, queued calls), then the clock moves on.
  void Step(float dt) {
    runtime->Loop().RunFrame();
    clock->Advance(dt);
  }

  engine::ScopedPrefsStore prefs;
  test_support::TempFolder folder;
  FileManagerDesktop files;
  engine::ManualClockSource* clock = nullptr;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<ProgressManager> store;
  std::unique_ptr<ChapterManager> chapters;
};

class GameFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1 / 60.0f;
  GameFixture() : world("game-fixture") {}
  void SetUp() override {
    profile.WidthPixels = 1080;
    profile.HeightPixels = 2160;
    ASSERT_EQ(art.Build(profile), "");
    ui = std::make_unique<engine::UiSystem>(engine::UiResources{&fonts, sprites.get()});
    ui->SetScreenSize(profile.WidthPixels, profile.HeightPixels);
    events = std::make_unique<engine::EventSystem>(*ui);
    MakeLevel();
  }
  virtual GameManager::Deps LevelDeps() {
    return GameManager::Deps{*ui,  *events, tweens,  signals, *sprites,          templates,
                             *pack, &hints, touches, profile, world.Services()};
  }
  void MakeLevel() {
    GameManager::Deps deps = LevelDeps();
    Decorate(deps);
    level = std::make_unique<GameManager>(std::move(deps), 42);
    ASSERT_EQ(level->Errors(), "");
    // The controller starts hidden; the screen flow shows it for a level.
    level->GameView().ShowFast();
    ui->Update(0);
  }
  void TearDown() override {
    level.reset();
    tweens.KillAll();
  }
  // The level's hooks beyond the screen's (none by default).
  virtual void Decorate(GameManager::Deps&) {}
  // A level from the home page's play button: no interstitial.
  bool Start(int index, bool newGame = true) {
    level->StartGame(index, Placement::main, Placement::main, newGame, GameMode::Simple, false);
    return level->Errors().empty();
  }
  void Frame() {
    world.Step(kDt);
    if (everyFrame) everyFrame();
    level->Frame(kDt);
    ui->Update(kDt);
    tweens.Update(kDt, kDt);
    ui->Layout();
    ui->EndFrame();
  }
  bool RunUntil(GameManager::State state, float limit = 20) {
    for (float t = 0; t < limit; t += kDt) {
      if (level->GetState() == state) return true;
      Frame();
    }
    return level->GetState() == state;
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kDt) Frame();
  }
  // The worker groups take real time: runtime steps until the queue is empty, for at most a
  // minute. The level's own frame does not run meanwhile, so its timers stand still however long
  // the workers take.
  void SettleSaves() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (level->SavesPending() && std::chrono::steady_clock::now() < giveUp) world.Step(kDt);
    ASSERT_FALSE(level->SavesPending());
  }
  engine::Vector2 At(CellItem* v) {
    engine::Vector2 c[4];
    v->Collider->GetNode().GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, static_cast<float>(profile.HeightPixels) - (c[0].y + c[2].y) / 2};
  }
  // A tap through the touch tracker: down for one frame, then up.
  void Tap(CellItem* v) {
    touches.down = {{1, At(v)}};
    Frame();
    touches.down.clear();
    Frame();
  }
  // A free tile by a simple plan: `good` completes pictures, otherwise spreads them.
  CellItem* Choose(bool good) {
    std::map<int32_t, int> hand;
    for (CellItem* v : level->Hand().CellItems()) ++hand[v->Cell->Id];
    CellItem* best = nullptr;
    int bestScore = -100000;
    for (CellItem* v : level->Renderer().CellItems()) {
      if (v->Cell->space != Cell::Space::Field || v->Blocked) continue;
      const int n = hand[v->Cell->Id];
      const int score = good ? n : (n >= 2 ? -1000 : -n);
      if (score > bestScore) {
        best = v;
        bestScore = score;
      }
    }
    return best;
  }
  // Taps until the level ends; answers the number of taps.
  int Play(bool good, int limit = 400) {
    int taps = 0;
    while (taps < limit && level->GetState() == GameManager::State::Playing) {
      if (level->ScreenLocks() > 0) {
        Frame();
        continue;
      }
      CellItem* v = Choose(good);
      if (!v) break;
      Tap(v);
      ++taps;
      Run(0.45f);
    }
    return taps;
  }

  LevelWorld world;
  engine::DeviceProfile profile;
  LevelArt art;
  engine::FontLibrary& fonts = art.fonts;
  std::unique_ptr<engine::SpriteLibrary>& sprites = art.sprites;
  std::optional<ScriptableCellPack>& pack = art.pack;
  std::unique_ptr<engine::UiSystem> ui;
  std::unique_ptr<engine::EventSystem> events;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::TemplateLibrary templates{ZENDALO_RESOURCES_DIR};
  InlineHintWorker hints;
  FakeTouches touches;
  std::unique_ptr<GameManager> level;
  std::function<void()> everyFrame;  // runs first in every frame
};
