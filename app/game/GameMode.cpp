#include "app/game/GameMode.h"

#include "app/game/AppServices.h"

#include <algorithm>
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
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/device/DesktopDevice.h"
#include "foundation/device/DeviceSwitches.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/device/vibration/VibrationManager.h"
#include "foundation/logging/DDebug.h"
#include "level/standin/LevelStandIn.h"
#include "puzzle/hint/EngineHintWorker.h"
#include "puzzle/input/TouchSource.h"
#include "puzzle/stars/StarsTypeFlag.h"
#include "puzzle/view/ScriptableCellPack.h"
#include "remote/config/FirebaseManager.h"
#include "remote/config/RemoteConfigManager.h"
#include "remote/server/ServerConfig.h"
#include "remote/server/ServerManager.h"

namespace game {

using namespace engine;

namespace {

struct Flags {
  long frames = -1;
  int level = 0;
};

Flags ReadFlags(int argc, char** argv) {
  Flags f;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.rfind("--frames=", 0) == 0) f.frames = std::strtol(std::string(a.substr(9)).c_str(), nullptr, 10);
    if (a.rfind("--level=", 0) == 0)
      f.level = static_cast<int>(std::clamp(std::strtol(std::string(a.substr(8)).c_str(), nullptr, 10), 1L, 20L)) - 1;
  }
  return f;
}

}  // namespace

int RunGame(int argc, char** argv) {
  const Flags flags = ReadFlags(argc, argv);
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
  // The application services; their analytics layers exist before the bootstrap reports to them.
  AppServices services(runtime, argc, argv);
  RemoteConfigManager::InstallDesktopServices(argc, argv, hooks, &services.UserProperties());
  FirebaseManager::Initialize();
  RemoteConfigManager::Initialize();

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
  pack->SetCurrentPackIndex(PlayerPrefs::GetInt("cell_pack_index", 0));
  pack->StorePackIndex = [](int index) { PlayerPrefs::SetInt("cell_pack_index", index); };
  std::vector<char32_t> codePoints = LevelStandIn::AtlasCodePoints(*pack);
  EmojiAtlas atlas;
  atlas.Build(*renderer, fonts, codePoints);
  atlas.RegisterInto(sprites);
  if (!pack->BuildSprites(sprites, atlas, profile.IsTablet(), &error))
    std::fprintf(stderr, "zendalo: tile pictures: %s\n", error.c_str());

  UiSystem ui(UiResources{&fonts, &sprites});
  ui.SetScreenSize(profile.WidthPixels, profile.HeightPixels);
  EventSystem events(ui);
  TemplateLibrary templates(resources);
  Touches::SdlTouchSource touches(profile.WidthPixels, profile.HeightPixels);
  EngineHintWorker hintWorker(runtime.Pool(), runtime.Dispatcher());

  std::unique_ptr<LevelStandIn> level;
  bool started = false;
  long waited = 0;
  // The level starts once the remote defaults are in (or after a second without an answer).
  auto startWhenReady = [&] {
    if (started) return;
    const bool ready = FirebaseManager::IsChecked() && RemoteConfigManager::IsInitialized();
    if (!ready && ++waited < 60) return;
    started = true;
    // Files, server data, analytics, difficulty, timer, translations, wallet and ads, before the level.
    services.Start(profile, resources, nullptr, &ui, &events);
    AudioManager::Initialize();
    AudioManager::PlayGameMusic();
    level = std::make_unique<LevelStandIn>(LevelStandIn::Deps{ui, events, tweens, runtime.Signals(), sprites, templates,
                                                              *pack, hintWorker, touches, profile, resources});
    ui.Update(0);  // components start (the renderer reads its opening type)
    level->SetStarsTypeOverride(starsType);
    if (!level->StartLevel(flags.level)) std::fprintf(stderr, "zendalo: %s\n", level->Errors().c_str());
    if (!level->Errors().empty()) std::fprintf(stderr, "zendalo: %s\n", level->Errors().c_str());
  };

  SubscriptionBag subs;
  subs += window.SdlEventReceived.Subscribe([&](const SDL_Event& e) {
    if (services.HandleAdInput(e)) return;  // a test ad on screen takes the pointer
    events.HandleSdlEvent(e);
    touches.HandleSdlEvent(e);
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0 && level) level->OnKey(e.key.keysym.sym);
  });
  subs += loop.AddPhaseHandler(FramePhase::EventSystem, [&](const FrameClock&) { events.Process(); });
  subs += loop.AddPhaseHandler(FramePhase::Update, [&](const FrameClock& c) {
    FirebaseManager::Poll();
    RemoteConfigManager::Poll();
    services.Tick();
    startWhenReady();
    const float dt = static_cast<float>(std::min(c.DeltaTime(), 0.1));
    if (level) level->Frame(dt);
    ui.Update(dt);
    tweens.Update(dt, static_cast<float>(std::min(c.UnscaledDeltaTime(), 0.1)));
  });
  subs += loop.AddPhaseHandler(FramePhase::Layout, [&](const FrameClock&) { ui.Layout(); });
  long drawn = 0;
  // Developer trace for scripted play: the free tiles and buttons, rewritten a few times a second.
  const char* tracePath = std::getenv("ZENDALO_PLAY_TRACE");
  subs += loop.AddPhaseHandler(FramePhase::Render, [&](const FrameClock&) {
    renderer->Clear(Color32{0x6E, 0x9C, 0xE8, 0xFF});
    ui.Render(*renderer);
    ++drawn;
    if (tracePath && level && drawn % 10 == 0) {
      const std::string report = level->FreeTilesReport();
      (void)FileIO::WriteAllBytesAtomic(tracePath, std::vector<uint8_t>(report.begin(), report.end()));
    }
    loop.RequestNextFrame();
    if (flags.frames >= 0 && drawn >= flags.frames) loop.RequestQuit();
  });
  subs += loop.AddPhaseHandler(FramePhase::EndOfFrame, [&](const FrameClock&) {
    touches.EndFrame();
    ui.EndFrame();
  });
  window.Run(loop, &runtime.Dispatcher());
  subs.Clear();
  level.reset();
  services.Shutdown();
  DeviceSwitches::SetStore(nullptr);
  tweens.KillAll();
  PlayerPrefs::Save();
  runtime.Shutdown();
  return 0;
}

}  // namespace game
