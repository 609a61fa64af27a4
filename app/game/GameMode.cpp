#include "app/game/GameMode.h"

#include "engine/ui/InputField.h"
#include "shell/root/ProjectInstaller.h"
#include "app/game/MenuGameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/app/SdlWindowBackend.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceProfile.h"
#include "engine/files/DataPaths.h"
#include "engine/files/FileIO.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Fonts.h"
#include "engine/render/RedrawFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/device/DesktopDevice.h"
#include "foundation/device/DeviceSwitches.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/capture/ScreenCapture.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/device/statusbar/StatusBarOverlay.h"
#include "foundation/device/vibration/VibrationManager.h"
#include "foundation/logging/DDebug.h"
#include "level/game/GameManager.h"
#include "level/tutorial/TutorialManager.h"
#include "level/packs/PackSettings.h"
#include "progression/chapters/ChapterManager.h"
#include "progression/levels/LevelsManager.h"
#include "progression/progress/ProgressManager.h"
#include "puzzle/input/TouchSource.h"
#include "puzzle/stars/StarsTypeFlag.h"
#include "puzzle/view/ScriptableCellPack.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"
#include "shell/flow/TweenController.h"
#include "sdk/notifications/NotificationSchedule.h"
#include "shell/startup/InitializeInstaller.h"
#include "shell/startup/SplashScene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "shell/screen/ScreenHelper.h"
#include "shop/ads/TestVideo.h"

namespace game {

using namespace engine;

namespace {

struct Flags {
  long frames = -1;
  std::optional<long> level;  // 1-based, as the screens count
  std::string screenshot;     // a PNG of the screen after `frames` frames (default 120), then quit
  bool testVideo = false;     // developer builds: the test video is asked once the menu is up
  bool openShop = false;      // developer builds: the shop opens once the menu is up
  bool twoPlayers = false;    // developer builds: the home page's two-player button is pressed once the menu is up
  bool openChallenge = false; // developer builds: the Challenge tab opens once the menu is up
  // Developer builds: this mini game ("Lottery", "Memo", "Slot", "Fortune", "Secret") opens once
  // the menu is up, as from the menu's row.
  MiniGameType miniGame = MiniGameType::Empty;
  std::string openOffer;      // developer builds: an offer window opens once the menu is up
};

Flags ReadFlags(int argc, char** argv) {
  Flags f;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.rfind("--frames=", 0) == 0) f.frames = std::strtol(std::string(a.substr(9)).c_str(), nullptr, 10);
    if (a.rfind("--level=", 0) == 0) f.level = std::strtol(std::string(a.substr(8)).c_str(), nullptr, 10);
    if (a.rfind("--screenshot=", 0) == 0) f.screenshot = std::string(a.substr(13));
    if (a == "--test-video") f.testVideo = true;
    if (a == "--open-shop") f.openShop = true;
    if (a == "--two-players") f.twoPlayers = true;
    if (a == "--open-challenge") f.openChallenge = true;
    if (a.rfind("--open-mini-game=", 0) == 0) {
      for (int t = static_cast<int>(MiniGameType::Lottery); t <= static_cast<int>(MiniGameType::Secret); ++t)
        if (a.substr(17) == ToString(static_cast<MiniGameType>(t))) f.miniGame = static_cast<MiniGameType>(t);
      if (f.miniGame == MiniGameType::Empty)
        std::fprintf(stderr, "zendalo: --open-mini-game takes Lottery, Memo, Slot, Fortune or Secret\n");
    }
    if (a.rfind("--open-offer=", 0) == 0) f.openOffer = std::string(a.substr(13));
  }
  if (!f.screenshot.empty() && f.frames < 0) f.frames = 120;
  return f;
}

}  // namespace

int RunGame(int argc, char** argv) {
  const Flags flags = ReadFlags(argc, argv);
  // Developer builds: the game's clock shifted by whole or partial hours, to reach a bonus's or an
  // offer's time without waiting.
  std::string clockError;
  const std::optional<TimeSpan> clockOffset = DateTime::ClockOffsetFromArguments(argc, argv, &clockError);
  if (!clockError.empty()) std::fprintf(stderr, "zendalo: %s\n", clockError.c_str());
#if ZENDALO_DEV_BUILD
  if (clockOffset) DateTime::SetClockOffset(*clockOffset);
#else
  if (clockOffset) std::fprintf(stderr, "zendalo: --clock-offset works in developer builds only\n");
#endif
  std::string starsTypeError;
  const std::optional<StarsType> starsType = StarsTypeFromFlag(argc, argv, &starsTypeError);
  if (!starsTypeError.empty()) std::fprintf(stderr, "zendalo: %s\n", starsTypeError.c_str());
  DataPaths::ApplyCommandLine(argc, argv);
  const std::string assets = DataPaths::StreamingAssetsPath();
  const std::string resources = assets.empty() ? std::string(ZENDALO_RESOURCES_DIR) : assets;
  Runtime runtime;
  FrameLoop& loop = runtime.Loop();

  // Remote configuration first: no service reads a key before its default exists.
  RemoteConfigHooks hooks;
  hooks.setVibrationEnabledSettings = [](bool v) { VibrationManager::SetEnabledSettings(v); };
  hooks.setVibrationEnabled = [](bool v) { VibrationManager::EnabledSettings(v); };
  hooks.setSoundsEnabled = [](bool v) { AudioManager::SetSoundsEnabled(v); };
  hooks.setMusicEnabled = [](bool v) { AudioManager::SetMusicEnabled(v); };
  hooks.setTutorialLevels = [](int levels) { TutorialManager::TUTORIAL_LEVELS = levels; };
  // The rating rule counts the completed levels (stored, so no moment is lost at a restart).
  hooks.getLevelsCountCompleted = [] { return ProgressManager::GetLevelsCountCompleted(); };
  // The application services; their analytics layers exist before the bootstrap reports to them.
  ProjectInstaller services(runtime, argc, argv);
  // The backend and the remote configuration start in the loading scene.
  RemoteConfigManager::InstallDesktopServices(argc, argv, hooks, &services.UserProperties());

  std::string deviceError;
  DeviceProfile profile = DeviceProfile::FromArguments(argc, argv, &deviceError);
  if (!deviceError.empty()) std::fprintf(stderr, "zendalo: %s\n", deviceError.c_str());

  SdlWindowBackend window;
  WindowOptions wo;
  wo.title = "Zendalo";
  wo.logicalWidth = profile.WidthPixels;
  wo.logicalHeight = profile.HeightPixels;
  std::string error;
  if (!window.Open(wo, error)) {
    std::fprintf(stderr, "zendalo: no display available (%s)\n", error.c_str());
    return 1;
  }

  // The phone's stand-ins, sound and vibration; a machine without a sound device runs silent.
  DesktopDevice device(profile);
  device.Attach(runtime.Dispatcher(), window.Window());
  try {
    VibrationManager::Initialise();
  } catch (...) {
    DDebug::LogException(std::current_exception());
  }
  TweenManager tweens;
  AudioManager audio(device.Audio(), tweens, device.LoadSounds());
  Subscription audioLifecycle = audio.ListenTo(loop.Lifecycle());
  RemoteSwitchStore<RemoteConfigManager, RemoteKey> remoteSwitches;
  DeviceSwitches::SetStore(&remoteSwitches);
  ApplicationPauseExecute pauses(loop.Lifecycle(), runtime.Signals());

  // Drawing: fonts, shapes, the emoji atlas with the tile pictures and the screen's icons.
  auto renderer = Renderer::Wrap(window.Renderer(), profile.WidthPixels, profile.HeightPixels);
  FontLibrary fonts;
  SpriteLibrary sprites(*renderer);
  sprites.BuildStandardShapes();
  std::optional<ScriptableCellPack> pack = ScriptableCellPack::Load(resources, &error);
  if (!pack) {
    std::fprintf(stderr, "zendalo: tile packs: %s\n", error.c_str());
    return 1;
  }
  PackSettings::Bind(*pack);
  std::vector<char32_t> codePoints = GameManager::AtlasCodePoints(*pack);
  for (char32_t c : MenuGameScene::AtlasCodePoints()) codePoints.push_back(c);
  EmojiAtlas atlas;
  atlas.Build(*renderer, fonts, codePoints);
  atlas.RegisterInto(sprites);
  // The pack's background by the screen's size in dp (600 or more: a tablet), as the device reports it.
  if (!pack->BuildSprites(sprites, atlas, Tools::ScreenHelper::IsTablet(), &error))
    std::fprintf(stderr, "zendalo: tile pictures: %s\n", error.c_str());

  UiSystem ui(UiResources{&fonts, &sprites});
  ui.SetScreenSize(profile.WidthPixels, profile.HeightPixels);
  EventSystem events(ui);
  TemplateLibrary templates(resources);
  Touches::SdlTouchSource touches(profile.WidthPixels, profile.HeightPixels);

  SceneManager scenes(ui);
  MenuGameScene* scene = nullptr;
  MenuGameScene::Register(scenes, [&]() -> MenuGameScene::Deps {
    return {ui,
            tweens,
            runtime.Signals(),
            sprites,
            templates,
            scenes,
            services,
            *pack,
            nullptr,
            touches,
            events,
            profile,
            resources,
            runtime.Routines(),
            runtime.Pool()};
  });
  // Developer switch: a level asked for among those that have a record. Its listener comes before
  // the launch screen's (subscribed when the services start), so the launch screen's own start (a
  // first session's level 1) finds a level on its way.
  Subscription developerLevel = runtime.Signals().Subscribe<AppLaunchedSignal>([&] {
    if (!scene) return;
    if (flags.level) {
      ProgressManager& progress = services.Progress();
      const int level = static_cast<int>(std::clamp<long>(*flags.level, 1, progress.GetLastUnlockedLevel())) - 1;
      scene->Flow().LoadLevelFromMenu(level, Placement::main, Placement::main, false, GameMode::Simple, false);
    }
#if ZENDALO_DEV_BUILD
    if (flags.testVideo) scene->TestVideoRequest().Request();
    if (flags.openShop) scene->OpenShop();
    if (flags.twoPlayers) scene->OpenTwoPlayers();
    if (flags.openChallenge) scene->OpenChallenge();
    if (flags.miniGame != MiniGameType::Empty) scene->Flow().LoadMiniGameFromMenu(flags.miniGame, true, false);
    if (!flags.openOffer.empty()) scene->OpenOffer(flags.openOffer);
#endif
  });
  scenes.Register(static_cast<int>(::Scene::Splash), "Splash", [&](engine::Scene& splash) {
    splash.Add<SplashScene>(runtime.Routines(), scenes);
    SplashScene::DeliverCommandLineLink(argc, argv);
  });
  // The loading screen: the sky colour with the game's name, faded in and out by its group.
  scenes.Register(static_cast<int>(::Scene::Initialize), "Initialize", [&](engine::Scene& loading) {
    Node* root = loading.CreateRoot("LoadingCanvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(1000);
    canvas->ApplyScreen(profile.WidthPixels, profile.HeightPixels);
    auto* group = root->AddComponent<CanvasGroup>();
    Node* back = root->CreateChild("Background");
    back->Stretch();
    back->AddComponent<Image>(sprites.Find("white"), Color(0.43f, 0.61f, 0.91f, 1));
    Node* title = root->CreateChild("Title");
    title->Stretch();
    auto* label = title->AddComponent<Label>("Zendalo", 96.0f, Color::White());
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetBold(true);
    InitializeInstaller::Deps deps{runtime, tweens, scenes, services,
                                   ProjectInstaller::Environment{profile, resources, renderer.get(), nullptr, &ui, &*pack},
                                   root, group, {}, {}};
    deps.catalogueReady = [] { return LevelsManager::IsInited(); };
    deps.onMenuSceneLoaded = [&](engine::Scene& loaded) {
      services.Screen().SetEventSystem(&events);
      services.Screen().SetTouchSource(&touches);
      scene = loaded.Find<MenuGameScene>();
      if (scene && !scene->Errors().empty()) std::fprintf(stderr, "zendalo: %s\n", scene->Errors().c_str());
      if (scene) scene->Level().SetStarsTypeOverride(starsType);
    };
    loading.Add<InitializeInstaller>(std::move(deps));
  });
  scenes.LoadSceneAsync(static_cast<int>(::Scene::Splash), LoadSceneMode::Single);

  bool animating = true;
  long drawn = 0;
  // The last input from the player, in the clock source's time.
  constexpr double IdleAfterSeconds = 2.0;
  constexpr double IdleFrameSeconds = 1.0 / 12;
  double lastInput = 0;
  // The start-up's own moves (the fades, the launch's transition) count as fresh.
  Subscription menuLoaded = InitializeInstaller::LoadMenuAction.Subscribe([&] { lastInput = loop.Clock().Source().Now(); });
  SubscriptionBag subs;
  subs += window.SdlEventReceived.Subscribe([&](const SDL_Event& e) {
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP || e.type == SDL_MOUSEMOTION ||
        e.type == SDL_FINGERDOWN || e.type == SDL_FINGERUP || e.type == SDL_FINGERMOTION || e.type == SDL_KEYDOWN ||
        e.type == SDL_KEYUP)
      lastInput = loop.Clock().Source().Now();
    if (services.HandleOverlayInput(e)) return;  // a test ad or share sheet on screen takes the pointer
    if (InputField::HandleSdlEvent(e)) return;  // typing into a focused text field
    events.HandleSdlEvent(e);
    touches.HandleSdlEvent(e);
    // The level's keys while the game view is up.
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && scene && scene->Level().GameView().IsShown)
      scene->Level().OnKey(e.key.keysym.sym);
#if ZENDALO_DEV_BUILD
    // Developer key: the test video at placement `test`, from the menu or a level.
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && e.key.keysym.sym == SDLK_v && scene)
      scene->TestVideoRequest().Request();
#endif
  });
  subs += loop.AddPhaseHandler(FramePhase::EventSystem, [&](const FrameClock&) { events.Process(); });
  subs += scenes.AttachToFrameLoop(loop);
  subs += loop.AddPhaseHandler(FramePhase::Update, [&](const FrameClock& c) {
    FirebaseManager::Poll();
    RemoteConfigManager::Poll();
    services.Tick();
    // A long frame while animating counts as a tenth of a second (no jump); after a sleep the
    // time really passed counts, up to the longest sleep and a half.
    const double limit = animating ? 0.1 : 1.5;
    const float dt = static_cast<float>(std::min(c.DeltaTime(), limit));
    if (scene) scene->Level().Frame(dt);
    ui.Update(dt);
    tweens.Update(dt, static_cast<float>(std::min(c.UnscaledDeltaTime(), limit)));
    // Frames on demand: the next one at once while a tween moves, else when the next step of a
    // sequence is due (input, routines and timers wake the loop by themselves).
    const double wait = tweens.SecondsUntilChange();
    animating = wait <= 0;
    if (animating && c.Source().Now() - lastInput > IdleAfterSeconds) {
      // Nobody is touching the screen: what still moves (a button's bounce) is drawn at an idle
      // rate, which a scale or a fade of a few percent does not show.
      loop.RequestWakeAt(c.Source().Now() + IdleFrameSeconds);
    } else if (animating) {
      loop.RequestNextFrame();
    } else if (std::isfinite(wait)) {
      loop.RequestWakeAt(c.Source().Now() + wait);
    }
  });
  subs += loop.AddPhaseHandler(FramePhase::Layout, [&](const FrameClock&) { ui.Layout(); });
  // Developer trace for scripted play: the free tiles and buttons, rewritten a few times a second.
  const char* tracePath = std::getenv("ZENDALO_PLAY_TRACE");
  // What a player sees: the game, then the system's status bar over it. The screen's camera, so
  // captures draw the same.
  auto drawScreen = [&](Renderer& target) {
    ui.Render(target);
    StatusBarOverlay::Draw(target, &device.Activity(), 1.0f);
  };
  CaptureCamera screen([&](Renderer& target, int, int) { drawScreen(target); }, Color32{0x6E, 0x9C, 0xE8, 0xFF});
  // A frame that would show what the window shows is not drawn: the one-second timer, timed
  // waits and queued actions run frames that mostly change nothing. A counted run draws each one.
  RedrawFilter redraws;
  if (flags.frames < 0) {
    window.SetDrawCheck([&] { return redraws.NeedsDrawing(*renderer, drawScreen); });
    subs += window.PixelsLost.Subscribe([&] { redraws.Invalidate(); });
  }
  bool captureAsked = false;
  subs += loop.AddPhaseHandler(FramePhase::Render, [&](const FrameClock& c) {
    if (window.DrawsThisFrame()) screen.Render(*renderer, profile.WidthPixels, profile.HeightPixels);
    ++drawn;
    if (flags.frames >= 0) loop.RequestNextFrame();  // a counted run draws every frame
    if (tracePath && scene && drawn % 10 == 0) {
      const std::string report = scene->Level().FreeTilesReport() + scene->Report();
      (void)FileIO::WriteAllBytesAtomic(tracePath, std::vector<uint8_t>(report.begin(), report.end()));
    }
    // A level's timers wake the loop when what they show changes.
    if (scene) scene->Level().RequestFrames(loop, c.Source().Now());
    if (flags.frames < 0 || drawn < flags.frames) return;
    if (flags.screenshot.empty() || !services.ScreenCapture()) {
      loop.RequestQuit();
    } else if (!captureAsked) {
      captureAsked = true;
      services.ScreenCapture()->MakeScreen(
          &screen, {profile.WidthPixels, profile.HeightPixels}, [&](std::unique_ptr<Texture2D> shot) {
            if (!shot || !shot->SaveToPng(flags.screenshot))
              std::fprintf(stderr, "zendalo: cannot write the screenshot %s\n", flags.screenshot.c_str());
            loop.RequestQuit();
          });
    }
  });
  subs += loop.AddPhaseHandler(FramePhase::EndOfFrame, [&](const FrameClock&) {
    touches.EndFrame();
    ui.EndFrame();
  });
  bool paused = false;
  subs += loop.Lifecycle().PauseChanged.Subscribe([&](bool p) { paused = p; });
  window.Run(loop, &runtime.Dispatcher());
  // Closing the window leaves the game as a phone's app is left: paused first, so what a pause
  // does (the near-term reminders among it) happens before the services go.
  if (!paused && services.Started()) runtime.Signals().Fire<ApplicationPause>();
  subs.Clear();
  scene = nullptr;
  tweens.KillAll();
  developerLevel.Unsubscribe();
  menuLoaded.Unsubscribe();
  scenes.UnloadSceneAsync(Tools::ScreenHelper::IsTablet() ? MenuGameScene::MainTabletBuildIndex
                                                          : MenuGameScene::MainBuildIndex);
  scenes.UnloadSceneAsync(static_cast<int>(::Scene::Initialize));
  scenes.Update();
  ui.EndFrame();  // the scene's nodes go before the services they know
  if (services.Started()) {
    services.Screen().SetEventSystem(nullptr);
    services.Screen().SetTouchSource(nullptr);
  }
  services.Dispose();
  DeviceSwitches::SetStore(nullptr);
  tweens.KillAll();
  PlayerPrefs::Save();
  runtime.Shutdown();
  return 0;
}

int ListNotifications(int argc, char** argv) {
  DataPaths::ApplyCommandLine(argc, argv);
  const std::string path =
      FileIO::Join(DataPaths::PersistentDataPath(), sdk::NotificationSchedule::FileName);
  const std::string listing = sdk::NotificationSchedule::Listing(sdk::NotificationSchedule::ReadFile(path));
  std::printf("%s: %s", path.c_str(), listing.c_str());
  return 0;
}

}  // namespace game
