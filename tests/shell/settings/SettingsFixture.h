/*
 * Builds a working settings window for tests and lets them move time frame by frame. The
 * constructor clears the process-wide state, registers the components the templates need, and then
 * creates the window layer and its manager from the members below. Open goes through the settings
 * button and waits for the tweens, after which a test presses controls and reads what the
 * callbacks in n have recorded. The destructor stops the tweens first and clears the statics
 * again, so no test sees the state of another.
 */
#pragma once
// The settings window built from the game's own templates over a window manager of its own, with
// recording neighbours, the switch store in memory and the audio service on a recording device.
// Frames are stepped by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/KeyState.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/SignalBus.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "puzzle/view/PauseTilesAnimation.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/settings/DevManager.h"
#include "shell/settings/SettingsButton.h"
#include "shell/settings/SettingsWindow.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/MessageWindows.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "tests/foundation/device/FakeSwitchStore.h"
#include "tests/shop/support/RemoteFixture.h"

namespace settings_test {

class SettingsFixture : public ::testing::Test {
 public:
  static constexpr float kDt = 1 / 60.0f;

  SettingsFixture() {
    // Statics left by an earlier test are cleared before the objects below can read them.
    DevManager::ResetStatics();
    AudioManager::ResetStatics();
    WindowsManager::ResetInited();
    // Created after its statics are cleared and before Initialize reads the stored switches.
    audioManager = std::make_unique<AudioManager>(audio, tweens, pack);
    AudioManager::Initialize();  // the stored switches, as at start
    ShellTemplates::Register(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    n.signals = &signals;
    n.sendAction = [this](std::string_view a) { actions.emplace_back(a); };
    n.sendShown = [this](std::string_view p) { shown.emplace_back(p); };
    n.sendGameCenterOpen = [this](std::string_view t) { gameCenter.emplace_back(t); };
    n.levelActive = [this] { return inLevel; };
    n.showInterstitial = [this](Placement p) { interstitials.push_back(p); };
    // Getter and setter share one field, so a change made by the window is what it reads back next
    // time.
    n.autoSwitch = [this] { return autoSwitch; };
    n.setAutoSwitch = [this](bool v) { autoSwitch = v; };
    n.openHelp = [this] { ++helpOpened; };
    container.Bind(n);
    subs += signals.Subscribe<PauseTilesAnimation>([this](const PauseTilesAnimation& p) { pauses.push_back(p.Pause); });
    templates = std::make_unique<engine::TemplateLibrary>(ZENDALO_RESOURCES_DIR);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    // The dependencies are taken from the templates and the layer by dereferencing, so both have
    // to exist by now.
    WindowsManager::Deps deps{tweens,     screen,   back,    signals,           banner,        container,
                              *templates, registry, nullptr, *layer.mainCanvas, *layer.shadow, [] { return false; }};
    wm = layer.root->AddComponent<WindowsManager>(std::move(deps));
    container.Bind(*wm);
    ui.Update(0);
  }
  ~SettingsFixture() override {
    // Stopped while the screen and the windows still exist, because a killed sequence may call
    // back into them, for example to release the lock.
    tweens.KillAll();
    ui.EndFrame();
    WindowsManager::ResetInited();
    DevManager::ResetStatics();
    audioManager.reset();
    AudioManager::ResetStatics();
  }

  // The back button reads the keys first and the keys are cleared last, so a key release is seen
  // in exactly one frame.
  void Frame(float dt = kDt) {
    back.Tick();
    tweens.Update(dt, dt);
    ui.Update(dt);
    ui.EndFrame();
    keys.EndFrame();
  }
  void Settle() {
    // One frame always runs, which gives a tween started by that update the chance to be noticed.
    // The loop is limited to 30 s of stepped time, about 1800 frames, so an endless tween cannot
    // hang the test.
    Frame();
    for (float t = 0; t < 30 && tweens.IsAnimating(); t += kDt) Frame();
  }
  // Opens the window as the gear does and lets it finish showing.
  SettingsWindow& Open(const std::string& placement = "main") {
    SettingsWindow* w = SettingsButton::Open(*wm, &n, placement);
    EXPECT_NE(w, nullptr);
    Settle();
    return *w;
  }
  // The front window is the last on the stack. An empty stack is handled first, since Depth() - 1
  // would have no valid index.
  std::string FrontWindow() const { return wm->Depth() ? wm->At(wm->Depth() - 1)->WindowKey() : ""; }
  ToastInfoWindow* Toast() { return wm->GetWindow<ToastInfoWindow>(); }
  // Gives an empty string when there is no toast or it has no description label.
  std::string ToastText() {
    ToastInfoWindow* t = Toast();
    return t && t->GetLabels().description ? t->GetLabels().description->Text() : "";
  }

  // The order of these members matters: back is built from keys, screen from back and audio from
  // device, so each source has to be declared before its user.
  RemoteEnv remote;  // stored settings in memory, remote values by hand
  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  Ads::NoBannerSwitch banner;
  ScopedSwitchStore switches;
  engine::RecordingAudioDevice device;
  engine::AudioSystem audio{device};
  AudioPack pack;
  std::unique_ptr<AudioManager> audioManager;
  Windows::DiContainer container;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  std::unique_ptr<engine::TemplateLibrary> templates;
  WindowLayer layer;
  // Not owned here: the manager is a component on the layer's root node.
  WindowsManager* wm = nullptr;
  SettingsWindow::Neighbours n;
  engine::SubscriptionBag subs;

  std::vector<std::string> actions, shown, gameCenter;
  std::vector<Placement> interstitials;
  std::vector<bool> pauses;
  bool inLevel = false;
  bool autoSwitch = true;
  int helpOpened = 0;
};

}  // namespace settings_test
